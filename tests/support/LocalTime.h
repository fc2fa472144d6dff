#pragma once

// A local wall-clock time on a fixed day (15 January 2026), whatever the machine's time
// zone: what the monitor's time stamps are checked against.

#include <time.h>

#include <chrono>

#include "monitor/MonitorLines.h"

namespace test {

inline monitor::WallClock::time_point LocalTime(int hour, int minute, int second, int ms) {
  tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 15;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return monitor::WallClock::from_time_t(mktime(&t)) + std::chrono::milliseconds(ms);
}

}  // namespace test
