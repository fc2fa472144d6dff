#pragma once

// A u-blox NINA-W module with u-connectXpress, following the forms of the vendor's
// u-connectXpress AT commands manual (UBX-14044127): configured as the terminals use it,
// it starts in data mode (start mode 1), where every byte is data and gets no answer, and
// "+++" framed by a guard time of silence brings it to command mode with "\r\nOK\r\n".
// In command mode echo is on until "ATE0", information lines come as "\r\n+UWSC:0,2,"x"\r\n"
// and results as "\r\nOK\r\n" or "\r\nERROR\r\n", and "ATO1" returns to data mode.
//
// It keeps a configuration: writes change the running one, "AT&W" stores it, and
// "AT+CPWROFF" restarts from the stored one (in command mode with "+STARTUP", or in data
// mode, as the stored start mode says). "AT+UFACTORY" makes the stored one the factory's.
// A station or access-point parameter can only be set while that interface is
// deactivated ("AT+UWSCA=0,4", "AT+UWAPCA=0,4").
//
// Tests reach it from their own thread while the simulator's thread talks to it.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ModuleEmulator.h"
#include "sim/modules/CommandTable.h"
#include "sim/modules/GuardedEscape.h"
#include "sim/modules/LineAssembler.h"
#include "sim/modules/NinaWConfiguration.h"

namespace sim {

class NinaWModule : public ModuleEmulator {
 public:
  explicit NinaWModule(Clock::time_point boot = Clock::now(),
                       NinaWConfiguration configuration = NinaWConfiguration::InTerminal());

  std::string Receive(std::string_view bytes, Clock::time_point now) override;
  bool StoreNothing(std::string_view line_prefix) override;
  std::string Poll(Clock::time_point now) override;
  Clock::time_point NextDue() const override;

  // --- for tests, from any thread ---
  bool in_command_mode() const;
  NinaWConfiguration running() const;
  NinaWConfiguration stored() const;
  // Command lines received in command mode, in order.
  std::vector<std::string> lines() const;
  // Lines beginning with `prefix` (any letter case) are answered "ERROR".
  void RefuseLinesStartingWith(std::string prefix);
  // After `lines` more command lines the module answers nothing at all.
  void FallSilentAfter(int lines);

 private:
  using Args = std::vector<std::string>;

  void InitCommands();
  std::string Execute(std::string_view line, Clock::time_point now);
  void Restart();

  // Handlers of the configuration commands.
  std::string StationConfig(std::string_view argument);
  std::string AccessPointConfig(std::string_view argument);
  std::string StationAction(std::string_view argument);
  std::string AccessPointAction(std::string_view argument);
  std::string Server(std::string_view argument);
  std::string DataConfig(std::string_view argument);
  std::string NetworkStatus(std::string_view argument);
  std::string WifiStatus(std::string_view argument);
  bool StationConnected() const;

  mutable std::mutex mutex_;
  CommandTable commands_;
  GuardedEscape escape_;
  LineAssembler lines_;
  NinaWConfiguration running_;
  NinaWConfiguration stored_;
  bool command_mode_ = false;
  bool data_mode_requested_ = false;
  bool station_up_ = false;
  bool access_point_up_ = false;
  Clock::time_point now_{};  // of the bytes being answered
  Clock::time_point restart_at_ = Clock::time_point::max();
  std::string startup_text_;
  std::vector<std::string> received_lines_;
  std::vector<std::string> refused_prefixes_;
  int lines_until_silent_ = -1;
};

}  // namespace sim
