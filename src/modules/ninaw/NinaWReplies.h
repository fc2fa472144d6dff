#pragma once

// The NINA-W replies taken apart: the collected reply text of a read cut into the
// read-value store, the verdicts on a write and a reset, and the write lines.

#include <array>
#include <string>
#include <string_view>

#include "modules/ninaw/NinaWTables.h"

namespace modules::ninaw {

// Slot texts as the page shows them (UTF-8). An absent reply leaves a slot empty; a
// reply present with nothing in its field gives the single space " ".
struct ReadStore {
  std::array<std::string, kReadRowCount> R;
  std::array<std::string, 4> X;

  void ClearReplies();  // R0-R35
  void Clear();         // and X0-X3
};

// A cut copies at most this many characters.
inline constexpr std::size_t kLongestValue = 100;

// Cuts every row's value out of the replies (Windows-1251 bytes as received). X2 and X3
// are left empty: no reply carries a pass phrase.
ReadStore ParseReplies(std::string_view replies);

// A write counts when something answered "OK" and nothing was refused.
bool WriteSucceeded(std::string_view replies);
// A reset counts when something answered "OK" and nothing was refused.
bool ResetSucceeded(std::string_view replies);

struct WriteRow {
  std::string command;
  std::string argument;
  std::string value;  // Windows-1251
  bool enabled = false;
};
using WriteTable = std::array<WriteRow, kWriteRowCount>;

WriteTable InitialWriteTable();

// Command (upper-cased), argument, a comma when both argument and value are there, the
// value and "\r\n".
std::string WriteLine(const WriteRow& row);

// Upper-cases ASCII letters only.
std::string UpperAscii(std::string_view text);

}  // namespace modules::ninaw
