/*
 * Holds one process-wide speed-up factor, kept at least 1, and divides nominal durations by it for
 * every wait.
 */
#include "ui/Timing.h"

#include <algorithm>
#include <atomic>

namespace ui::timing {

namespace {
std::atomic<int> factor{1};
}

void set_speedup(int f) { factor.store(std::max(1, f)); }

int speedup() { return factor.load(); }

std::chrono::milliseconds scaled(std::chrono::milliseconds nominal) {
  if (nominal.count() <= 0) return nominal;
  // For example, 100 ms at factor 8 gives 12 ms, and 5 ms at factor 10 gives 1 ms, not 0.
  return std::max(std::chrono::milliseconds(1), nominal / factor.load());
}

}  // namespace ui::timing
