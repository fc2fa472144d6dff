#include "modules/esp8266/Esp8266Replies.h"

#include <optional>

namespace modules::esp8266 {

namespace {

constexpr bool SlotsInTableOrder() {
  for (std::size_t i = 0; i < kReplyKeys.size(); ++i) {
    if (static_cast<std::size_t>(kReplyKeys[i].slot) != i) return false;
  }
  return true;
}
static_assert(SlotsInTableOrder(), "kReplyKeys must list the slots in order");

bool EndsLine(char c) { return c == '\r' || c == '\n' || c == '\0'; }

// Offset of the first match of the key (or, when absent, of its fallback).
std::optional<std::size_t> FindKey(std::string_view upper, const ReplyKey& key) {
  for (const std::string_view k : {key.key, key.fallback}) {
    if (k.empty()) continue;
    if (const auto at = upper.find(UpperAscii(k)); at != std::string_view::npos) return at;
  }
  return std::nullopt;
}

// Just after the nth separator from `from`. The separator must be on the match's own
// line, so that a line without one never lends the value of the next.
std::optional<std::size_t> AfterSeparator(std::string_view text, std::size_t from, char separator,
                                          int nth) {
  std::size_t p = from;
  for (int found = 0; found < nth; ++p) {
    if (p >= text.size() || EndsLine(text[p])) return std::nullopt;
    if (text[p] == separator) ++found;
  }
  return p;
}

std::optional<std::size_t> ValueStartOf(std::string_view text, std::size_t match, ValueStart start) {
  switch (start) {
    case ValueStart::AfterFirstColon: return AfterSeparator(text, match, ':', 1);
    case ValueStart::AfterSecondColon: return AfterSeparator(text, match, ':', 2);
    case ValueStart::AfterFirstComma: return AfterSeparator(text, match, ',', 1);
  }
  return std::nullopt;
}

// Up to the line's end, at most kValueLimit characters consumed; dropped quotes count.
std::string CutValue(std::string_view text, std::size_t start, Quotes quotes) {
  std::string value;
  for (std::size_t p = start, consumed = 0; p < text.size() && consumed < kValueLimit;
       ++p, ++consumed) {
    const char c = text[p];
    if (EndsLine(c)) break;
    if (quotes == Quotes::Dropped && c == '"') continue;
    value += c;
  }
  return value;
}

std::string ShortVersion(const std::string& version) {
  return version.substr(0, version.find('('));
}

// --- field splitter ---

struct CutField {
  std::string text;
  std::size_t stop;  // the separator that ended the field, or where the walk ended
};

// The first double quote or comma opens the field and is skipped; the field runs to the
// next one of them, the end, or kValueLimit characters walked.
CutField SplitField(std::string_view value, std::size_t from) {
  CutField field{{}, from};
  bool open = false;
  std::size_t walked = 0;
  for (; field.stop < value.size() && walked < kValueLimit; ++field.stop, ++walked) {
    const char c = value[field.stop];
    if (c == '"' || c == ',') {
      if (open) break;
      open = true;
      continue;
    }
    field.text += c;
  }
  return field;
}

// How each field of a reply is found from the stop point of the one before.
enum class FieldStart { AtFirstQuote, AfterNextComma, AtNextComma };
struct SplitStep {
  FieldStart start;
  bool needs_more = false;  // taken only when a character follows the last stop point
};

constexpr std::array<SplitStep, 4> kJoinSplit{{
    {FieldStart::AtFirstQuote},
    {FieldStart::AfterNextComma, true},
    {FieldStart::AtNextComma, true},
    {FieldStart::AtNextComma, true},
}};
constexpr std::array<SplitStep, 6> kSoftApSplit{{
    {FieldStart::AtFirstQuote},
    {FieldStart::AfterNextComma},
    {FieldStart::AtNextComma},
    {FieldStart::AtNextComma},
    {FieldStart::AtNextComma, true},
    {FieldStart::AtNextComma, true},
}};

template <std::size_t N, typename Fields>
void Split(std::string_view value, const std::array<SplitStep, N>& steps, Fields& fields) {
  std::size_t stop = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const SplitStep& step = steps[i];
    if (step.needs_more && stop + 1 >= value.size()) return;
    std::size_t from = 0;
    if (step.start == FieldStart::AtFirstQuote) {
      from = value.find('"');
    } else {
      from = value.find(',', stop);
      if (from != std::string_view::npos && step.start == FieldStart::AfterNextComma) ++from;
    }
    if (from == std::string_view::npos) return;
    CutField field = SplitField(value, from);
    fields[i] = std::move(field.text);
    stop = field.stop;
  }
}

std::string ValueOf(std::string_view upper, std::string_view received, const ReplyKey& key) {
  if (const auto match = FindKey(upper, key)) {
    const auto start = ValueStartOf(received, *match, key.start);
    return start ? CutValue(received, *start, key.quotes) : std::string();
  }
  switch (key.absent) {
    case WhenAbsent::NoAp: return std::string(kNoAp);
    case WhenAbsent::NoApIfMentioned:
      return upper.find(UpperAscii(kNoAp)) != std::string_view::npos ? std::string(kNoAp)
                                                                     : std::string();
    case WhenAbsent::Empty: break;
  }
  return {};
}

}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

ReadStore ParseReplies(std::string_view upper, std::string_view received) {
  ReadStore store;
  for (const ReplyKey& key : kReplyKeys) store[key.slot] = ValueOf(upper, received, key);
  store.at_version_short = ShortVersion(store[Slot::AtVersion]);
  store.sdk_version_short = ShortVersion(store[Slot::SdkVersion]);
  Split(store[Slot::JoinDef], kJoinSplit, store.join_def);
  Split(store[Slot::JoinCur], kJoinSplit, store.join_cur);
  Split(store[Slot::SoftApDef], kSoftApSplit, store.soft_ap_def);
  Split(store[Slot::SoftApCur], kSoftApSplit, store.soft_ap_cur);
  return store;
}

ReadStore ParseReplies(std::string_view received) {
  const std::string upper = UpperAscii(received);
  return ParseReplies(upper, received);
}

unsigned LeadingNumber(std::string_view text) {
  unsigned number = 0;
  for (std::size_t i = 0; i < text.size() && i < 9 && text[i] >= '0' && text[i] <= '9'; ++i) {
    number = number * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return number;
}

bool HasErrorLine(std::string_view text) {
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = begin;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    if (UpperAscii(text.substr(begin, end - begin)) == "ERROR") return true;
    begin = end + 1;
  }
  return false;
}

bool HasBusyLine(std::string_view text) {
  return UpperAscii(text).find("BUSY P") != std::string::npos;
}

bool HasFinalResult(std::string_view text, std::size_t from) {
  if (from > text.size()) return false;
  const std::string_view tail = text.substr(from);
  for (const std::string_view result : {"\r\nOK\r\n", "\r\nFAIL\r\n", "\r\nERROR\r\n"}) {
    if (tail.find(result) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace modules::esp8266
