#include "sim/modules/Spwf04Module.h"

namespace sim {

namespace {
constexpr std::string_view kOk = "AT-S.OK\r\n";
constexpr std::string_view kEscape = "at+s.";

std::string Error(int code, std::string_view text) {
  return "AT-S.ERROR:" + std::to_string(code) + ":" + std::string(text) + "\r\n";
}

std::string Banner(bool on) {
  if (!on) return {};
  return "+WIND:1:Poweron:170216-fd39c59-SPWF04S\r\n"
         "+WIND:13:Copyright (c) 2012-2017 STMicroelectronics, Inc. All rights "
         "Reserved:SPWF04SC\r\n"
         "+WIND:0:Console active\r\n"
         "+WIND:3:Watchdog Running:20\r\n"
         "+WIND:32:WiFi Hardware Started\r\n";
}
}  // namespace

Spwf04Module::Spwf04Module(bool boot_banner, Clock::time_point boot)
    : banner_(Banner(boot_banner), boot) {
  variables_["nv_wifi_macaddr"] = std::string(kMacAddress);
  variables_["console_echo"] = "0";
  InitCommands();
}

void Spwf04Module::InitCommands() {
  commands_.Add("AT", [](std::string_view) { return std::string(kOk); });
  commands_.AddPrefix("AT+S.GCFG=", [this](std::string_view name) {
    const auto it = variables_.find(std::string(name));
    if (it == variables_.end()) return Error(2, "Invalid parameter");
    return "AT-S.Var:" + it->first + "=" + it->second + "\r\n" + std::string(kOk);
  });
}

std::string Spwf04Module::Receive(std::string_view bytes, Clock::time_point) {
  std::string answer;
  for (const char ch : bytes) {
    lines_.Feed(std::string_view(&ch, 1),
                [&](std::string_view line, char) { answer += Execute(line); });
    if (lines_.pending() == kEscape) lines_.Clear();
  }
  return answer;
}

std::string Spwf04Module::Execute(std::string_view line) {
  if (line.empty()) return {};
  const auto answer = commands_.Answer(line);
  return answer ? *answer : Error(1, "Command not found");
}

std::string Spwf04Module::Poll(Clock::time_point now) { return banner_.Poll(now); }

Spwf04Module::Clock::time_point Spwf04Module::NextDue() const { return banner_.Due(); }

}  // namespace sim
