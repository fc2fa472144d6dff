#pragma once

// The SPWF replies as text: the read values cut from the collected replies, the verdicts
// on a write and a reset, the write lines, and a dialogue line with its pass phrase hidden.
// Texts are Windows-1251 bytes, as on the wire.

#include <array>
#include <string>
#include <string_view>

#include "modules/spwf/SpwfTables.h"

namespace modules::spwf {

using ReadValues = std::array<std::string, kReadCount>;

// Every read value found in the collected replies (`replies` as received, `upper` the same
// text with its Latin letters upper-cased). A key or value not found gives the empty text.
ReadValues ParseReadValues(std::string_view replies, std::string_view upper);

// A write fails on any line beginning with "ERROR" (SPWF01) or on an SPWF04
// "AT-S.ERROR:<code>" other than the radio being already on or off (17, 18); otherwise it
// succeeds when an "OK" came. `upper`: the replies upper-cased.
bool WriteRepliesSucceeded(std::string_view upper);
// A reset succeeds when an "OK" and no "ERROR" came.
bool ResetRepliesSucceeded(std::string_view upper);

// The write line of an entry: the prefix upper-cased, the variable as it is, a comma when
// both the variable and the value are there, the value, CR LF.
std::string WriteLine(const WriteCommand& command, std::string_view value);

// The line with the pass phrase that follows "wifi_wpa_psk_text" (and its "," or "=")
// replaced by as many asterisks.
std::string MaskPassPhrase(std::string_view line);

}  // namespace modules::spwf
