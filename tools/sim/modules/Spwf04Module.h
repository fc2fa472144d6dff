#pragma once

// An ST SPWF04 module in command mode. Every line it sends begins "AT-S.":
// "AT-S.Var:name=value" for a variable, then "AT-S.OK"; "AT-S.ERROR:<code>:<text>" for a
// refused command. "+WIND:<n>:<text>" indications come by themselves, the power-on ones
// first. As with the SPWF01, "at+s." in command mode is taken in without an answer.

#include <map>
#include <string>
#include <string_view>

#include "sim/ModuleEmulator.h"
#include "sim/modules/BootBanner.h"
#include "sim/modules/CommandTable.h"
#include "sim/modules/LineAssembler.h"

namespace sim {

class Spwf04Module : public ModuleEmulator {
 public:
  // `boot_banner`: the power-on indications reach the line (a module wired directly).
  explicit Spwf04Module(bool boot_banner = false, Clock::time_point boot = Clock::now());

  std::string Receive(std::string_view bytes, Clock::time_point now) override;
  std::string Poll(Clock::time_point now) override;
  Clock::time_point NextDue() const override;

  static constexpr std::string_view kMacAddress = "00:80:E1:B8:01:2F";

 private:
  void InitCommands();
  std::string Execute(std::string_view line);

  CommandTable commands_;
  LineAssembler lines_;
  BootBanner banner_;
  std::map<std::string, std::string> variables_;
};

}  // namespace sim
