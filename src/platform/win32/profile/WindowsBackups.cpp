// Windows counterpart of Backups.cpp: the backups live in %APPDATA%\zelpo-k-wifi\backups
// (a user's own folder, private by its ACL); a backup is created new, never over an
// existing file or through a link. The naming rules are those of Backups.cpp.

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "platform/win32/serial/WideText.h"
#include "profile/Backups.h"
#include "serial/TtyDevice.h"

namespace profile {

namespace {

constexpr const char* kStampFormat = "%Y%m%dT%H%M%SZ";
constexpr std::size_t kStampLength = 16;  // yyyymmddThhmmssZ
constexpr int kMaxSequence = 1000;

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::filesystem::path PathOf(const std::string& utf8) { return serial::win32::Wide(utf8); }

bool Absolute(const std::string& path) {
  return (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
          (path[2] == '\\' || path[2] == '/')) ||
         path.starts_with("\\\\");
}

std::string LastError(const std::string& what) {
  return what + " (" + serial::SystemErrorText(::GetLastError()) + ")";
}

std::string Stamp(std::time_t when) {
  std::tm utc{};
  ::gmtime_r(&when, &utc);
  char text[32] = {};
  std::strftime(text, sizeof text, kStampFormat, &utc);
  return text;
}

bool IsStamp(std::string_view text) {
  if (text.size() != kStampLength || text[8] != 'T' || text[15] != 'Z') return false;
  for (std::size_t i = 0; i < 15; ++i) {
    if (i != 8 && !IsDigit(text[i])) return false;
  }
  return true;
}

std::size_t PruneIn(const std::string& folder, std::string_view id, std::size_t keep) {
  std::vector<std::pair<BackupName, std::filesystem::path>> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(PathOf(folder), error)) {
    auto name = ParseBackupName(serial::win32::Utf8(entry.path().filename().wstring()));
    if (!name || name->id != id) continue;
    // A link planted under a backup's name is not a backup.
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    found.emplace_back(std::move(*name), entry.path());
  }
  if (found.size() <= keep) return 0;
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return std::tie(a.first.stamp, a.first.sequence, a.second) < std::tie(b.first.stamp, b.first.sequence, b.second);
  });
  std::size_t removed = 0;
  for (std::size_t i = 0; i < found.size() - keep; ++i) {
    if (std::filesystem::remove(found[i].second, error)) ++removed;
  }
  return removed;
}

}  // namespace

bool MakePrivateFolder(const std::string& folder, std::string* error) {
  if (!Absolute(folder)) {
    *error = "the folder \"" + folder + "\" is not an absolute path";
    return false;
  }
  std::error_code failed;
  std::filesystem::create_directories(PathOf(folder), failed);
  if (!std::filesystem::is_directory(PathOf(folder), failed)) {
    *error = "the folder " + folder + " cannot be created";
    return false;
  }
  return true;
}

std::string BackupsFolder() {
  std::string base;
  if (const wchar_t* appdata = ::_wgetenv(L"APPDATA"); appdata != nullptr) base = serial::win32::Utf8(appdata);
  if (!Absolute(base)) {
    const wchar_t* profile = ::_wgetenv(L"USERPROFILE");
    base = (profile != nullptr ? serial::win32::Utf8(profile) : std::string("C:")) + "\\AppData\\Roaming";
  }
  while (base.size() > 3 && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  return base + "\\zelpo-k-wifi\\backups";
}

std::string SafeFamily(std::string_view family) {
  std::string safe;
  for (const char c : family) safe += IsAlnum(c) || c == '-' ? c : '_';
  return safe.empty() ? "unknown" : safe;
}

std::string SafeId(std::string_view id) {
  std::string safe;
  for (const char c : id) {
    if (IsAlnum(c)) safe += c;
  }
  return safe.empty() ? "unknown" : safe;
}

std::string MacDigits(std::string_view mac) {
  std::string digits;
  for (const char c : mac) {
    if (IsDigit(c) || (c >= 'A' && c <= 'F')) {
      digits += c;
    } else if (c >= 'a' && c <= 'f') {
      digits += static_cast<char>(c - 'a' + 'A');
    }
  }
  return digits;
}

std::string BackupFileName(std::string_view family, std::string_view id, std::time_t when, int sequence) {
  std::string name = SafeFamily(family) + "-" + SafeId(id) + "-" + Stamp(when);
  if (sequence > 1) name += "_" + std::to_string(sequence);
  return name + ".json";
}

std::optional<BackupName> ParseBackupName(std::string_view file_name) {
  constexpr std::string_view kSuffix = ".json";
  if (!file_name.ends_with(kSuffix)) return std::nullopt;
  std::string_view rest = file_name.substr(0, file_name.size() - kSuffix.size());
  BackupName name;
  // An optional "_<n>" after the stamp.
  if (const auto underscore = rest.rfind('_'); underscore != std::string_view::npos &&
                                               underscore > kStampLength &&
                                               IsStamp(rest.substr(underscore - kStampLength, kStampLength))) {
    const std::string_view digits = rest.substr(underscore + 1);
    if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
      return std::nullopt;
    }
    name.sequence = std::stoi(std::string(digits));
    if (name.sequence < 2) return std::nullopt;
    rest = rest.substr(0, underscore);
  }
  if (rest.size() < kStampLength + 4 || rest[rest.size() - kStampLength - 1] != '-') return std::nullopt;
  name.stamp = std::string(rest.substr(rest.size() - kStampLength));
  if (!IsStamp(name.stamp)) return std::nullopt;
  rest = rest.substr(0, rest.size() - kStampLength - 1);
  const auto dash = rest.rfind('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return std::nullopt;
  name.id = std::string(rest.substr(dash + 1));
  name.family = std::string(rest.substr(0, dash));
  if (!std::all_of(name.id.begin(), name.id.end(), IsAlnum)) return std::nullopt;
  return name;
}

BackupResult WriteBackup(const std::string& folder, std::string_view family, std::string_view id,
                         const std::string& text, std::time_t when, std::size_t keep) {
  BackupResult result;
  if (!MakePrivateFolder(folder, &result.error)) return result;
  std::string name;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int sequence = 1; file == INVALID_HANDLE_VALUE && sequence <= kMaxSequence; ++sequence) {
    name = BackupFileName(family, id, when, sequence);
    // CREATE_NEW: never over an existing file, never through a link planted under the name.
    file = ::CreateFileW((PathOf(folder) / PathOf(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  const std::string path = folder + "\\" + name;
  if (file == INVALID_HANDLE_VALUE) {
    result.error = LastError("the backup " + path + " cannot be created");
    return result;
  }
  DWORD written = 0;
  const bool ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                  written == text.size() && ::FlushFileBuffers(file);
  const std::string reason = ok ? std::string() : LastError("the backup " + path + " cannot be written");
  ::CloseHandle(file);
  if (!ok) {
    std::error_code ignored;
    std::filesystem::remove(PathOf(path), ignored);
    result.error = reason;
    return result;
  }
  PruneIn(folder, SafeId(id), keep);
  result.path = path;
  return result;
}

std::size_t PruneBackups(const std::string& folder, std::string_view id, std::size_t keep) {
  return PruneIn(folder, SafeId(id), keep);
}

}  // namespace profile
