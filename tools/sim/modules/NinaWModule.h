#pragma once

// A u-blox NINA-W module with u-connectXpress, configured as the terminals use it: it
// starts in data mode (start mode 1), where every byte is data and gets no answer, and
// "+++" framed by a guard time of silence brings it to command mode with "\r\nOK\r\n".
// In command mode echo is on until "ATE0", results are framed "\r\nOK\r\n" and
// "\r\nERROR\r\n", and "ATO1" returns to data mode.

#include <string>
#include <string_view>

#include "sim/ModuleEmulator.h"
#include "sim/modules/CommandTable.h"
#include "sim/modules/GuardedEscape.h"
#include "sim/modules/LineAssembler.h"

namespace sim {

class NinaWModule : public ModuleEmulator {
 public:
  explicit NinaWModule(Clock::time_point boot = Clock::now());

  std::string Receive(std::string_view bytes, Clock::time_point now) override;
  std::string Poll(Clock::time_point now) override;
  Clock::time_point NextDue() const override;

  bool in_command_mode() const { return command_mode_; }

 private:
  void InitCommands();
  std::string Execute(std::string_view line);

  CommandTable commands_;
  GuardedEscape escape_;
  LineAssembler lines_;
  bool command_mode_ = false;
  bool echo_ = true;
  bool data_mode_requested_ = false;
};

}  // namespace sim
