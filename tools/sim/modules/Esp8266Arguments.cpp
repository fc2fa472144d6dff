/*
 * Splits an AT argument list into fields, marking which were quoted, and checks dotted IPv4 text.
 * Quoted fields lose their quotes and backslash escapes. An unterminated quote, a backslash at the
 * very end, or anything but a comma after a closing quote makes the whole parse fail.
 */
#include "sim/modules/Esp8266Arguments.h"

namespace sim {

namespace {

// A quoted string from `p` (at its opening quote); `p` ends just past the closing quote.
std::optional<std::string> QuotedString(std::string_view text, std::size_t& p) {
  std::string value;
  // The pre-increment steps past the opening quote.
  for (++p; p < text.size(); ++p) {
    const char c = text[p];
    if (c == '\\') {
      if (++p >= text.size()) return std::nullopt;
      value += text[p];
    } else if (c == '"') {
      ++p;
      return value;
    } else {
      value += c;
    }
  }
  // The text ended before a closing quote.
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<AtArgument>> ParseAtArguments(std::string_view text) {
  std::vector<AtArgument> arguments;
  std::size_t p = 0;
  for (;;) {
    AtArgument argument;
    // A quote opens a quoted argument only at the start of a field; elsewhere it is kept as
    // ordinary text.
    if (p < text.size() && text[p] == '"') {
      auto value = QuotedString(text, p);
      if (!value) return std::nullopt;
      argument = {std::move(*value), true};
      // For example, "\"a\"b" fails here.
      if (p < text.size() && text[p] != ',') return std::nullopt;
    } else {
      const std::size_t comma = text.find(',', p);
      const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
      // An unquoted field runs to the next comma and may be empty. Empty text gives one empty
      // argument, and a trailing comma, as in "\"x\",", adds an empty last one.
      argument.text = std::string(text.substr(p, end - p));
      p = end;
    }
    arguments.push_back(std::move(argument));
    if (p >= text.size()) return arguments;
    ++p;  // the comma
  }
}

// Requires four groups of 1 to 3 digits, each at most 255, separated by dots. The digit loop stops
// at four digits, so "1234" fails without risk of overflow; leading zeros such as "001" are
// accepted.
bool IsIpv4Address(std::string_view text) {
  int parts = 0;
  std::size_t p = 0;
  while (parts < 4) {
    int value = 0;
    std::size_t digits = 0;
    for (; p < text.size() && text[p] >= '0' && text[p] <= '9' && digits < 4; ++p, ++digits) {
      value = value * 10 + (text[p] - '0');
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    ++parts;
    if (parts < 4) {
      if (p >= text.size() || text[p] != '.') return false;
      ++p;
    }
  }
  // Trailing text such as the dot in "1.2.3.4." fails.
  return p == text.size();
}

}  // namespace sim
