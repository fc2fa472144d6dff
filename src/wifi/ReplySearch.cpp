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

namespace {
constexpr std::string_view kSpwfReplyEnds[] = {"S.O", "S.ER", "OK"};

// Where the searches for the next reply end begin: just past the reply end at the mark,
// so that the "OK" inside an "AT-S.OK" already used cannot end another wait.
std::size_t PastReplyEnd(std::span<const std::uint8_t> buffer, int last_mark) {
  if (last_mark < 0) return 0;
  const auto at = static_cast<std::size_t>(last_mark);
  for (const std::string_view key : kSpwfReplyEnds) {
    if (FindText(buffer, key, at) == last_mark) return at + key.size();
  }
  return at + 1;
}
}  // namespace

int FindSpwfReplyEnd(std::span<const std::uint8_t> buffer, int last_mark) {
  // Each reply end is used once: the searches look only after the last one used.
  const std::size_t from = PastReplyEnd(buffer, last_mark);
  for (const std::string_view key : kSpwfReplyEnds) {
    const int at = FindText(buffer, key, from);
    if (at >= 0) return at;
  }
  return -1;
}

}  // namespace wifi
