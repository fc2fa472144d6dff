#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace gui_test {

// Lets the event loop run until the condition holds. The time-out only bounds a failing
// test; nothing is measured.
inline bool processUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    QCoreApplication::processEvents();
    if (condition()) return true;
    if (clock.elapsed() > timeoutMs) return false;
    QThread::msleep(1);
  }
}

}  // namespace gui_test
