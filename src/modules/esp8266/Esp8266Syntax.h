#pragma once

// The ESP8266 AT syntax for what the operator types: quoted arguments escape ',', '"'
// and '\' with a backslash; a line end or NUL cannot be carried at all. And the other
// way: pass phrases hidden in the lines the monitor and the exchange log show.

#include <optional>
#include <string>
#include <string_view>

namespace modules::esp8266 {

// A field's text (UTF-8) as a quoted argument's content (Windows-1251, escaped); nothing
// when it holds CR, LF or NUL or a character Windows-1251 cannot hold.
std::optional<std::string> QuotedArgument(std::string_view utf8);

// The line with every pass phrase it carries replaced by asterisks, one per byte: the
// second argument of a join or soft-AP command, and the second field of a soft-AP query's
// answer. Where a line cannot be taken apart, everything after its command is hidden.
std::string MaskPassPhrases(std::string_view line);

}  // namespace modules::esp8266
