#include "modules/esp8266/Esp8266Syntax.h"

#include <array>

#include "modules/esp8266/Esp8266Replies.h"
#include "ui/Text.h"

namespace modules::esp8266 {

namespace {

// Commands whose second quoted argument is a pass phrase (we escape what we send).
constexpr std::array<std::string_view, 6> kCommandsWithPassPhrase{
    "AT+CWJAP_DEF=", "AT+CWJAP_CUR=", "AT+CWJAP=", "AT+CWSAP_DEF=", "AT+CWSAP_CUR=", "AT+CWSAP="};
// Answers that print a pass phrase as their second field, unescaped.
constexpr std::array<std::string_view, 3> kAnswersWithPassPhrase{"+CWSAP_DEF:", "+CWSAP_CUR:",
                                                                 "+CWSAP:"};

void Hide(std::string& line, std::size_t from, std::size_t to) {
  for (std::size_t p = from; p < to && p < line.size(); ++p) line[p] = '*';
}

// Just past the closing quote of the quoted argument opening at `open`, escapes honoured.
std::optional<std::size_t> PastQuoted(std::string_view text, std::size_t open) {
  if (open >= text.size() || text[open] != '"') return std::nullopt;
  for (std::size_t p = open + 1; p < text.size(); ++p) {
    if (text[p] == '\\') {
      ++p;
    } else if (text[p] == '"') {
      return p + 1;
    }
  }
  return std::nullopt;
}

// A command line as we send it: "ssid","pass phrase"...
void MaskCommandArguments(std::string& line, std::size_t arguments) {
  const auto past_ssid = PastQuoted(line, arguments);
  if (past_ssid && *past_ssid < line.size() && line[*past_ssid] == ',') {
    const std::size_t open = *past_ssid + 1;
    if (const auto past_key = PastQuoted(line, open)) {
      Hide(line, open + 1, *past_key - 1);
      return;
    }
  }
  Hide(line, arguments, line.size());
}

// An answer prints the SSID unescaped, so the pass phrase is taken as running from the
// first "," to the last quote: an SSID holding "," loses a part to the mask rather
// than the pass phrase showing.
void MaskAnswerFields(std::string& line, std::size_t fields) {
  const std::size_t open = line.find("\",\"", fields);
  const std::size_t close = line.rfind('"');
  if (open == std::string::npos || close == std::string::npos || close < open + 3) {
    Hide(line, fields, line.size());
    return;
  }
  Hide(line, open + 3, close);
}

template <std::size_t N>
std::optional<std::size_t> AfterPrefix(std::string_view upper, const std::array<std::string_view, N>& prefixes) {
  for (const std::string_view prefix : prefixes) {
    if (const auto at = upper.find(prefix); at != std::string_view::npos) return at + prefix.size();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> QuotedArgument(std::string_view utf8) {
  if (utf8.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
    return std::nullopt;
  }
  const auto bytes = ui::text::utf8_to_cp1251(utf8);
  if (!bytes) return std::nullopt;
  std::string escaped;
  for (const char c : *bytes) {
    if (c == ',' || c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string MaskPassPhrases(std::string_view line) {
  std::string masked(line);
  const std::string upper = UpperAscii(line);
  if (const auto arguments = AfterPrefix(upper, kCommandsWithPassPhrase)) {
    MaskCommandArguments(masked, *arguments);
  } else if (const auto fields = AfterPrefix(upper, kAnswersWithPassPhrase)) {
    MaskAnswerFields(masked, *fields);
  }
  return masked;
}

}  // namespace modules::esp8266
