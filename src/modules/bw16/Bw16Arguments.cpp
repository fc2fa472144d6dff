/*
 * Writes and splits BW16 command arguments. WriteArgument converts a field to Windows-1251 and
 * quotes it only when it has to. ArgumentSpans finds each argument's bounds in a reply line.
 */
#include "modules/bw16/Bw16Arguments.h"

#include "ui/Text.h"

namespace modules::bw16 {

namespace {
constexpr auto npos = std::string_view::npos;
}  // namespace

std::optional<std::string> WriteArgument(std::string_view utf8) {
  if (utf8.find_first_of(std::string_view("\r\n\0", 3)) != npos) return std::nullopt;
  auto wire = ui::text::utf8_to_cp1251(utf8);
  if (!wire) return std::nullopt;
  // Example: abc goes out as abc, while a"b goes out as "a\"b" with its quotes.
  if (wire->find_first_of(",\"") == npos) return wire;
  std::string quoted = "\"";
  for (const char ch : *wire) {
    if (ch == '"' || ch == '\\') quoted += '\\';
    quoted += ch;
  }
  quoted += '"';
  return quoted;
}

std::vector<Span> ArgumentSpans(std::string_view line, std::size_t start) {
  std::vector<Span> spans;
  const std::size_t stop = std::min(line.find_first_of("\r\n", start), line.size());
  std::size_t pos = start;
  // Reaching pos == stop still adds an empty span, so "a," yields {0,1} and then {2,2}, and an
  // empty line yields one empty span.
  while (pos <= stop) {
    std::size_t next_comma = npos;
    if (pos < stop && line[pos] == '"') {
      std::size_t end = pos + 1;
      while (end < stop && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
      end = std::min(end, stop);
      spans.push_back({pos + 1, end});
      next_comma = line.find(',', end);
    } else {
      const std::size_t end = std::min(line.find(',', pos), stop);
      spans.push_back({pos, end});
      next_comma = end < stop ? end : npos;
    }
    if (next_comma == npos || next_comma >= stop) break;
    pos = next_comma + 1;
  }
  return spans;
}

}  // namespace modules::bw16
