#pragma once

// An ST SPWF01 module in command mode (local echo off, its factory setting). Variables
// are read with "AT+S.GCFG=name" and answered "#  name = value" then "\r\nOK\r\n";
// errors are "\r\nERROR: <text>\r\n"; "+WIND:<n>:<text>" indications come by themselves,
// the power-on ones first. "at+s." is the escape from data mode: in command mode it is
// taken in and gets no answer at all.

#include <map>
#include <string>
#include <string_view>

#include "sim/ModuleEmulator.h"
#include "sim/modules/BootBanner.h"
#include "sim/modules/CommandTable.h"
#include "sim/modules/LineAssembler.h"

namespace sim {

class Spwf01Module : public ModuleEmulator {
 public:
  // `boot_banner`: the power-on indications reach the line (a module wired directly).
  explicit Spwf01Module(bool boot_banner = false, Clock::time_point boot = Clock::now());

  std::string Receive(std::string_view bytes, Clock::time_point now) override;
  std::string Poll(Clock::time_point now) override;
  Clock::time_point NextDue() const override;

  static constexpr std::string_view kMacAddress = "00:80:E1:B7:C8:9A";

 private:
  void InitCommands();
  std::string Execute(std::string_view line);

  CommandTable commands_;
  LineAssembler lines_;
  BootBanner banner_;
  std::map<std::string, std::string> variables_;
};

}  // namespace sim
