#pragma once

// Reading the BW16's replies: the read values cut from the collected reply text, and the
// small judgements the page and the judging hooks make on reply texts.

#include <string_view>

#include "modules/bw16/Bw16Store.h"

namespace modules::bw16 {

// Fills the store from the replies of a read. `received` is the reply text as it came,
// `upper` the same bytes with the Latin letters upper-cased. Slots whose key is absent or
// whose line is refused stay as they are (PrepareRead empties them).
void ParseReplies(std::string_view received, std::string_view upper, ReadValueStore& store);

// True when some line of the replies reads "ERROR": the module refused a command. An echo
// of a sent line never reads so, whatever the values it carries.
bool HasErrorLine(std::string_view upper);

// The leading decimal digits of a text as a number; 0 when there are none.
long long LeadingNumber(std::string_view text);

// A MAC address worth showing: 17 characters, not all of them "0" or ":".
bool IsUsableMac(std::string_view text);

}  // namespace modules::bw16
