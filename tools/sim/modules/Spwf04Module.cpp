#include "sim/modules/Spwf04Module.h"

namespace sim {

namespace {

std::string Error(int code, std::string_view text) {
  return "AT-S.ERROR:" + std::to_string(code) + ":" + std::string(text) + "\r\n";
}

SpwfModule::Variables FactoryVariables() {
  return {
      {"nv_manuf", "ST"},
      {"nv_model", "SPWF04SA"},
      {"nv_serial", "2117B0042"},
      {"nv_wifi_macaddr", std::string(Spwf04Module::kMacAddress)},
      {"console_echo", "0"},
      {"ip_hostname", "SPWF04S-B8012F"},
      {"wifi_channelnum", "6"},
      {"wifi_mode", "1"},
      {"wifi_auth_type", "0"},
      {"ip_use_httpd", "1"},
      {"wifi_priv_mode", "2"},
      {"wifi_wpa_psk_text", "anylonglivedkey"},
      {"ip_use_dhcpd", "1"},
      {"ip_use_dhcpc", "1"},
      {"ip_ipaddr", "192.168.0.50"},
      {"ip_netmask", "255.255.255.0"},
      {"ip_gw", "192.168.0.1"},
      {"ip_dns1", "192.168.0.1"},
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
    : SpwfModule({FactoryVariables(), "ST_SPWF04"},
                 {{"build", "170216-fd39c59"},
                  {"fw_version", "1.0.0"},
                  {"reset_reason", "Power on"}},
                 Banner(), boot_banner, boot) {
  InitCommands();
}

void Spwf04Module::InitCommands() {
  commands().Add("AT+S.WCFG", [this](std::string_view) {
    Save();
    return Answer({Ok()});
  });
  commands().Add("AT+S.FCFG", [this](std::string_view) {
    RestoreFactory();
    return Answer({Ok()});
  });
  commands().Add("AT+S.RESET", [this](std::string_view) {
    radio_on_ = true;
    return Restart();
  });
  commands().Add("AT+S.WIFI=1", [this](std::string_view) { return SwitchRadio(true); });
  commands().Add("AT+S.WIFI=0", [this](std::string_view) { return SwitchRadio(false); });
}

std::string Spwf04Module::SwitchRadio(bool on) {
  if (radio_on_ == on) return on ? Error(17, "Radio already on") : Error(18, "Radio already off");
  radio_on_ = on;
  return Answer({Ok()});
}

std::string Spwf04Module::Ok() const { return "AT-S.OK\r\n"; }

std::string Spwf04Module::VariableLine(std::string_view name, std::string_view value) const {
  return "AT-S.Var:" + std::string(name) + "=" + std::string(value) + "\r\n";
}

std::string Spwf04Module::SsidLine(std::string_view ssid) const {
  return "AT-S.Network:" + std::string(SsidGap()) + std::string(ssid) + "\r\n";
}

std::string Spwf04Module::UnknownVariable() const { return Error(2, "Invalid parameter"); }
std::string Spwf04Module::BadValue() const { return Error(2, "Invalid parameter"); }
std::string Spwf04Module::UnknownCommand() const { return Error(1, "Command not found"); }

}  // namespace sim
