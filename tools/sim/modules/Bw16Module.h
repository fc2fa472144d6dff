#pragma once

// An Ai-Thinker BW16 (RTL8720DN) with the Ai-Thinker combo AT firmware, as its public
// AT guide describes it: replies framed "\r\n+CMD:data\r\nOK\r\n", refusals
// "\r\n+CMD:<code>\r\nERROR\r\n", an unknown command "Unknown cmd:" with the line. Set
// commands store into a configuration that queries report; "AT+RESTORE" brings back the
// factory configuration. Arguments are separated by commas; one in double quotes may
// hold commas, with \" for a quote and \\ for a backslash. Echo is off after a start.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ModuleEmulator.h"
#include "sim/modules/CommandTable.h"
#include "sim/modules/LineAssembler.h"

namespace sim {

struct Bw16Config {
  int ble_mode = 0;
  int wifi_mode = 1;  // 0 off, 1 station, 2 access point, 3 both
  bool auto_connect = true;
  std::string country = "CN";
  // Station.
  bool station_dhcp = true;
  std::string station_address = "0.0.0.0";
  std::string station_mask = "0.0.0.0";
  std::string station_gateway = "0.0.0.0";
  std::string join_ssid;  // empty: no network to join
  std::string join_pass_phrase;
  // Access point.
  std::string ap_ssid = "BW16_AP";
  std::string ap_pass_phrase;
  int ap_channel = 6;
  int ap_fifth_field = 1;  // the number from 1 to 3 the set command takes fourth
  int ap_hidden = 0;
  std::string ap_mac = "b4:e8:42:5a:10:c4";
  std::string station_mac = "b4:e8:42:5a:10:c2";
};

class Bw16Module : public ModuleEmulator {
 public:
  explicit Bw16Module(Bw16Config factory = {});

  std::string Receive(std::string_view bytes, Clock::time_point now) override;
  bool StoreNothing(std::string_view line_prefix) override;

  // The stored configuration, and every command line received; from any thread.
  Bw16Config config() const;
  std::vector<std::string> lines() const;

  static constexpr std::string_view kBleMac = "b4:e8:42:5a:10:c3";
  // What the joined network gives a station that asks for an address.
  static constexpr std::string_view kDhcpAddress = "192.168.1.57";
  static constexpr std::string_view kDhcpGateway = "192.168.1.1";
  static constexpr int kJoinedChannel = 6;

 private:
  void InitCommands();
  void InitQueries();
  void InitSetCommands();
  std::string Execute(std::string_view line);

  std::string StationReport() const;
  std::string AccessPointReport() const;
  std::string JoinedReport() const;

  const Bw16Config factory_;
  mutable std::mutex mutex_;  // the configuration and the lines, for config() and lines()
  Bw16Config config_;
  std::vector<std::string> lines_received_;
  bool echo_ = false;
  CommandTable commands_;
  LineAssembler assembler_;
};

// The arguments of a set command, unquoted; nothing when a quote is left open.
std::optional<std::vector<std::string>> SplitBw16Arguments(std::string_view text);

}  // namespace sim
