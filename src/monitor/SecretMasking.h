#pragma once

// Pass phrases never reach the screen in clear: every line of the dialogue goes through the
// detected family's masker before the monitor or the exchange log shows it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace monitor {

// A line without its line end -> the line as it may be shown; nothing while no family is
// known (the text is then shown as it is).
using Masker = std::function<std::optional<std::string>(std::string_view line)>;

// Masks each line of a text, keeping its line ends where they were.
std::string MaskLines(std::string_view text, const Masker& masker);

// Received bytes come in pieces, one byte at a time as often as not. While a family is
// known, a line is held back until it is complete, so that a pass phrase is masked
// whole; without one, bytes pass at once.
class ReceivedLines {
 public:
  // What may be shown now of these bytes.
  std::string Take(std::string_view bytes, const Masker& masker);
  // The unfinished line, masked as it stands.
  std::string Flush(const Masker& masker);
  // True while bytes are held back.
  bool holding() const { return !pending_.empty(); }

 private:
  std::string pending_;
};

}  // namespace monitor
