#pragma once

// A Digi XBee Wi-Fi (XB24) module in transparent mode: every byte is data for the
// network and gets no answer, until "+++" framed by a guard time of silence brings it
// into command mode with "OK" CR. There it takes CR-terminated AT commands (a comma ends
// a command too, and the next one may leave out "AT"), answers CR-terminated without
// echo, and goes back to transparent mode on "ATCN" or after its command-mode time-out
// (10 s nominal) without a command.
//
// Its configuration follows the XBee Wi-Fi RF Module User Guide (S6B, 90002180) for the
// commands the configurator uses: a command alone queries (numbers in upper-case
// hexadecimal without leading zeros, addresses dotted, texts as stored), a command with
// a parameter sets and answers "OK" CR, "ERROR" CR for an unknown command, a read-only
// one given a parameter or a parameter out of range. "ATWR" saves the parameters,
// "ATAC" applies them (as "ATCN" does), "ATRE" restores the factory values.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include <string_view>

#include "sim/ModuleEmulator.h"
#include "sim/modules/GuardedEscape.h"
#include "sim/modules/LineAssembler.h"

namespace sim {

class Xb24Module : public ModuleEmulator {
 public:
  explicit Xb24Module(Clock::time_point boot = Clock::now());

  std::string Receive(std::string_view bytes, Clock::time_point now) override;
  bool StoreNothing(std::string_view line_prefix) override;
  std::string Poll(Clock::time_point now) override;
  Clock::time_point NextDue() const override;

  bool in_command_mode() const { return command_mode_; }

  static Clock::duration CommandModeTimeout();

  // Off: firmware without access-point mode, every "ATCE" is answered "ERROR".
  void set_access_point_supported(bool on) { access_point_supported_ = on; }

  // A parameter by its two letters ("ID", "PK", ...), from any thread: as a query would
  // answer it now (write-only ones too), as "ATWR" last saved it, as last applied.
  std::string Current(std::string_view name) const;
  std::string Saved(std::string_view name) const;
  std::string Applied(std::string_view name) const;

 private:
  using Parameters = std::map<std::string, std::string, std::less<>>;

  std::string Execute(std::string_view line, Clock::time_point now);
  std::string Command(std::string_view name, std::string_view parameter);
  void LeaveCommandMode(Clock::time_point now);

  GuardedEscape escape_;
  LineAssembler lines_{"\r,"};
  bool command_mode_ = false;
  bool continued_ = false;  // the previous command ended with a comma
  bool leave_requested_ = false;
  Clock::time_point command_mode_until_ = Clock::time_point::max();
  std::atomic<bool> access_point_supported_{true};

  std::vector<std::string> ignored_;  // upper case: lines answered OK that change nothing
  mutable std::mutex mutex_;  // guards the three parameter sets
  Parameters current_;
  Parameters saved_;
  Parameters applied_;
};

}  // namespace sim
