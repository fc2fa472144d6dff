/*
 * Pulls values out of one read's reply text and answers the small questions the driver and page
 * ask of reply text. ParseReplies makes two passes over the same reply. Value keys, found
 * case-free, cut one value after a colon or slash. Line keys, matched as written, take one line,
 * keep it only if the text after it passes its verdict, and split its fields into consecutive
 * store slots.
 */
#include "modules/bw16/Bw16ReplyParser.h"

#include <algorithm>
#include <string>

#include "modules/bw16/Bw16Tables.h"
#include "modules/bw16/Bw16Text.h"

namespace modules::bw16 {

namespace {

constexpr auto npos = std::string_view::npos;

std::string_view Clip(std::string_view text) { return text.substr(0, kMaxValueLength); }

void CutValue(std::string_view received, std::string_view upper, const ValueKey& key,
              ReadValueStore& store) {
  // The key is searched in upper, but the value is cut from received at the same offsets, so it
  // keeps the module's case.
  const auto at = upper.find(ToUpperAscii(key.key));
  if (at == npos) return;
  const auto separator = upper.find(key.cut == Cut::AfterSlash ? '/' : ':', at);
  if (separator == npos) return;
  const auto start = separator + 1;
  const auto end = std::min(received.find_first_of("\r\n", start), received.size());
  store.Set(key.slot, std::string(Clip(received.substr(start, end - start))));
}

// What follows a reply line tells whether the module stood by it.
bool LineAccepted(std::string_view after_line, Verdict verdict) {
  const std::string upper = ToUpperAscii(after_line);
  return verdict == Verdict::NeedsOk ? upper.find("OK") != npos : upper.find("ERROR") == npos;
}

void SplitFields(std::string_view line, const LineKey& key, ReadValueStore& store) {
  const auto colon = line.find(':');
  if (colon == npos) return;
  std::size_t pos = colon + 1;
  for (std::size_t i = 0; i < key.fields; ++i) {
    const auto end = std::min(line.find_first_of(",\r\n", pos), line.size());
    store.Set(key.first_slot + i, std::string(Clip(line.substr(pos, end - pos))));
    // A field ended by anything but a comma ends the line, so a line with fewer fields fills fewer
    // slots.
    if (end >= line.size() || line[end] != ',') return;
    pos = end + 1;
  }
}

void CutLine(std::string_view received, const LineKey& key, ReadValueStore& store) {
  const auto at = received.find(key.key);
  if (at == npos) return;
  // Only a carriage return ends the line; a line feed inside it ends a field.
  const auto cr = received.find('\r', at);
  const auto line_end = cr == npos ? received.size() : cr;
  const std::string_view line = Clip(received.substr(at, line_end - at));
  // With no carriage return nothing follows, so a NeedsOk line is dropped and a line with the
  // other verdict is kept.
  const std::string_view after =
      cr == npos ? std::string_view() : received.substr(cr + 1, kVerdictWindow);
  if (!LineAccepted(after, key.verdict)) return;
  SplitFields(line, key, store);
}

}  // namespace

void ParseReplies(std::string_view received, std::string_view upper, ReadValueStore& store) {
  for (const ValueKey& key : kValueKeys) CutValue(received, upper, key, store);
  for (const LineKey& key : kLineKeys) CutLine(received, key, store);
}

bool HasErrorLine(std::string_view upper) {
  std::size_t pos = 0;
  while (pos <= upper.size()) {
    const auto end = std::min(upper.find_first_of("\r\n", pos), upper.size());
    // For OK\r\nERROR the lines are OK and ERROR, so the result is true; +X:ERROR is no match.
    if (upper.substr(pos, end - pos) == "ERROR") return true;
    pos = end + 1;
  }
  return false;
}

long long LeadingNumber(std::string_view text) {
  constexpr long long kCap = 1'000'000'000;  // beyond any value a module reports
  long long number = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') break;
    // Stops at the first non-digit: 11,abc gives 11, and an empty or non-digit start gives 0.
    number = std::min(number * 10 + (ch - '0'), kCap);
  }
  return number;
}

bool IsUsableMac(std::string_view text) {
  return text.size() == 17 && text.find_first_not_of("0:") != npos;
}

}  // namespace modules::bw16
