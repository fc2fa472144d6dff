/*
 * Splits a transcript into CR-terminated lines with ReplyLines and judges it. The first line, the
 * answer to "+++", is skipped, and then each read command, or each non-empty write slot, takes the
 * next line in turn. Any missing line returns ok false with whatever was taken so far, while the
 * reset check searches the raw bytes instead.
 */
#include "modules/xb24/Xb24Replies.h"

#include <algorithm>

#include "wifi/WiFiThread.h"

namespace modules::xb24 {

namespace {

constexpr std::string_view kError = "ERROR";
constexpr std::string_view kOk = "OK";
constexpr std::size_t kMacDigits = 12;

bool IsReadErrorTolerated(std::size_t slot) {
  return std::ranges::find(kReadErrorTolerated, slot) != kReadErrorTolerated.end();
}

// Case-insensitive, unlike CheckResetTranscript's raw search.
bool HoldsError(std::string_view text) { return UpperAscii(text).find(kError) != std::string::npos; }

}  // namespace

std::optional<std::string> ReplyLines::Next() {
  // Clamping position_ keeps the subtraction from wrapping if position_ has passed the end.
  const std::size_t remaining = replies_.size() - std::min(position_, replies_.size());
  const int limit = static_cast<int>(std::min<std::size_t>(kReplyLineLimit, remaining));
  const std::uint8_t* run = replies_.data() + position_;
  // end is used as the CR's offset in run, with 0 meaning none was found within limit bytes; the
  // line is the bytes before it, and position_ moves one past the CR.
  const int end = limit > 0 ? wifi::WiFiThreadType::FindByte(run, kLineEnd, limit) : 0;
  if (end == 0) return std::nullopt;
  // A leading CR is an empty line joined to this one: it adds nothing to the value.
  const std::size_t skip = run[0] == kLineEnd ? 1 : 0;
  std::string line = wifi::WiFiThreadType::BytesToText(run + skip, static_cast<std::size_t>(end) - skip);
  position_ += static_cast<std::size_t>(end) + 1;
  return line;
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return upper;
}

std::string MacAddressText(std::string_view high, std::string_view low) {
  std::string digits = std::string(high) + std::string(low);
  // For example, "A2" and "1B2C3" join to seven characters, are padded to "00000A21B2C3", and
  // become "00-00-0A-21-B2-C3".
  if (digits.size() < kMacDigits) digits.insert(0, kMacDigits - digits.size(), '0');
  std::string mac;
  for (std::size_t pair = 0; pair < kMacDigits; pair += 2) {
    if (pair != 0) mac += '-';
    // Only the first twelve characters are read, so a longer join loses its right-hand end.
    mac += digits.substr(pair, 2);
  }
  return mac;
}

ParsedRead ParseReadTranscript(std::span<const std::uint8_t> replies) {
  ParsedRead result;
  ReplyLines lines(replies);
  // An empty transcript, or no line for "+++", leaves ok false and every slot empty.
  if (replies.empty() || !lines.Next()) return result;  // the "+++" answer
  std::string mac_high;
  bool mac_failed = false;
  for (const ReadCommand& command : kReadCommands) {
    auto line = lines.Next();
    if (!line) return result;
    std::string& value = result.values[command.slot];
    switch (command.cut) {
      case ReadCut::kWhole: value = *line; break;
      case ReadCut::kOkIsEmpty: value = *line == kOk ? std::string() : *line; break;
      // The high part is kept only locally and its slot stays empty; kMacLow must come after it to
      // write the joined address.
      case ReadCut::kMacHigh: mac_high = *line; break;
      case ReadCut::kMacLow: value = MacAddressText(mac_high, *line); break;
    }
    // The pairs of the MAC would split an "ERROR" in either part: look at the parts.
    if (command.cut == ReadCut::kMacHigh || command.cut == ReadCut::kMacLow) {
      mac_failed = mac_failed || HoldsError(*line);
    }
  }
  bool ok = !mac_failed;
  // upper is filled for every slot, skipped ones included; the order of the walk does not change
  // ok.
  for (std::size_t slot = kReadSlotCount; slot-- > 0;) {
    result.upper[slot] = UpperAscii(result.values[slot]);
    if (slot == kSlotChannel || IsReadErrorTolerated(slot)) continue;
    if (result.upper[slot].find(kError) != std::string::npos) ok = false;
  }
  result.ok = ok;
  return result;
}

CheckedWrite CheckWriteTranscript(std::span<const std::uint8_t> replies,
                                  const std::array<std::string, kWriteSlotCount>& values) {
  CheckedWrite result;
  ReplyLines lines(replies);
  if (replies.empty() || !lines.Next()) return result;  // the "+++" answer
  bool ok = true;
  // Slots go from last to first and empty ones are skipped, so with values only in slots 2 and 5,
  // the first reply after "+++" is slot 5's and the next is slot 2's.
  for (std::size_t k = kWriteSlotCount; k-- > 0;) {
    if (values[k].empty()) continue;
    const auto line = lines.Next();
    if (!line) return result;
    result.upper[k] = UpperAscii(*line);
    if (!kWriteCommands[k].error_tolerated && result.upper[k].find(kError) != std::string::npos) {
      ok = false;
    }
  }
  result.ok = ok;
  return result;
}

bool CheckResetTranscript(std::span<const std::uint8_t> replies) {
  const std::string_view text(reinterpret_cast<const char*>(replies.data()), replies.size());
  // Case as the module writes it: a value that happens to spell "error" is no refusal.
  return !text.empty() && text.find(kError) == std::string_view::npos;
}

}  // namespace modules::xb24
