#pragma once

// The settings of a window that works on one test port by its number: no auto-detection,
// no USB-only list, no crane mode.

#include <cstdint>

#include "app/Settings.h"

namespace test {

inline app::TProgramSettings LineSettings(std::int32_t port, std::int32_t baud_rate, std::int32_t address,
                                          bool direct) {
  app::TProgramSettings s;
  s.ComPortNumber = port;
  s.ComPortBaudRate = baud_rate;
  s.USBPortsAutoDetection = 0;
  s.USBPortsOnly = 0;
  s.KR_210_30WIFI_Only = 0;
  s.TerminalNetAddress = address;
  s.WIFI_ModuleDirectHandling = direct ? 1 : 0;
  return s;
}

}  // namespace test
