/*
 * Implements the location rules. SettingsDirectory and PresetsFileCandidates only combine the
 * strings and flags they are given. ExecutableDirectory, CurrentSettingsPlaceFacts and
 * MakeDirectories are the functions that query or change the file system. A caller gathers facts
 * with CurrentSettingsPlaceFacts, passes them to SettingsDirectory, then may create the result
 * with MakeDirectories.
 */
#include "app/FileLocations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace app {

namespace {

constexpr std::string_view kOwnDirectoryName = "zelpo-k-wifi";
constexpr std::string_view kSystemDataDirectory = "/usr/share/zelpo-k-wifi";

// Keeps an unset variable (nullopt) apart from one set to an empty string; Absolute then rejects
// the empty one.
std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool Absolute(const std::optional<std::string>& path) {
  return path && !path->empty() && path->front() == '/';
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "/a/b//" and "/a/b" as "/a/b/", "/" as "/": ready for a name to be appended.
std::string WithOneTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.back() != '/') path += '/';
  return path;
}

}  // namespace

std::string ExecutableDirectory() {
  std::array<char, PATH_MAX> buffer{};
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // A result that fills the whole buffer may have been cut off, because readlink adds no
  // terminator, so it counts as unknown like a failure.
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  const std::string_view exe(buffer.data(), static_cast<std::size_t>(n));
  const std::size_t slash = exe.rfind('/');
  if (slash == std::string_view::npos) return {};
  // A slash at index 0 means the executable sits in the root, so "/prog" gives "/" rather than an
  // empty string.
  return std::string(exe.substr(0, slash == 0 ? 1 : slash));
}

std::string SettingsDirectory(const SettingsPlaceFacts& facts) {
  // An existing file beside the executable wins even when that directory is read-only, so a
  // portable copy keeps its settings.
  if (!facts.executable_directory.empty() && (facts.file_beside || facts.directory_writable)) {
    return facts.executable_directory;
  }
  // Relative values are ignored, as the XDG base directory rules ask.
  std::string base;
  if (Absolute(facts.xdg_config_home)) {
    base = WithOneTrailingSlash(*facts.xdg_config_home);
  } else if (Absolute(facts.home)) {
    // Example: HOME "/home/u/" with no absolute XDG_CONFIG_HOME gives
    // "/home/u/.config/zelpo-k-wifi".
    base = WithOneTrailingSlash(*facts.home) + ".config/";
  } else {
    return {};
  }
  return base + std::string(kOwnDirectoryName);
}

SettingsPlaceFacts CurrentSettingsPlaceFacts(const std::string& file_name) {
  SettingsPlaceFacts facts;
  facts.executable_directory = ExecutableDirectory();
  if (!facts.executable_directory.empty()) {
    const std::string beside = facts.executable_directory + "/" + file_name;
    facts.file_beside = ::access(beside.c_str(), F_OK) == 0;
    facts.directory_writable = ::access(facts.executable_directory.c_str(), W_OK) == 0;
  }
  facts.xdg_config_home = Environment("XDG_CONFIG_HOME");
  facts.home = Environment("HOME");
  return facts;
}

std::vector<std::string> PresetsFileCandidates(const std::string& executable_directory,
                                               const std::string& file_name) {
  std::vector<std::string> candidates;
  if (!executable_directory.empty()) {
    candidates.push_back(executable_directory + "/" + file_name);
    candidates.push_back(executable_directory + "/../share/" + std::string(kOwnDirectoryName) +
                         "/" + file_name);
  }
  candidates.push_back(std::string(kSystemDataDirectory) + "/" + file_name);
  return candidates;
}

bool MakeDirectories(const std::string& directory) {
  if (directory.empty()) return false;
  // Searching from index 1 skips the root's slash, so "/a/b/c" makes "/a", then "/a/b", then
  // itself. Every mkdir failure, including "already exists", is ignored; only the final
  // IsDirectory check decides the result.
  for (std::size_t slash = directory.find('/', 1); slash != std::string::npos;
       slash = directory.find('/', slash + 1)) {
    ::mkdir(directory.substr(0, slash).c_str(), 0700);
  }
  ::mkdir(directory.c_str(), 0700);
  return IsDirectory(directory);
}

}  // namespace app
