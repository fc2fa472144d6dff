/*
 * Applies a Masker one line at a time and holds back partial received lines. MaskLines cuts at
 * each CR or LF, masks the piece between them and copies each line end back unchanged.
 * ReceivedLines::Take buffers the bytes and, once a family is known, releases them only up to the
 * last line end. Flush releases whatever remains.
 */
#include "monitor/SecretMasking.h"

#include <utility>

namespace monitor {

namespace {

bool IsLineEnd(char ch) { return ch == '\r' || ch == '\n'; }

std::string MaskLine(std::string_view line, const Masker& masker) {
  // When the masker gives nothing, the line is shown as it stands.
  if (!masker || line.empty()) return std::string(line);
  auto masked = masker(line);
  return masked ? std::move(*masked) : std::string(line);
}

}  // namespace

std::string MaskLines(std::string_view text, const Masker& masker) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  // The loop runs up to the size, so a last piece with no line end is masked as well. With CR LF
  // the empty piece between the two passes through unmasked.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !IsLineEnd(text[i])) continue;
    out += MaskLine(text.substr(start, i - start), masker);
    if (i < text.size()) out += text[i];
    start = i + 1;
  }
  return out;
}

std::string ReceivedLines::Take(std::string_view bytes, const Masker& masker) {
  pending_.append(bytes);
  // An empty line is passed in as a probe: if the masker gives nothing for it, no family is known.
  if (!masker || !masker(std::string_view())) {
    // No family known: nothing to mask, nothing to hold back.
    return std::exchange(pending_, {});
  }
  // With "ATPK x\r\nAT" pending, "ATPK x\r\n" is masked and released, and "AT" waits for its line
  // end.
  const auto last_end = pending_.find_last_of("\r\n");
  if (last_end == std::string::npos) return {};
  std::string complete = pending_.substr(0, last_end + 1);
  pending_.erase(0, last_end + 1);
  return MaskLines(complete, masker);
}

std::string ReceivedLines::Flush(const Masker& masker) {
  return MaskLine(std::exchange(pending_, {}), masker);
}

}  // namespace monitor
