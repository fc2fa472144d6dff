/*
 * Matches module command lines against registered rows. Rows are stored upper-cased and Answer
 * upper-cases the line once, so matching ignores ASCII letter case while handlers receive their
 * argument from the line as sent. Store-nothing rows are tried first, in the order added. Among
 * the other rows, the first exact whole-line match answers at once; otherwise the longest matching
 * prefix does.
 */
#include "sim/modules/CommandTable.h"

#include <utility>

namespace sim {

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) {
    // Only a-z change; bytes outside ASCII are never folded.
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return upper;
}

void CommandTable::Add(std::string command, Handler handler) {
  rows_.push_back({UpperAscii(command), true, std::move(handler)});
}

void CommandTable::AddPrefix(std::string prefix, Handler handler) {
  rows_.push_back({UpperAscii(prefix), false, std::move(handler)});
}

void CommandTable::StoreNothing(std::string prefix, Handler answer) {
  ignored_.push_back({UpperAscii(prefix), false, std::move(answer)});
}

std::optional<std::string> CommandTable::Answer(std::string_view line) const {
  const std::string upper = UpperAscii(line);
  for (const Row& row : ignored_) {
    // The first matching store-nothing prefix answers, with an empty argument.
    if (upper.starts_with(row.command)) return row.handler({});
  }
  const Row* best = nullptr;
  for (const Row& row : rows_) {
    if (row.whole_line) {
      // An exact match returns even when a prefix row already matched. Between prefixes of equal
      // length the one added first is kept, because the comparison is strict.
      if (upper == row.command) return row.handler({});
    } else if (upper.starts_with(row.command) &&
               (best == nullptr || row.command.size() > best->command.size())) {
      best = &row;
    }
  }
  if (best == nullptr) return std::nullopt;
  // Upper-casing keeps the length, so the cut falls at the same place in the original line:
  // "at+wmode=3,0" against "AT+WMODE=" gives "3,0".
  return best->handler(line.substr(best->command.size()));
}

void AddAttentionAndEcho(CommandTable& table, bool& echo, std::string ok) {
  // Each lambda keeps its own copy of `ok`, while `echo` is captured by reference.
  table.Add("AT", [ok](std::string_view) { return ok; });
  table.Add("ATE0", [&echo, ok](std::string_view) {
    echo = false;
    return ok;
  });
  table.Add("ATE1", [&echo, ok](std::string_view) {
    echo = true;
    return ok;
  });
}

}  // namespace sim
