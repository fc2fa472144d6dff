#pragma once

// The BW16's argument syntax: arguments are separated by commas; one that holds a comma
// or a double quote goes in double quotes, with a backslash before a quote (and before a
// backslash) inside them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modules::bw16 {

// A field's text (UTF-8) as one argument of a command line (Windows-1251). Nothing when
// the field cannot be sent: it holds CR, LF or NUL, or a character Windows-1251 lacks.
std::optional<std::string> WriteArgument(std::string_view utf8);

// Where each argument's text lies in `line` from `start` on (inside its quotes, if
// quoted); the arguments end at the end of the line, CR or LF.
struct Span {
  std::size_t begin;
  std::size_t end;
};
std::vector<Span> ArgumentSpans(std::string_view line, std::size_t start);

}  // namespace modules::bw16
