/*
 * Turns a device control block into termios settings: TermiosForBlock copies the saved settings,
 * makes them raw, then sets data bits, parity, stop bits and speed through the helpers below.
 */
#include "serial/TermiosSettings.h"

namespace serial {

namespace {

struct SpeedEntry {
  std::uint32_t bit_rate;
  speed_t constant;
};

// Any rate not listed, such as 14400, makes SpeedConstant return B0.
constexpr SpeedEntry kSpeeds[] = {
    {110, B110},     {300, B300},     {600, B600},     {1200, B1200},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200},
};

tcflag_t CharacterSize(std::uint8_t byte_size) {
  switch (byte_size) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    // Codes other than 5, 6 or 7 give eight data bits.
    default: return CS8;
  }
}

// Parity codes of the block: 0 none, 1 odd, 2 even, 3 mark, 4 space.
tcflag_t ParityFlags(std::uint8_t parity) {
  switch (parity) {
    case 1: return PARENB | PARODD;
    case 2: return PARENB;
    case 3: return PARENB | CMSPAR | PARODD;
    case 4: return PARENB | CMSPAR;
    default: return 0;
  }
}

// Stop-bit codes of the block: 0 one, 1 one and a half, 2 two.
tcflag_t StopFlags(std::uint8_t stop_bits) { return stop_bits == 0 ? 0 : CSTOPB; }

}  // namespace

speed_t SpeedConstant(std::uint32_t bit_rate) {
  for (const SpeedEntry& entry : kSpeeds) {
    if (entry.bit_rate == bit_rate) return entry.constant;
  }
  return B0;
}

termios TermiosForBlock(const DeviceControlBlock& dcb, const termios& base) {
  termios t = base;
  ::cfmakeraw(&t);
  // cfmakeraw leaves these input flags and the cflag bits cleared below untouched, so they are
  // cleared explicitly.
  t.c_iflag &= ~static_cast<tcflag_t>(INPCK | IGNPAR | IXOFF | IXANY);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD | CharacterSize(dcb.ByteSize) | ParityFlags(dcb.Parity) |
               StopFlags(dcb.StopBits);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  // On B0 the base speed stays; Apply then sets the rate with SetCustomBitRate.
  if (const speed_t speed = SpeedConstant(dcb.BaudRate); speed != B0) {
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
  }
  return t;
}

}  // namespace serial
