#pragma once

// Where the program's two files are looked for. The rules are pure functions over what the
// caller learned from the system, so that every case can be tried without touching it.

#include <optional>
#include <string>
#include <vector>

namespace app {

// Directory of the running executable, without a trailing slash; empty when its path
// cannot be learned.
std::string ExecutableDirectory();

// What decides where the settings file lives.
struct SettingsPlaceFacts {
  std::string executable_directory;       // empty when unknown
  bool file_beside = false;               // the settings file exists beside the executable
  bool directory_writable = false;        // the executable's directory can be written
  std::optional<std::string> xdg_config_home;  // the environment's values, absent when unset
  std::optional<std::string> home;
};

// The directory of the settings file: beside the executable when a file is already there
// (a portable copy) or when the directory can be written; otherwise the user's
// configuration directory "$XDG_CONFIG_HOME/zelpo-k-wifi" (an unset, empty or relative
// XDG_CONFIG_HOME means "$HOME/.config"). Empty when none can be named.
std::string SettingsDirectory(const SettingsPlaceFacts& facts);

// The facts of the running program and its environment.
SettingsPlaceFacts CurrentSettingsPlaceFacts(const std::string& file_name);

// Where the presets file is looked for, first match wins: beside the executable, then the
// shared data directory of an installed program (found from the executable, so that an
// unpacked tree works too), then the system's.
std::vector<std::string> PresetsFileCandidates(const std::string& executable_directory,
                                               const std::string& file_name);

// Creates `directory` and its missing parents (private to the user, as configuration
// directories are); false when it does not exist afterwards.
bool MakeDirectories(const std::string& directory);

}  // namespace app
