#include "sim/modules/Spwf01Module.h"

namespace sim {

namespace {

std::string Error(std::string_view text) { return "\r\nERROR: " + std::string(text) + "\r\n"; }

SpwfModule::Variables FactoryVariables() {
  return {
      {"nv_manuf", "ST"},
      {"nv_model", "SPWF01SA.11"},
      {"nv_serial", "1514A0023"},
      {"nv_wifi_macaddr", std::string(Spwf01Module::kMacAddress)},
      {"localecho1", "0"},
      {"ip_hostname", "iwm-B7-C8-9A"},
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
  return "+WIND:1:Poweron (140918-c9a9e51-SPWF01S)\r\n"
         "+WIND:13:ST SPWF01SA1 IWM: Copyright (c) 2012-2014 STMicroelectronics, Inc. All "
         "Rights Reserved.\r\n"
         "+WIND:3:Watchdog Running\r\n"
         "+WIND:0:Console active\r\n"
         "+WIND:32:WiFi Hardware Started\r\n";
}

}  // namespace

Spwf01Module::Spwf01Module(bool boot_banner, Clock::time_point boot)
    : SpwfModule({FactoryVariables(), "ST_SPWF01"},
                 {{"build", "140918-c9a9e51"},
                  {"fw_version", "3.5.3"},
                  {"reset_reason", "Power on"}},
                 Banner(), boot_banner, boot) {
  InitCommands();
}

void Spwf01Module::InitCommands() {
  commands().Add("AT&W", [this](std::string_view) {
    Save();
    return Answer({Ok()});
  });
  commands().Add("AT&F", [this](std::string_view) {
    RestoreFactoryAndSave();
    return Answer({Ok()});
  });
  commands().Add("AT+CFUN=0", [this](std::string_view) { return Restart(); });
  commands().Add("AT+CFUN=1", [this](std::string_view) { return Restart(); });
  commands().Add("AT+S.", [this](std::string_view) {
    EnterDataMode();
    return Answer({Ok()});
  });
}

std::string Spwf01Module::Ok() const { return "\r\nOK\r\n"; }

std::string Spwf01Module::VariableLine(std::string_view name, std::string_view value) const {
  return "#  " + std::string(name) + " = " + std::string(value) + "\r\n";
}

std::string Spwf01Module::SsidLine(std::string_view ssid) const {
  return "#  Network:" + std::string(SsidGap()) + std::string(ssid) + "\r\n";
}

std::string Spwf01Module::UnknownVariable() const { return Error("Invalid argument"); }
std::string Spwf01Module::BadValue() const { return Error("Invalid argument"); }
std::string Spwf01Module::UnknownCommand() const { return Error("Command not found"); }

}  // namespace sim
