#include "sim/modules/Spwf01Module.h"

namespace sim {

namespace {
constexpr std::string_view kOk = "\r\nOK\r\n";
constexpr std::string_view kEscape = "at+s.";

std::string Error(std::string_view text) { return "\r\nERROR: " + std::string(text) + "\r\n"; }

std::string Banner(bool on) {
  if (!on) return {};
  return "+WIND:1:Poweron (140918-c9a9e51-SPWF01S)\r\n"
         "+WIND:13:ST SPWF01SA1 IWM: Copyright (c) 2012-2014 STMicroelectronics, Inc. All "
         "Rights Reserved.\r\n"
         "+WIND:3:Watchdog Running\r\n"
         "+WIND:0:Console active\r\n"
         "+WIND:32:WiFi Hardware Started\r\n";
}
}  // namespace

Spwf01Module::Spwf01Module(bool boot_banner, Clock::time_point boot)
    : banner_(Banner(boot_banner), boot) {
  variables_["nv_wifi_macaddr"] = std::string(kMacAddress);
  variables_["localecho1"] = "0";
  InitCommands();
}

void Spwf01Module::InitCommands() {
  commands_.Add("AT", [](std::string_view) { return std::string(kOk); });
  commands_.AddPrefix("AT+S.GCFG=", [this](std::string_view name) {
    const auto it = variables_.find(std::string(name));
    if (it == variables_.end()) return Error("Invalid argument");
    return "#  " + it->first + " = " + it->second + "\r\n" + std::string(kOk);
  });
}

std::string Spwf01Module::Receive(std::string_view bytes, Clock::time_point) {
  std::string answer;
  // Byte by byte, so that the escape is caught however the bytes are split.
  for (const char ch : bytes) {
    lines_.Feed(std::string_view(&ch, 1),
                [&](std::string_view line, char) { answer += Execute(line); });
    if (lines_.pending() == kEscape) lines_.Clear();
  }
  return answer;
}

std::string Spwf01Module::Execute(std::string_view line) {
  if (line.empty()) return {};
  const auto answer = commands_.Answer(line);
  return answer ? *answer : Error("Command not found");
}

std::string Spwf01Module::Poll(Clock::time_point now) { return banner_.Poll(now); }

Spwf01Module::Clock::time_point Spwf01Module::NextDue() const { return banner_.Due(); }

}  // namespace sim
