#pragma once

// The Qt event loop run until a condition holds, for the benchmarks that measure the window's
// own loop.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <chrono>
#include <functional>

namespace bench {

// Runs the event loop until `done` or the timeout; false on the timeout.
inline bool RunQtLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const QDeadlineTimer deadline(timeout.count());
  QTimer wake_up;  // so that a loop with nothing to do still looks at the clock
  wake_up.start(100);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace bench
