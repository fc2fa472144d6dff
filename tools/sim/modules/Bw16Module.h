#pragma once

// An Ai-Thinker BW16 (RTL8720DN) with the Ai-Thinker combo AT firmware. Replies are
// framed "\r\n+CMD:data\r\nOK\r\n"; a command it does not know is answered
// "Unknown cmd:" with the line. No echo.

#include <string>
#include <string_view>

#include "sim/ModuleEmulator.h"
#include "sim/modules/CommandTable.h"
#include "sim/modules/LineAssembler.h"

namespace sim {

class Bw16Module : public ModuleEmulator {
 public:
  Bw16Module();

  std::string Receive(std::string_view bytes, Clock::time_point now) override;

  static constexpr std::string_view kBleMac = "b4:e8:42:5a:10:c3";

 private:
  void InitCommands();
  std::string Execute(std::string_view line);

  CommandTable commands_;
  LineAssembler lines_;
};

}  // namespace sim
