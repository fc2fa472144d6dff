/*
 * Builds wire images of terminal frames. EncodeTerminalFrame assembles address, command, payload
 * and their CRC. WrapTerminalContent adds the opening mark, a stuff byte after each mark byte
 * inside, and the closing pair of marks.
 */
#include "terminal/FrameEncoder.h"

#include "terminal/FrameCrc.h"
#include "terminal/FrameLayout.h"

namespace terminal {

std::vector<std::uint8_t> EncodeTerminalFrame(std::uint8_t address, std::uint8_t command,
                                              std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> content;
  content.reserve(payload.size() + kMinFrameContent);
  content.push_back(address);
  content.push_back(command);
  content.insert(content.end(), payload.begin(), payload.end());
  content.push_back(FrameCrc8(content));
  return WrapTerminalContent(content);
}

std::vector<std::uint8_t> WrapTerminalContent(std::span<const std::uint8_t> content) {
  std::vector<std::uint8_t> wire;
  // Worst case: every byte is a mark and gets a stuff byte, plus three marks around the content.
  wire.reserve(content.size() * 2 + 3);
  wire.push_back(kFrameMark);
  for (const std::uint8_t byte : content) {
    wire.push_back(byte);
    if (byte == kFrameMark) {
      wire.push_back(kFrameStuff);
    }
  }
  wire.push_back(kFrameMark);
  wire.push_back(kFrameMark);
  return wire;
}

}  // namespace terminal
