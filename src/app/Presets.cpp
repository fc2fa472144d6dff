/*
 * Looks up the presets file by trying each candidate path in turn, then reads it line by line into
 * the three optional pass phrases. Unknown keys are ignored, and a repeated key's later line
 * replaces the earlier value.
 */
#include "app/Presets.h"

#include <unistd.h>

#include <fstream>

#include "app/FileLocations.h"

namespace app {

namespace {

std::string Trim(const std::string& text) {
  // Only blanks, tabs and carriage returns are dropped, so CRLF line ends still give clean keys
  // and values.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string PresetsFilePath() {
  const auto candidates = PresetsFileCandidates(ExecutableDirectory(), kPresetsFileName);
  for (const std::string& candidate : candidates) {
    if (::access(candidate.c_str(), F_OK) == 0) return candidate;
  }
  return {};
}

Presets LoadPresets(const std::string& path) {
  Presets presets;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    // The line is split at the first '=', so a value may itself hold '=': "k = a=b" gives key "k"
    // and value "a=b". An empty value still sets the phrase, to an empty string.
    const auto equals = trimmed.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = Trim(trimmed.substr(0, equals));
    std::string value = Trim(trimmed.substr(equals + 1));
    if (key == "maker_network_pass_phrase") {
      presets.MakerNetworkPassPhrase = std::move(value);
    } else if (key == "esp8266_soft_ap_pass_phrase") {
      presets.Esp8266SoftApPassPhrase = std::move(value);
    } else if (key == "bw16_default_pass_phrase") {
      presets.Bw16DefaultPassPhrase = std::move(value);
    }
  }
  return presets;
}

}  // namespace app
