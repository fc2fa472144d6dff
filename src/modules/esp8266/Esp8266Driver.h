#pragma once

// The ESP8266 family's AT dialogue (Espressif AT 1.x, with the stored "_DEF" and current
// "_CUR" forms of its configuration commands). A read sends its whole command list with
// fixed pauses and parses everything collected afterwards; a write stores the page in the
// module's "_DEF" settings and restarts it; a reset restores the factory settings.

#include <string>
#include <string_view>
#include <vector>

#include "modules/esp8266/Esp8266Store.h"
#include "wifi/ModuleDriver.h"
#include "wifi/WiFiThread.h"

namespace modules::esp8266 {

class Esp8266Driver : public wifi::ModuleDriver {
 public:
  Esp8266Driver() = default;

#include "modules/DriverHooks.inc"

  // The stores; the page reads and fills them only while no dialogue runs.
  ReadStore& read_values() { return read_; }
  const ReadStore& read_values() const { return read_; }
  WriteStore& write_values() { return write_; }
  const WriteStore& write_values() const { return write_; }

  // The lines a write sends for the write store as it stands, line ends included.
  std::vector<std::string> WriteLines() const;

 private:
  using Flag = wifi::WiFiThreadType::Flag;

  ReadStore read_;
  WriteStore write_;
};

}  // namespace modules::esp8266
