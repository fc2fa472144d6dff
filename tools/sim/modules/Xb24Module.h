#pragma once

// A Digi XBee Wi-Fi (XB24) module in transparent mode: every byte is data for the
// network and gets no answer, until "+++" framed by a guard time of silence brings it
// into command mode with "OK" CR. There it takes CR-terminated AT commands (a comma ends
// a command too, and the next one may leave out "AT"), answers CR-terminated without
// echo, and goes back to transparent mode on "ATCN" or after its command-mode time-out
// (10 s nominal) without a command.

#include <string>
#include <string_view>

#include "sim/ModuleEmulator.h"
#include "sim/modules/CommandTable.h"
#include "sim/modules/GuardedEscape.h"
#include "sim/modules/LineAssembler.h"

namespace sim {

class Xb24Module : public ModuleEmulator {
 public:
  explicit Xb24Module(Clock::time_point boot = Clock::now());

  std::string Receive(std::string_view bytes, Clock::time_point now) override;
  std::string Poll(Clock::time_point now) override;
  Clock::time_point NextDue() const override;

  bool in_command_mode() const { return command_mode_; }

  static Clock::duration CommandModeTimeout();

 private:
  void InitCommands();
  std::string Execute(std::string_view command, Clock::time_point now);
  void LeaveCommandMode(Clock::time_point now);

  CommandTable commands_;
  GuardedEscape escape_;
  LineAssembler lines_{"\r,"};
  bool command_mode_ = false;
  bool continued_ = false;  // the previous command ended with a comma
  bool leave_requested_ = false;
  Clock::time_point command_mode_until_ = Clock::time_point::max();
};

}  // namespace sim
