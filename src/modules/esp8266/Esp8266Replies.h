#pragma once

// Reading an ESP8266's collected replies: every key is searched in the whole text without
// regard to letter case, and its value is cut from the text as received, so values keep
// the module's letter case.

#include <string>
#include <string_view>

#include "modules/esp8266/Esp8266Store.h"

namespace modules::esp8266 {

// `upper` is the collected text with the letters a-z upper-cased, `received` the same
// bytes as they came; both have the same length.
ReadStore ParseReplies(std::string_view upper, std::string_view received);
// The same, upper-casing a copy itself.
ReadStore ParseReplies(std::string_view received);

// Upper-cases the letters a-z only; every other byte stays.
std::string UpperAscii(std::string_view text);

// The leading decimal digits of a value (at most nine); none give 0.
unsigned LeadingNumber(std::string_view text);

// True when one of the lines of the text is exactly "ERROR" (any letter case).
bool HasErrorLine(std::string_view text);
// Whether a line was answered "busy p...": the module was still running an earlier
// command and did not run it.
bool HasBusyLine(std::string_view text);
// Whether the replies from `from` on hold the final result of a command that runs a
// while (a join): a framed "OK", "FAIL" or "ERROR" line.
bool HasFinalResult(std::string_view text, std::size_t from);

}  // namespace modules::esp8266
