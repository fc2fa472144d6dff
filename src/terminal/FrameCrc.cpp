#include "terminal/FrameCrc.h"

#include "terminal/FrameLayout.h"

namespace terminal {

namespace {
constexpr std::uint8_t kPolynomial = 0x69;
}  // namespace

// The terminal shifts the message and one zero byte through the register bit by bit; XOR-ing
// each byte into the register first and shifting eight times gives the same CRC without the
// zero byte.
std::uint8_t FrameCrc8(std::span<const std::uint8_t> bytes) {
  std::uint8_t crc = 0;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) {
      const bool carry = (crc & 0x80) != 0;
      crc = static_cast<std::uint8_t>(crc << 1);
      if (carry) {
        crc ^= kPolynomial;
      }
    }
  }
  return crc;
}

bool FrameCrcValid(std::span<const std::uint8_t> content) {
  if (content.size() < kMinFrameContent) {
    return false;
  }
  return FrameCrc8(content.first(content.size() - 1)) == content.back();
}

}  // namespace terminal
