/*
 * Sets up the SPWF01 form of the shared SPWF emulator: its OK, variable and network reply forms,
 * its "ERROR:" error texts, its identity and status variables, and its power-on banner. The
 * commands that only this generation has are registered after the shared ones.
 */
#include "sim/modules/Spwf01Module.h"

namespace sim {

namespace {

// Gives "\r\nERROR: <text>\r\n", for example "\r\nERROR: Command not found\r\n".
std::string Error(std::string_view text) { return "\r\nERROR: " + std::string(text) + "\r\n"; }

// Merged into the factory network variables; a key already present among them keeps its factory
// value.
SpwfModule::Variables Identity() {
  return {
      {"nv_manuf", "ST"},
      {"nv_model", "SPWF01SA.11"},
      {"nv_serial", "1514A0023"},
      {"nv_wifi_macaddr", std::string(Spwf01Module::kMacAddress)},
      {"localecho1", "0"},
      {"ip_hostname", "iwm-B7-C8-9A"},
  };
}

// Reaches the line only when `boot_banner` is set.
std::string Banner() {
  return "+WIND:1:Poweron (140918-c9a9e51-SPWF01S)\r\n"
         "+WIND:13:ST SPWF01SA1 IWM: Copyright (c) 2012-2014 STMicroelectronics, Inc. All "
         "Rights Reserved.\r\n"
         "+WIND:3:Watchdog Running\r\n"
         "+WIND:0:Console active\r\n"
         "+WIND:32:WiFi Hardware Started\r\n";
}

}  // namespace

Spwf01Module::Spwf01Module(bool boot_banner, Clock::time_point boot)
    : SpwfModule({"\r\nOK\r\n", "#  ", " = ", "#  Network", Error("Invalid argument"),
                  Error("Invalid argument"), Error("Command not found")},
                 {Identity(), "ST_SPWF01",
                  {{"build", "140918-c9a9e51"},
                   {"fw_version", "3.5.3"},
                   {"reset_reason", "Power on"}},
                  Banner()},
                 boot_banner, boot) {
  // Runs after the base constructor has registered the shared commands.
  InitCommands();
}

void Spwf01Module::InitCommands() {
  commands().Add("AT&W", [this](std::string_view) {
    Save();
    return Answer({Ok()});
  });
  commands().Add("AT&F", [this](std::string_view) {
    // Unlike SPWF04's "AT+S.FCFG", this also saves the factory values.
    RestoreFactoryAndSave();
    return Answer({Ok()});
  });
  // Both forms restart; the answer is whatever Restart returns.
  commands().Add("AT+CFUN=0", [this](std::string_view) { return Restart(); });
  commands().Add("AT+CFUN=1", [this](std::string_view) { return Restart(); });
  commands().Add("AT+S.", [this](std::string_view) {
    EnterDataMode();
    return Answer({Ok()});
  });
}

}  // namespace sim
