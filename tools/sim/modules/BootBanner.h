#pragma once

// What a module prints once after power-on. Only a module that sits directly on the line
// is heard booting; behind a terminal it booted long before the first pass-through and
// the terminal swallowed the banner, so there the banner is off.

#include <string>

#include "sim/ModuleEmulator.h"

namespace sim {

class BootBanner {
 public:
  using Clock = ModuleEmulator::Clock;

  // An empty text: nothing is printed.
  BootBanner(std::string text, Clock::time_point boot)
      : text_(std::move(text)), boot_(boot), done_(text_.empty()) {}

  // The banner, the first time the module is polled after boot; empty otherwise.
  std::string Poll(Clock::time_point now) {
    if (done_ || now < boot_) return {};
    done_ = true;
    return text_;
  }
  Clock::time_point Due() const { return done_ ? Clock::time_point::max() : boot_; }

 private:
  std::string text_;
  Clock::time_point boot_;
  bool done_;
};

}  // namespace sim
