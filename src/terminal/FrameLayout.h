#pragma once

// Layout of a terminal frame: 0xFF, the stuffed content, 0xFF 0xFF. The content is the
// terminal's network address, a command code, the payload and a CRC-8 of everything before it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace terminal {

// Start mark, and twice in a row the end mark.
inline constexpr std::uint8_t kFrameMark = 0xFF;
// Sent after every content byte 0xFF, so that a content byte never reads as a mark.
inline constexpr std::uint8_t kFrameStuff = 0xFE;

// The receiver gives up on a frame whose content reaches this length; the longest content it
// hands on is one byte shorter (address, command, 244 payload bytes, CRC).
inline constexpr std::size_t kFrameContentOverflow = 248;
inline constexpr std::size_t kMaxFrameContent = kFrameContentOverflow - 1;

// Address, command and CRC; a shorter content carries no command.
inline constexpr std::size_t kMinFrameContent = 3;

struct TerminalFrameFields {
  std::uint8_t address = 0;
  std::uint8_t command = 0;
  std::span<const std::uint8_t> payload;  // points into the content it was split from
  std::uint8_t crc = 0;
};

// The fields of a received content; nothing when it is too short to hold a command.
// The CRC is taken as it came: check it with FrameCrcValid.
std::optional<TerminalFrameFields> SplitTerminalFrame(std::span<const std::uint8_t> content);

}  // namespace terminal
