#pragma once

// What a NINA-W keeps: a station configuration, an access-point configuration (config id
// 0 of each) and the general settings, with the values as its AT interface shows them.

#include <string>

namespace sim {

struct NinaWStation {
  std::string active = "0";          // tag 0: active on start-up
  std::string ssid;                  // tag 2
  std::string authentication = "1";  // tag 5: 1 open, 2 WPA/WPA2 PSK, 3 LEAP, 4 PEAP, 5 EAP-TLS
  std::string pass_phrase;           // tag 8: never shown
  std::string ipv4_mode = "2";       // tag 100: 1 static, 2 DHCP
  std::string address = "0.0.0.0";   // tags 101-103
  std::string mask = "0.0.0.0";
  std::string gateway = "0.0.0.0";
  bool operator==(const NinaWStation&) const = default;
};

struct NinaWAccessPoint {
  std::string active = "0";
  std::string ssid = "UBXWIFI";
  std::string channel = "6";          // tag 4
  std::string encryption = "1";       // tag 5, first: 1 open, 2 WPA2, 3 WPA/WPA2, 4 WPA
  std::string authentication = "1";   // tag 5, second: 1 open, 2 pre-shared key
  std::string pass_phrase;            // tag 8
  std::string address = "192.168.2.1";
  std::string mask = "255.255.255.0";
  std::string gateway = "192.168.2.1";
  std::string dhcp_server = "0";      // tag 106
  bool operator==(const NinaWAccessPoint&) const = default;
};

struct NinaWConfiguration {
  NinaWStation station;
  NinaWAccessPoint access_point;
  std::string host_name = "nina-w10";
  std::string tcp_links = "2";   // +UDCFG tag 2
  std::string start_mode = "0";  // +UMSM: 0 command mode, 1 data mode, 2 extended data mode
  bool echo = true;
  std::string server_type = "0";  // +UDSC id 1: 0 disabled, 1 TCP
  std::string server_port;
  std::string server_option;
  bool operator==(const NinaWConfiguration&) const = default;

  // As the module leaves the factory (and "AT+UFACTORY" makes it again).
  static NinaWConfiguration Factory() { return {}; }
  // As a weighing terminal's module is set up: it starts in data mode with its TCP
  // server on port 9750.
  static NinaWConfiguration InTerminal() {
    NinaWConfiguration c;
    c.start_mode = "1";
    c.server_type = "1";
    c.server_port = "9750";
    c.server_option = "0";
    return c;
  }
};

}  // namespace sim
