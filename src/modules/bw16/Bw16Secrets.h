#pragma once

#include <string>
#include <string_view>

namespace modules::bw16 {

// A dialogue line with the pass phrases it carries replaced by asterisks: the second
// argument of "AT+WAP=" and "AT+WJAP=" as sent (or echoed), the second field of a "+WAP:"
// reply and the third of a "+WJAP:" reply.
std::string MaskPassPhrases(std::string_view line);

}  // namespace modules::bw16
