/*
 * Checks a page field before it goes into a command line. A field is refused whole when any byte
 * ends the line or is listed as refused; otherwise it goes to ui::text::utf8_to_cp1251.
 */
#include "modules/ninaw/NinaWFields.h"

#include "ui/Text.h"

namespace modules::ninaw {

namespace {

bool BreaksLine(char c) { return c == '\r' || c == '\n' || c == '\0' || c == '"'; }

std::optional<std::string> Encoded(std::string_view utf8, std::string_view refused) {
  for (const char c : utf8) {
    // UTF-8 multi-byte sequences never contain these ASCII bytes, so testing bytes before the
    // conversion cannot mistake a character for one of them.
    if (BreaksLine(c) || refused.find(c) != std::string_view::npos) return std::nullopt;
  }
  return ui::text::utf8_to_cp1251(utf8);
}

}  // namespace

std::optional<std::string> QuotedArgument(std::string_view utf8) {
  auto encoded = Encoded(utf8, {});
  if (!encoded) return std::nullopt;
  return "\"" + *encoded + "\"";
}

std::optional<std::string> PlainArgument(std::string_view utf8) { return Encoded(utf8, ","); }

bool LengthWithin(std::string_view utf8, std::size_t shortest, std::size_t longest) {
  const std::size_t length = ui::text::length(utf8);
  return length >= shortest && length <= longest;
}

}  // namespace modules::ninaw
