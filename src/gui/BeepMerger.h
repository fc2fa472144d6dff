#pragma once

#include <chrono>

namespace gui {

// A bell cannot sound faster than it rings: beeps closer together than the gap are heard
// as one. The model still asks for every beep; only what reaches the speaker is merged.
class BeepMerger {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kGap{50};

  // True when a beep asked for at `now` is to sound.
  bool soundNow(Clock::time_point now) {
    if (sounded_ && now - last_ < kGap) return false;
    sounded_ = true;
    last_ = now;
    return true;
  }

 private:
  bool sounded_ = false;
  Clock::time_point last_{};
};

}  // namespace gui
