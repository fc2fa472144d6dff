#pragma once

// The device control block mapped onto termios.

#include <termios.h>

#include <cstdint>

#include "serial/ComPort.h"

namespace serial {

// The termios speed constant of a bit rate; B0 when termios has none (14400, 56000).
speed_t SpeedConstant(std::uint32_t bit_rate);

// Raw binary mode with the block's data bits, parity and stop bits: receiver on, modem
// status lines ignored, no flow control, no parity checking, reads that never wait
// (VMIN = VTIME = 0). The speed is set when it has a constant; otherwise it is left as it
// was and must be set with SetCustomBitRate. Settings termios cannot express are taken
// as close as it allows (1.5 stop bits become CSTOPB, which a UART sends as 1.5 bits on
// 5-bit characters).
termios TermiosForBlock(const DeviceControlBlock& dcb, const termios& base);

}  // namespace serial
