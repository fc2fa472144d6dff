/*
 * Tracks how far sleeps overran and gives that time back by shortening later pauses.
 */
#include "modules/bw16/Bw16Pacing.h"

#include <algorithm>
#include <cmath>

#include "ui/Timing.h"

namespace modules::bw16 {

int Pacer::Shorten(int nominal_ms) {
  // With 250.7 ms of debt, Shorten(200) cuts 200, returns 0 and leaves 50.7.
  const int cut = std::min(nominal_ms, static_cast<int>(std::floor(debt_ms_)));
  debt_ms_ -= cut;
  return nominal_ms - cut;
}

void Pacer::Took(int asked_ms, int times, Duration took) {
  const auto expected =
      asked_ms == 0 ? Duration::zero() : Duration(ui::timing::scaled_ms(asked_ms)) * times;
  if (took <= expected) return;
  const double late_ms = std::chrono::duration<double, std::milli>(took - expected).count();
  debt_ms_ += late_ms * ui::timing::speedup();
}

}  // namespace modules::bw16
