#include "modules/ninaw/NinaWReplies.h"

#include <optional>
#include <vector>

#include "ui/Text.h"

namespace modules::ninaw {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool EndsLine(char c) { return c == '\0' || c == '\r' || c == '\n'; }

// The next `wanted` at or after `from` on the same line; npos when the line ends first.
std::size_t FindOnLine(std::string_view text, std::size_t from, char wanted) {
  for (std::size_t i = from; i < text.size() && !EndsLine(text[i]); ++i) {
    if (text[i] == wanted) return i;
  }
  return npos;
}

bool OnLine(std::string_view text, std::size_t at) { return at < text.size() && !EndsLine(text[at]); }

// Copies up to the line's end or `stop` (0: none), at most kLongestValue characters; an
// empty copy is the single space that tells "present but empty" from "absent".
std::string CutFrom(std::string_view text, std::size_t start, char stop) {
  std::string value;
  for (std::size_t i = start; i < text.size() && value.size() < kLongestValue; ++i) {
    const char c = text[i];
    if (EndsLine(c) || (stop != 0 && c == stop)) break;
    value += c;
  }
  return value.empty() ? std::string(" ") : ui::text::cp1251_to_utf8(value);
}

struct Start {
  std::size_t at;
  char stop;
};

// Where a row's value begins, given the offset just after its key.
std::optional<Start> ValueStart(std::string_view text, std::size_t after_key, Cut cut) {
  switch (cut) {
    case Cut::Quoted: {
      const std::size_t quote = FindOnLine(text, after_key, '"');
      if (quote == npos) return std::nullopt;
      return Start{quote + 1, '"'};
    }
    case Cut::RestOfLine:
      return Start{after_key, 0};
    case Cut::AfterFirstComma:
    case Cut::AfterSecondComma: {
      const std::size_t comma = FindOnLine(text, after_key, ',');
      if (comma == npos) return std::nullopt;
      return Start{comma + 1, 0};
    }
    case Cut::PortField: {
      const std::size_t comma = FindOnLine(text, after_key, ',');
      if (comma == npos || !OnLine(text, comma + 1) || !OnLine(text, comma + 2)) {
        return std::nullopt;
      }
      return Start{comma + 3, ','};
    }
    case Cut::SecondLineAfterKey: {
      const std::size_t first = text.find('\n', after_key);
      if (first == npos) return std::nullopt;
      const std::size_t second = text.find('\n', first + 1);
      if (second == npos) return std::nullopt;
      return Start{second + 1, 0};
    }
  }
  return std::nullopt;
}

// Row 31's "<encryption>,<authentication>" split into X0 and X1.
void SplitApSecurity(std::string_view text, std::size_t start, ReadStore& store) {
  store.X[extra::ApEncryption] = CutFrom(text, start, ',');
  const std::size_t comma = FindOnLine(text, start, ',');
  if (comma != npos) store.X[extra::ApAuthentication] = CutFrom(text, comma + 1, 0);
}

bool Contains(std::string_view upper, std::string_view what) {
  return upper.find(what) != npos;
}

// One command's answer: its information line (empty when it has none) and the command
// it echoed, if any.
struct Answer {
  std::string_view info;
  std::string_view echo;
};

// The answers in the order the commands went out: an answer ends at its "OK" or "ERROR";
// unsolicited result codes ("+UU...", "+STARTUP") belong to none.
std::vector<Answer> Answers(std::string_view replies) {
  std::vector<Answer> answers;
  Answer current;
  std::size_t begin = 0;
  while (begin < replies.size()) {
    std::size_t end = begin;
    while (end < replies.size() && !EndsLine(replies[end])) ++end;
    const std::string_view line = replies.substr(begin, end - begin);
    begin = end + 1;
    if (line.empty()) continue;
    const std::string upper = UpperAscii(line);
    if (upper == "OK" || upper == "ERROR") {
      answers.push_back(current);
      current = {};
    } else if (upper.starts_with("AT")) {
      current.echo = line;
    } else if (!upper.starts_with("+UU") && !upper.starts_with("+STARTUP") && current.info.empty()) {
      current.info = line;
    }
  }
  return answers;
}

// Where the answer to the first identity query is: after the answer of "ATE0", which the
// module echoes as it still has echo on; else the four answers before the MAC address's.
std::optional<std::size_t> FirstIdentityAnswer(const std::vector<Answer>& answers) {
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (UpperAscii(answers[i].echo) == "ATE0") return i + 1;
  }
  for (std::size_t i = kIdentityRowCount; i < answers.size(); ++i) {
    if (UpperAscii(answers[i].info).starts_with("+UMLA:")) return i - kIdentityRowCount;
  }
  return std::nullopt;
}

// A bare identity answer ("\"NINA-W102\"" on a line of its own), its quotes dropped;
// nothing for a line of another form.
std::optional<std::string> BareValue(std::string_view line) {
  if (line.size() < 2 || line.front() != '"' || line.back() != '"') return std::nullopt;
  return CutFrom(line.substr(1, line.size() - 2), 0, 0);
}

}  // namespace

void ReadStore::ClearReplies() {
  for (auto& value : R) value.clear();
}

void ReadStore::Clear() {
  ClearReplies();
  for (auto& value : X) value.clear();
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

ReadStore ParseReplies(std::string_view replies) {
  // Keys are matched in an upper-cased copy; values are cut from the replies at the same
  // offsets, so they keep the module's letter case.
  const std::string upper = UpperAscii(replies);
  ReadStore store;
  for (std::size_t r = 0; r < kReadRowCount; ++r) {
    const ReadRow& row = kReadRows[r];
    const std::size_t key = upper.find(UpperAscii(row.key));
    if (key == npos) continue;
    const auto start = ValueStart(replies, key + row.key.size(), row.cut);
    if (!start) continue;
    store.R[r] = CutFrom(replies, start->at, start->stop);
    if (r == kApSecurityRow) SplitApSecurity(replies, start->at, store);
  }
  // The identity queries answer a bare quoted string, with no key to find: each is read
  // as the line of its own answer, counted from the dialogue's opening "ATE0".
  const auto answers = Answers(replies);
  if (const auto first = FirstIdentityAnswer(answers)) {
    for (std::size_t r = 0; r < kIdentityRowCount && *first + r < answers.size(); ++r) {
      if (!store.R[r].empty()) continue;
      if (auto value = BareValue(answers[*first + r].info)) store.R[r] = std::move(*value);
    }
  }
  return store;
}

bool WriteSucceeded(std::string_view replies) {
  const std::string upper = UpperAscii(replies);
  return Contains(upper, "OK") && !Contains(upper, "ERROR");
}

bool ResetSucceeded(std::string_view replies) {
  const std::string upper = UpperAscii(replies);
  return Contains(upper, "OK") && !Contains(upper, "ERROR");
}

WriteTable InitialWriteTable() {
  WriteTable table;
  for (std::size_t r = 0; r < kWriteRowCount; ++r) {
    table[r].command = std::string(kWriteRows[r].command);
    table[r].argument = std::string(kWriteRows[r].argument);
    table[r].enabled = kWriteRows[r].enabled;
  }
  return table;
}

std::string WriteLine(const WriteRow& row) {
  std::string line = UpperAscii(row.command) + row.argument;
  if (!row.argument.empty() && !row.value.empty()) line += ',';
  return line + row.value + "\r\n";
}

}  // namespace modules::ninaw
