#pragma once

// Bit rates that have no termios constant (14400, 56000) are set through termios2.
// Its header clashes with <termios.h>, so it lives in its own file.

#include <cstdint>

namespace serial {

// Sets input and output speed of the open tty to any bit rate; false when the driver
// refuses it.
bool SetCustomBitRate(int fd, std::uint32_t bit_rate);

// The output bit rate the tty is set to; 0 when it cannot be read.
std::uint32_t CurrentBitRate(int fd);

}  // namespace serial
