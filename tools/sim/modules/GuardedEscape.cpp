/*
 * Counts pluses as bytes arrive. Feed accepts a run of '+' only when it starts after a guard time
 * of silence, and at the third one it sets complete_at_ one guard time later. Completed reports
 * true, and resets, once that time has passed without a further byte; Due tells the caller when to
 * check.
 */
#include "sim/modules/GuardedEscape.h"

#include "ui/Timing.h"

namespace sim {

using namespace std::chrono_literals;

GuardedEscape::Clock::duration GuardedEscape::GuardTime() { return ui::timing::scaled(1000ms); }

void GuardedEscape::Feed(std::string_view bytes, Clock::time_point now) {
  for (const char ch : bytes) {
    // Every byte of one Feed shares `now`, so only the first byte of a chunk can follow silence.
    const bool silent_before = now - last_byte_ >= GuardTime();
    // Any byte after the third '+', another '+' included, cancels the escape without starting a
    // new count.
    if (pluses_ == 3) {
      // A byte inside the trailing guard time: the escape was data after all.
      pluses_ = 0;
      complete_at_ = Clock::time_point::max();
    } else if (ch == '+' && (pluses_ > 0 || silent_before)) {
      if (++pluses_ == 3) complete_at_ = now + GuardTime();
    } else {
      pluses_ = 0;
    }
    last_byte_ = now;
  }
}

bool GuardedEscape::Completed(Clock::time_point now) {
  if (pluses_ != 3 || now < complete_at_) return false;
  // Resetting here makes the result true only once per escape.
  Restart(now);
  return true;
}

GuardedEscape::Clock::time_point GuardedEscape::Due() const {
  return pluses_ == 3 ? complete_at_ : Clock::time_point::max();
}

void GuardedEscape::Restart(Clock::time_point now) {
  pluses_ = 0;
  complete_at_ = Clock::time_point::max();
  last_byte_ = now;
}

}  // namespace sim
