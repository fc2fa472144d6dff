#pragma once

// Network description files for the tests of "write --network", and a check that a
// read's page lines hold some lines, in any order.

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace test {

inline constexpr const char* kStationDhcp = R"({"mode": "station",
  "station": {"ssid": "plantnet", "passphrase": "plant-secret-1", "security": "wpa2", "addressing": "dhcp"}})";

inline constexpr const char* kStationStatic = R"({"mode": "station",
  "station": {"ssid": "plantnet", "passphrase": "plant-secret-1", "security": "wpa2", "addressing": "static",
              "ip": "10.20.30.40", "mask": "255.255.255.0", "gateway": "10.20.30.1"}})";

inline constexpr const char* kAccessPoint = R"({"mode": "access_point",
  "access_point": {"ssid": "scale-ap", "passphrase": "ap-secret-99", "security": "wpa2", "channel": 11}})";

// The same for a family that has no channel for its access point.
inline constexpr const char* kAccessPointNoChannel = R"({"mode": "access_point",
  "access_point": {"ssid": "scale-ap", "passphrase": "ap-secret-99", "security": "wpa2"}})";

// The pass phrases above, which no output may show.
inline const std::vector<std::string> kNetworkSecrets = {"plant-secret-1", "ap-secret-99"};

inline std::string WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The lines of `wanted` missing from `lines`, one per line.
inline std::string Missing(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  std::string missing;
  for (const std::string& line : wanted) {
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) missing += line + "\n";
  }
  return missing;
}

inline bool ShowsNoSecret(const std::string& text) {
  return std::none_of(kNetworkSecrets.begin(), kNetworkSecrets.end(),
                      [&](const std::string& secret) { return text.find(secret) != std::string::npos; });
}

}  // namespace test
