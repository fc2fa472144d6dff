#include "wifi/ReplySearch.h"

#include <algorithm>

namespace wifi {

std::size_t TextLength(std::span<const std::uint8_t> buffer) {
  const auto zero = std::find(buffer.begin(), buffer.end(), std::uint8_t{0});
  return static_cast<std::size_t>(zero - buffer.begin());
}

int FindText(std::span<const std::uint8_t> buffer, std::string_view pattern,
             std::size_t from) {
  const std::string_view text(reinterpret_cast<const char*>(buffer.data()),
                              TextLength(buffer));
  if (pattern.empty()) return -1;
  const auto at = text.find(pattern, from);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

void UpperCaseAscii(std::span<std::uint8_t> bytes) {
  for (auto& byte : bytes) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<std::uint8_t>(byte - 'a' + 'A');
  }
}

int FindSpwfReplyEnd(std::span<const std::uint8_t> buffer, int last_mark) {
  // Every search starts at the beginning of the buffer.
  const std::size_t from = 0;
  for (const std::string_view key : {"S.O", "S.ER", "OK"}) {
    const int at = FindText(buffer, key, from);
    if (at >= 0 && at != last_mark) return at;
  }
  return -1;
}

}  // namespace wifi
