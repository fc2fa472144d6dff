#pragma once

// A family-neutral network description, read from a JSON file:
//
//   {"mode": "station",
//    "station": {"ssid": "plantnet", "passphrase": "...", "security": "wpa2",
//                "addressing": "static", "ip": "10.20.30.40", "mask": "255.255.255.0",
//                "gateway": "10.20.30.1"},
//    "access_point": {"ssid": "...", "passphrase": "...", "security": "wpa2", "channel": 6}}
//
// The file is read strictly: an unknown key, a value of the wrong type or outside its
// set is refused with the key named. The pass phrases are secrets: they never appear in
// a message.

#include <optional>
#include <string>
#include <vector>

namespace cli {

struct NetworkStation {
  std::string ssid;
  std::optional<std::string> passphrase;  // present exactly when security is "wpa2"
  std::string security;                   // "open" or "wpa2"
  std::string addressing;                 // "dhcp" or "static"
  std::string ip, mask, gateway;          // given exactly when addressing is "static"
};

struct NetworkAccessPoint {
  std::string ssid;
  std::optional<std::string> passphrase;
  std::string security;
  std::optional<int> channel;
};

struct NetworkFile {
  std::string mode;  // "station", "access_point" or "station+access_point"
  std::optional<NetworkStation> station;
  std::optional<NetworkAccessPoint> access_point;

  bool ModeHasStation() const { return mode != "access_point"; }
  bool ModeHasAccessPoint() const { return mode != "station"; }
};

// One key of the file with its value as text ("station.ssid" → "plantnet"), in the
// order the keys are described above.
struct NetworkValue {
  std::string key;
  std::string value;
  bool secret = false;
};
std::vector<NetworkValue> NetworkValues(const NetworkFile& network);

// Nothing, and a one-line reason naming the key, when the text is not such a file.
std::optional<NetworkFile> ParseNetworkFile(const std::string& text, std::string* error);

// Reads and parses the file; the reason names the file.
std::optional<NetworkFile> LoadNetworkFile(const std::string& path, std::string* error);

}  // namespace cli
