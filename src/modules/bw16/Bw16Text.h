#pragma once

#include <string>
#include <string_view>

namespace modules::bw16 {

// Latin letters upper-cased; other bytes (Windows-1251 letters too) stay as they are.
inline std::string ToUpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return upper;
}

}  // namespace modules::bw16
