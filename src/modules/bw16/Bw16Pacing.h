#pragma once

// Keeps a dialogue's lines on their nominal schedule. Every pause of the dialogue is
// taken by sleeping, and every sleep may end late; on a busy machine the delays add up
// across a dozen pauses, and an access-point write, 14 s of pauses against a 15 s budget,
// would end after its budget. The pacer measures how much each pause overran and takes
// that off the next ones, so the lines stay where the pauses put them.

#include <chrono>

namespace modules::bw16 {

class Pacer {
 public:
  using Duration = std::chrono::steady_clock::duration;

  // The nominal pause (ms) to ask for before a step due `nominal_ms` after the previous
  // one: shorter by what earlier pauses overran, never negative.
  int Shorten(int nominal_ms);
  // A pause of `asked_ms` nominal, taken `times` times, took `took` of real time.
  void Took(int asked_ms, int times, Duration took);

  // Overrun not yet made up, in nominal milliseconds.
  double debt_ms() const { return debt_ms_; }

 private:
  double debt_ms_ = 0;
};

}  // namespace modules::bw16
