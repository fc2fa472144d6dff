#pragma once

// Text searches over the reply buffer. The buffer is read as a zero-terminated text: a
// search never looks past the first zero byte, as the module replies are plain text.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace wifi {

// Length of the zero-terminated text held in the buffer (the whole buffer if no zero).
std::size_t TextLength(std::span<const std::uint8_t> buffer);

// Offset of the first occurrence of `pattern` that starts at or after `from`, or -1.
int FindText(std::span<const std::uint8_t> buffer, std::string_view pattern,
             std::size_t from = 0);

inline bool ContainsText(std::span<const std::uint8_t> buffer, std::string_view pattern) {
  return FindText(buffer, pattern) >= 0;
}

// Upper-cases the Latin letters in place; other bytes stay as they are.
void UpperCaseAscii(std::span<std::uint8_t> bytes);

// SPWF: the position of the reply end that lets the sender go on: the first "S.O" after
// the reply end at `last_mark` (-1: none used yet), else the first "S.ER" after it, else
// the first "OK" after it; -1 when there is none.
int FindSpwfReplyEnd(std::span<const std::uint8_t> buffer, int last_mark);

}  // namespace wifi
