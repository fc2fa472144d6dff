/*
 * Sets up the SPWF04 form of the shared SPWF emulator: "AT-S."-prefixed replies, numbered error
 * texts, its identity and status variables, and its power-on banner. Its own commands save,
 * restore the factory values, reset, and switch the radio, whose state only radio_on_ tracks.
 */
#include "sim/modules/Spwf04Module.h"

namespace sim {

namespace {

// Example: Error(1, "Command not found") gives "AT-S.ERROR:1:Command not found\r\n".
std::string Error(int code, std::string_view text) {
  return "AT-S.ERROR:" + std::to_string(code) + ":" + std::string(text) + "\r\n";
}

SpwfModule::Variables Identity() {
  return {
      {"nv_manuf", "ST"},
      {"nv_model", "SPWF04SA"},
      {"nv_serial", "2117B0042"},
      {"nv_wifi_macaddr", std::string(Spwf04Module::kMacAddress)},
      {"console_echo", "0"},
      {"ip_hostname", "SPWF04S-B8012F"},
  };
}

std::string Banner() {
  return "+WIND:1:Poweron:170216-fd39c59-SPWF04S\r\n"
         "+WIND:13:Copyright (c) 2012-2017 STMicroelectronics, Inc. All rights "
         "Reserved:SPWF04SC\r\n"
         "+WIND:0:Console active\r\n"
         "+WIND:3:Watchdog Running:20\r\n"
         "+WIND:32:WiFi Hardware Started\r\n";
}

}  // namespace

Spwf04Module::Spwf04Module(bool boot_banner, Clock::time_point boot)
    : SpwfModule({"AT-S.OK\r\n", "AT-S.Var:", "=", "AT-S.Network", Error(2, "Invalid parameter"),
                  Error(2, "Invalid parameter"), Error(1, "Command not found")},
                 {Identity(), "ST_SPWF04",
                  {{"build", "170216-fd39c59"},
                   {"fw_version", "1.0.0"},
                   {"reset_reason", "Power on"}},
                  Banner()},
                 boot_banner, boot) {
  InitCommands();
}

void Spwf04Module::InitCommands() {
  commands().Add("AT+S.WCFG", [this](std::string_view) {
    Save();
    return Answer({Ok()});
  });
  commands().Add("AT+S.FCFG", [this](std::string_view) {
    // Restores the factory values without saving them.
    RestoreFactory();
    return Answer({Ok()});
  });
  commands().Add("AT+S.RESET", [this](std::string_view) {
    // The radio is turned back on before the restart, so a reset also undoes "AT+S.WIFI=0".
    radio_on_ = true;
    return Restart();
  });
  commands().Add("AT+S.WIFI=1", [this](std::string_view) { return SwitchRadio(true); });
  commands().Add("AT+S.WIFI=0", [this](std::string_view) { return SwitchRadio(false); });
}

std::string Spwf04Module::SwitchRadio(bool on) {
  // Asking for the state the radio is already in gives an error and changes nothing; since
  // radio_on_ starts true, the first "AT+S.WIFI=1" gets error 17.
  if (radio_on_ == on) return on ? Error(17, "Radio already on") : Error(18, "Radio already off");
  radio_on_ = on;
  return Answer({Ok()});
}

}  // namespace sim
