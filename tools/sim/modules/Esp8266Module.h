#pragma once

// An ESP8266 with Espressif's AT firmware 1.x (commands with _CUR/_DEF). Echo is on after
// every boot: a line comes back as itself, its CR, then CR LF, before the reply. Results
// are "\r\nOK\r\n" and "\r\nERROR\r\n"; a query answers its "+CMD:value" line first.
// Outside transparent transmission "+++" means nothing and gets no answer.

#include <string>
#include <string_view>

#include "sim/ModuleEmulator.h"
#include "sim/modules/CommandTable.h"
#include "sim/modules/LineAssembler.h"

namespace sim {

class Esp8266Module : public ModuleEmulator {
 public:
  Esp8266Module();

  std::string Receive(std::string_view bytes, Clock::time_point now) override;

  bool echo() const { return echo_; }

 private:
  void InitCommands();
  std::string Execute(std::string_view line);

  CommandTable commands_;
  LineAssembler lines_;
  bool echo_ = true;
  int wifi_mode_ = 1;  // 1 station, 2 access point, 3 both
};

}  // namespace sim
