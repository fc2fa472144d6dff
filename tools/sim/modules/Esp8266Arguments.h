#pragma once

// The arguments of an ESP8266 AT set command as the firmware reads them: separated by
// commas; a string in double quotes, in which a backslash makes the next character
// literal (so "\," "\"" and "\\" carry a comma, a quote and a backslash).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct AtArgument {
  std::string text;  // unescaped
  bool quoted = false;
};

// Nothing when the text is malformed: an unterminated string, or anything but a comma
// after a closing quote.
std::optional<std::vector<AtArgument>> ParseAtArguments(std::string_view text);

// A dotted IPv4 address: four numbers of one to three digits, each at most 255.
bool IsIpv4Address(std::string_view text);

}  // namespace sim
