#pragma once

// A network description turned into the detected family's page controls, and set on the
// page as the operator would set them, before the write.

#include <optional>
#include <string>
#include <vector>

#include "cli/NetworkFile.h"
#include "cli/network/NetworkMap.h"
#include "wifi/ModuleDriver.h"

namespace cli {

struct NetworkSetting {
  std::string key;      // "station.ssid"
  std::string control;  // "SPWF_SSID"
  std::string value;    // as the control takes it (a list's item text)
  bool secret = false;  // a pass phrase: its value goes into no message
};

// A key left out, and why (never with a pass phrase in it).
struct LeftOut {
  std::string key;
  std::string reason;
};

struct NetworkPlan {
  std::vector<NetworkSetting> settings;  // in the map's order
  std::vector<LeftOut> not_held;         // keys the family cannot hold, or values it has no item for
};

NetworkPlan PlanNetwork(const NetworkFile& network, const network::Map& map, wifi::ModulePage& page);

struct NetworkApplied {
  std::vector<std::string> controls;  // the controls set
  std::vector<LeftOut> left_out;
  std::string error;  // not empty: stop, nothing is to be written
};

// Sets the plan's controls and lets the page judge them. Anything not held or refused
// stops it with an error naming the keys, unless `allow_partial`: then those keys are
// left out (the page put back as it was before them) and the rest is set.
NetworkApplied ApplyNetwork(wifi::ModulePage& page, const std::string& family, const NetworkPlan& plan,
                            bool allow_partial);

// The plan for the family's map, applied; a family without a map holds nothing.
NetworkApplied ApplyNetworkToPage(wifi::ModulePage& page, const std::string& family, const NetworkFile& network,
                                  bool allow_partial);

}  // namespace cli
