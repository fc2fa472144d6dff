#include "serial/PortLists.h"

#include <algorithm>
#include <cstdlib>

namespace serial {

std::string DigitsOnly(std::string_view text) {
  std::string out;
  bool sign_seen = false;
  bool digit_seen = false;
  for (const char ch : text) {
    if (ch >= '0' && ch <= '9') {
      out += ch;
      digit_seen = true;
    } else if ((ch == '+' || ch == '-') && !(sign_seen && digit_seen)) {
      out += ch;
      sign_seen = true;
    }
  }
  if (out.empty()) return "0";
  if (!digit_seen) out += '0';
  return out;
}

std::uint32_t PortNumberOf(std::string_view text) {
  const std::string digits = DigitsOnly(text);
  // Only the leading sign and digits count, as a text-to-number conversion reads them.
  std::size_t i = 0;
  while (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) ++i;
  if (i > 1) return 0;  // two signs: not a number
  std::uint64_t value = 0;
  for (; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') return 0;  // a sign after digits: not a number
    value = value * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    if (value > 0x7FFFFFFF) return 0;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace serial
