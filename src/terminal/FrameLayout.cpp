/*
 * Splits a received frame content by fixed positions into address, command, payload and CRC.
 */
#include "terminal/FrameLayout.h"

namespace terminal {

std::optional<TerminalFrameFields> SplitTerminalFrame(std::span<const std::uint8_t> content) {
  if (content.size() < kMinFrameContent) {
    return std::nullopt;
  }
  TerminalFrameFields fields;
  fields.address = content[0];
  fields.command = content[1];
  // The payload is everything between command and CRC; a 5-byte content gives a 2-byte payload
  // from index 2.
  fields.payload = content.subspan(2, content.size() - kMinFrameContent);
  fields.crc = content.back();
  return fields;
}

}  // namespace terminal
