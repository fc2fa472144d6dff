#pragma once

// Judging an XB24 transcript: the bytes the module sent during one dialogue, the "+++"
// answer first, then one CR-terminated reply per command in the order sent. Pure
// functions of the bytes, so that transcripts can be checked without a line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "modules/xb24/Xb24Tables.h"

namespace modules::xb24 {

// A reply line may not reach this many bytes.
inline constexpr int kReplyLineLimit = 50;

// Walks the CR-terminated lines of a transcript the way the worker's FindByte finds
// them: an empty line (a lone CR) is joined to the line after it.
class ReplyLines {
 public:
  explicit ReplyLines(std::span<const std::uint8_t> replies) : replies_(replies) {}

  // The next line without its CR; nothing when no CR comes within the line limit.
  std::optional<std::string> Next();

 private:
  std::span<const std::uint8_t> replies_;
  std::size_t position_ = 0;
};

// Upper-cases ASCII letters; the other bytes (Windows-1251 letters too) stay.
std::string UpperAscii(std::string_view text);

// The MAC address text from the replies to "ATSH" and "ATSL": both joined, padded on
// the left with "0" to twelve characters, cut to twelve and written as six pairs.
std::string MacAddressText(std::string_view high, std::string_view low);

struct ParsedRead {
  bool ok = false;
  std::array<std::string, kReadSlotCount> values{};
  std::array<std::string, kReadSlotCount> upper{};  // kept for inspection only
};

// Takes every read command's reply into its slot. Fails on a missing line and on
// "ERROR" in a slot that does not tolerate it (the channel is never examined).
ParsedRead ParseReadTranscript(std::span<const std::uint8_t> replies);

struct CheckedWrite {
  bool ok = false;
  std::array<std::string, kWriteSlotCount> upper{};  // each reply, upper-cased
};

// Matches the replies to the values that were sent (non-empty slots, last slot first).
// Fails on a missing line and on "ERROR" for a command that does not tolerate it; the
// replies to the closing commands are not examined.
CheckedWrite CheckWriteTranscript(std::span<const std::uint8_t> replies,
                                  const std::array<std::string, kWriteSlotCount>& values);

// A reset succeeds when something came back and none of it is "ERROR".
bool CheckResetTranscript(std::span<const std::uint8_t> replies);

}  // namespace modules::xb24
