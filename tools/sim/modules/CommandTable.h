#pragma once

// The commands a module emulator knows: each a command text matched without regard to
// letter case, either as the whole line or as the line's beginning (the rest is then the
// argument). Families grow their dialogue by adding rows.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class CommandTable {
 public:
  // Gets the argument: empty for a whole-line command, the rest of the line otherwise,
  // in the letter case it was sent in.
  using Handler = std::function<std::string(std::string_view argument)>;

  // The line is exactly `command`.
  void Add(std::string command, Handler handler);
  // The line begins with `prefix`; the longest matching prefix wins.
  void AddPrefix(std::string prefix, Handler handler);

  // Lines beginning with `prefix` get `answer`'s reply and run no row: the module says
  // it did what it was told and stores nothing.
  void StoreNothing(std::string prefix, Handler answer);

  // The answer to a line (without its terminator), or nothing when no row matches.
  std::optional<std::string> Answer(std::string_view line) const;

 private:
  struct Row {
    std::string command;  // upper case
    bool whole_line;
    Handler handler;
  };
  std::vector<Row> rows_;
  std::vector<Row> ignored_;
};

// The rows an AT module shares: "AT" answered `ok`, "ATE0"/"ATE1" switching `echo` off/on.
// `echo` must outlive the table.
void AddAttentionAndEcho(CommandTable& table, bool& echo, std::string ok);

// Upper-cases ASCII letters only; other bytes stay as they are.
std::string UpperAscii(std::string_view text);

}  // namespace sim
