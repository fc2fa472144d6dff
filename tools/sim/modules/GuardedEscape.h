#pragma once

// The "+++" escape as modules with a transparent data mode recognise it: silence for the
// guard time, three '+', and silence for the guard time again. Any byte in the second
// silence makes the three '+' plain data. The guard time is 1 s nominal, scaled with the
// program's timing so that sped-up tests keep the same proportions.

#include <chrono>
#include <string_view>

#include "sim/ModuleEmulator.h"

namespace sim {

class GuardedEscape {
 public:
  using Clock = ModuleEmulator::Clock;

  // The line has been silent since `silent_since`.
  explicit GuardedEscape(Clock::time_point silent_since) : last_byte_(silent_since) {}

  // Bytes received at `now` (data or escape characters).
  void Feed(std::string_view bytes, Clock::time_point now);
  // True once, when the guard time after a complete "+++" has passed in silence.
  bool Completed(Clock::time_point now);
  // When Completed will turn true; max() while no escape is pending.
  Clock::time_point Due() const;
  // Starts over, with the line silent since `now`.
  void Restart(Clock::time_point now);

  static Clock::duration GuardTime();

 private:
  Clock::time_point last_byte_;
  int pluses_ = 0;
  Clock::time_point complete_at_ = Clock::time_point::max();
};

}  // namespace sim
