/*
 * Cuts SPWF read values out of the collected reply text, judges the replies to a write and to a
 * reset, builds write lines, and hides the pass phrase in logged lines. For each kReadTable entry,
 * ParseReadValues calls FindValue, which searches the upper-cased text for the entry's key and
 * lets ValueStart apply the entry's Cut rule. The offset found in the upper-cased text is then
 * used to cut from the original text, so the two texts must have the same length.
 */
#include "modules/spwf/SpwfReplies.h"

namespace modules::spwf {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kLineEnds = "\r\n";
constexpr std::string_view kPassPhraseVariable = "WIFI_WPA_PSK_TEXT";

// Only ASCII a-z change, byte for byte, so the length and every offset stay the same; Windows-1251
// Cyrillic bytes are left as they are.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return upper;
}

// Returns text.size() rather than npos when only blanks remain, so callers can compare the result
// against the size.
std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  const auto next = text.find_first_not_of(kBlanks, at);
  return next == std::string_view::npos ? text.size() : next;
}

// Where the value of a key's match at `at` begins, or npos when this match has none.
std::size_t ValueStart(std::string_view upper, std::size_t at, std::size_t key_length, Cut cut) {
  const std::size_t after_key = at + key_length;
  switch (cut) {
    case Cut::kAfterColon:
      // "Network: <ssid>": the blank the answer's form puts there is not the SSID's.
      return SkipBlanks(upper, after_key);
    case Cut::kAfterNextEquals: {
      // The first "=" after the key may be on a later line, because find does not stop at line
      // ends.
      const auto equals = upper.find('=', after_key);
      return equals == std::string_view::npos ? equals : SkipBlanks(upper, equals + 1);
    }
    case Cut::kAfterEquals:
    default: {
      const std::size_t equals = SkipBlanks(upper, after_key);
      // Anything but blanks between the key and "=" means this match has no value, and the search
      // moves on to the next match.
      if (equals >= upper.size() || upper[equals] != '=') return std::string_view::npos;
      return SkipBlanks(upper, equals + 1);
    }
  }
}

// The value start of the n-th match of the key that has a value, or npos.
std::size_t FindValue(std::string_view upper, const ReadCommand& command) {
  const std::string key = Upper(command.key);
  int seen = 0;
  // Each search restarts one past the last match, so overlapping matches are found. Matches
  // without a value do not count, so occurrence 2 picks the second match that has one.
  for (auto at = upper.find(key); at != std::string_view::npos; at = upper.find(key, at + 1)) {
    const auto start = ValueStart(upper, at, key.size(), command.cut);
    if (start == std::string_view::npos) continue;
    if (++seen == command.occurrence) return start;
  }
  return std::string_view::npos;
}

bool IsTolerableSpwf04Error(std::string_view line) {
  // "AT-S.ERROR:17:..." says the radio is on already, "AT-S.ERROR:18:..." off already.
  constexpr std::string_view kPrefix = "AT-S.ERROR:";
  if (!line.starts_with(kPrefix)) return false;
  const std::string_view rest = line.substr(kPrefix.size());
  // With no second ":", find gives npos and the whole rest is taken as the code.
  const std::string_view code = rest.substr(0, rest.find(':'));
  return code == "17" || code == "18";
}

bool IsRefusal(std::string_view line) {
  if (line.starts_with("ERROR")) return true;
  return line.starts_with("AT-S.ERROR") && !IsTolerableSpwf04Error(line);
}

}  // namespace

ReadValues ParseReadValues(std::string_view replies, std::string_view upper) {
  ReadValues values;
  for (std::size_t i = 0; i < kReadCount; ++i) {
    const auto start = FindValue(upper, kReadTable[i]);
    // Checking start against replies.size() keeps substr in range if replies is shorter than
    // upper.
    if (start == std::string_view::npos || start > replies.size()) continue;
    const std::string_view rest = replies.substr(start);
    const std::string_view value = rest.substr(0, rest.find_first_of(kLineEnds));
    values[i] = std::string(value.substr(0, kValueLimit));
  }
  return values;
}

bool WriteRepliesSucceeded(std::string_view upper) {
  std::size_t begin = 0;
  while (begin < upper.size()) {
    auto end = upper.find_first_of(kLineEnds, begin);
    if (end == std::string_view::npos) end = upper.size();
    if (IsRefusal(upper.substr(begin, end - begin))) return false;
    // Skipping one byte turns CR LF into an empty line between the two, which is never a refusal.
    begin = end + 1;
  }
  // Any "OK" counts, even one inside a longer word.
  return upper.find("OK") != std::string_view::npos;
}

bool ResetRepliesSucceeded(std::string_view upper) {
  return upper.find("ERROR") == std::string_view::npos &&
         upper.find("OK") != std::string_view::npos;
}

std::string WriteLine(const WriteCommand& command, std::string_view value) {
  std::string line = Upper(command.prefix);
  line += command.variable;
  if (!command.variable.empty() && !value.empty()) line += ',';
  line += value;
  line += "\r\n";
  return line;
}

std::string MaskPassPhrase(std::string_view line) {
  std::string masked(line);
  const auto at = Upper(line).find(kPassPhraseVariable);
  if (at == std::string::npos) return masked;
  std::size_t start = SkipBlanks(line, at + kPassPhraseVariable.size());
  if (start >= line.size() || (line[start] != ',' && line[start] != '=')) return masked;
  // A line sent carries the pass phrase right after the comma; a reply may put blanks
  // around its "=".
  start = line[start] == ',' ? start + 1 : SkipBlanks(line, start + 1);
  const auto end = line.find_first_of(kLineEnds, start);
  const std::size_t stop = end == std::string_view::npos ? line.size() : end;
  for (std::size_t i = start; i < stop; ++i) masked[i] = '*';
  return masked;
}

}  // namespace modules::spwf
