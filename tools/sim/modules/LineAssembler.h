#pragma once

// Gathers received bytes into command lines the way an AT interpreter does: a line ends
// at CR (or another terminator the family accepts) and an LF is dropped, so "CR LF"
// ends a line once.

#include <string>
#include <string_view>

namespace sim {

class LineAssembler {
 public:
  explicit LineAssembler(std::string_view terminators = "\r") : terminators_(terminators) {}

  // Feeds bytes; calls on_line(line, terminator) for every completed line.
  template <typename OnLine>
  void Feed(std::string_view bytes, OnLine&& on_line) {
    for (const char ch : bytes) {
      if (ch == '\n') continue;
      if (terminators_.find(ch) != std::string_view::npos) {
        std::string line;
        line.swap(pending_);
        on_line(std::string_view(line), ch);
      } else {
        pending_ += ch;
      }
    }
  }

  // The line still being typed.
  const std::string& pending() const { return pending_; }
  void Clear() { pending_.clear(); }

 private:
  std::string_view terminators_;
  std::string pending_;
};

}  // namespace sim
