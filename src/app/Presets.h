#pragma once

// Pass phrases the program fills in for the operator, read from a presets file that ships
// beside the program or, installed, in its shared data directory. A missing file or key
// leaves that pass phrase unknown: the page that needs it then uses an empty one and marks
// the field red.

#include <optional>
#include <string>

namespace app {

struct Presets {
  std::optional<std::string> MakerNetworkPassPhrase;
  std::optional<std::string> Esp8266SoftApPassPhrase;
  std::optional<std::string> Bw16DefaultPassPhrase;
};

inline constexpr const char* kPresetsFileName = "Zelpo_K_WIFI_Presets.cfg";

// The first presets file found by PresetsFileCandidates(); empty when there is none.
std::string PresetsFilePath();

// Reads "key = value" lines (UTF-8; blank lines and lines starting with '#' are skipped;
// blanks around the key and the value are dropped). Never fails: what cannot be read is
// simply absent.
Presets LoadPresets(const std::string& path);

}  // namespace app
