// Windows counterpart of FileLocations.cpp: the per-user place is %APPDATA%, carried in
// the facts' configuration-home slot; there is no system-wide data directory.

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/FileLocations.h"
#include "platform/win32/serial/WideText.h"

namespace app {

namespace {

// The folder name added under the per-user base when the settings cannot stay beside the
// executable.
constexpr std::string_view kOwnDirectoryName = "zelpo-k-wifi";

// Unset variables give nullopt, so callers can tell an unset variable from one set to an empty
// string. Values are read as wide text and converted to UTF-8.
std::optional<std::string> Environment(const wchar_t* name) {
  const wchar_t* value = ::_wgetenv(name);
  if (value == nullptr) return std::nullopt;
  return serial::win32::Utf8(value);
}

// "C:\..." or "\\server\..."; a relative value is ignored as on Linux.
bool Absolute(const std::optional<std::string>& path) {
  // Fewer than three characters fails, so a bare "C:" is refused. "D:/cfg" passes as a drive path
  // and "\\host\share" as a UNC path, while "cfg\x" is refused.
  if (!path || path->size() < 3) return false;
  const std::string& p = *path;
  const bool drive = std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' &&
                     (p[2] == '\\' || p[2] == '/');
  return drive || p.starts_with("\\\\");
}

std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(serial::win32::Wide(utf8));
}

// The probe is created new and closed at once. The delete-on-close flag removes it with the
// handle, so a successful probe leaves nothing behind.
bool Writable(const std::string& directory) {
  // Try it: Windows' access() knows nothing of ACLs.
  const std::filesystem::path probe = PathOf(directory) / L".zelpo-k-wifi-write-probe";
  const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

}  // namespace

std::string ExecutableDirectory() {
  // 32768 wide characters covers the longest extended path. A result of n equal to the buffer size
  // means the name was cut, and the function then returns empty.
  std::wstring buffer(32768, L'\0');
  const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return {};
  buffer.resize(n);
  // Everything up to the last separator is kept, so "C:\Tools\cfg.exe" gives "C:\Tools".
  const std::size_t slash = buffer.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  return serial::win32::Utf8(std::wstring_view(buffer).substr(0, slash));
}

std::string SettingsDirectory(const SettingsPlaceFacts& facts) {
  // The executable's folder wins when the settings file is already there or the folder can be
  // written.
  if (!facts.executable_directory.empty() && (facts.file_beside || facts.directory_writable)) {
    return facts.executable_directory;
  }
  // Otherwise %APPDATA% is used, which travels in xdg_config_home. If it is unset or relative, the
  // result is empty.
  if (!Absolute(facts.xdg_config_home)) return {};
  std::string base = *facts.xdg_config_home;
  while (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  return base + "\\" + std::string(kOwnDirectoryName);
}

SettingsPlaceFacts CurrentSettingsPlaceFacts(const std::string& file_name) {
  SettingsPlaceFacts facts;
  facts.executable_directory = ExecutableDirectory();
  if (!facts.executable_directory.empty()) {
    std::error_code error;
    // The error_code overload makes a failed check count as "not beside" instead of throwing.
    facts.file_beside = std::filesystem::exists(PathOf(facts.executable_directory) /
                                                    PathOf(file_name), error);
    facts.directory_writable = Writable(facts.executable_directory);
  }
  facts.xdg_config_home = Environment(L"APPDATA");
  facts.home = Environment(L"USERPROFILE");
  return facts;
}

std::vector<std::string> PresetsFileCandidates(const std::string& executable_directory,
                                               const std::string& file_name) {
  std::vector<std::string> candidates;
  // At most one candidate, beside the executable. An empty directory gives an empty list.
  if (!executable_directory.empty()) candidates.push_back(executable_directory + "\\" + file_name);
  return candidates;
}

bool MakeDirectories(const std::string& directory) {
  if (directory.empty()) return false;
  std::error_code error;
  // The creation error is ignored; success is judged by whether a directory exists afterwards, so
  // one that already existed gives true.
  std::filesystem::create_directories(PathOf(directory), error);
  return std::filesystem::is_directory(PathOf(directory), error);
}

}  // namespace app
