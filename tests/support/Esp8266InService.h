#pragma once

// An ESP8266 in service, as the tests of its read, write and backups start it: both sides
// on, joined to a network, a static station address.

#include "sim/modules/Esp8266Module.h"

namespace test {

inline sim::Esp8266Module::Config Esp8266InService() {
  sim::Esp8266Module::Config c = sim::Esp8266Module::FactoryConfig();
  c.mode = 3;
  c.join_ssid = "\xD1\xEA\xEB\xE0\xE4-2";  // "Склад-2": the module holds Windows-1251
  c.join_pass_phrase = "warehouse-key";
  c.soft_ap = {"KR-210", "terminal-key", 11, 3, 4, 0};
  c.dhcp = 1;
  c.station = {"10.1.2.30", "10.1.2.1", "255.255.255.0"};
  return c;
}

}  // namespace test
