#pragma once

#include <chrono>

namespace ui::timing {

// Every duration of the program (the 100 ms tick, pauses, waits, time-outs) is read
// through here, so that a test can run the whole program faster by one factor.
// The shipped program runs at factor 1.
void set_speedup(int factor);
int speedup();

// A nominal duration as it is to be waited for now. A non-zero duration never
// becomes zero, so "wait a little" stays different from "just yield".
std::chrono::milliseconds scaled(std::chrono::milliseconds nominal);
inline std::chrono::milliseconds scaled_ms(long long nominal_ms) {
  return scaled(std::chrono::milliseconds(nominal_ms));
}

}  // namespace ui::timing
