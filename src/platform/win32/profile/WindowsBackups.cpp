// Windows counterpart of Backups.cpp: the backups live in %APPDATA%\zelpo-k-wifi\backups
// (a user's own folder, private by its ACL); a backup is created new, never over an
// existing file or through a link. The names are those of BackupNames.cpp.

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/win32/serial/WideText.h"
#include "profile/Backups.h"
#include "serial/TtyDevice.h"

namespace profile {

namespace {

// The path is built from wide text so that non-ASCII folder and file names survive the conversion.
std::filesystem::path PathOf(const std::string& utf8) { return serial::win32::Wide(utf8); }

bool Absolute(const std::string& path) {
  return (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
          (path[2] == '\\' || path[2] == '/')) ||
         path.starts_with("\\\\");
}

// It reads GetLastError at the moment it is called, so it has to run before any other API call
// that could overwrite the code.
std::string LastError(const std::string& what) {
  return what + " (" + serial::SystemErrorText(::GetLastError()) + ")";
}

// It collects the regular files of the folder and removes each name BackupsBeyond returns for this
// id and keep count. It returns how many of them were actually removed. A failing directory
// listing just yields nothing to prune.
std::size_t PruneIn(const std::string& folder, std::string_view id, std::size_t keep) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(PathOf(folder), error)) {
    // A link planted under a backup's name is not a backup.
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    files.push_back(serial::win32::Utf8(entry.path().filename().wstring()));
  }
  std::size_t removed = 0;
  for (const auto& name : BackupsBeyond(std::move(files), id, keep)) {
    if (std::filesystem::remove(PathOf(folder) / PathOf(name), error)) ++removed;
  }
  return removed;
}

}  // namespace

// A relative folder is refused. An existing folder is accepted as it is, and no permissions are
// set here, because the folder's ACL keeps it private.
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
  // %APPDATA% is taken first. If it is unset or not absolute, the base falls back to
  // USERPROFILE\AppData\Roaming, or to "C:\AppData\Roaming" when USERPROFILE is unset too.
  if (const wchar_t* appdata = ::_wgetenv(L"APPDATA"); appdata != nullptr) base = serial::win32::Utf8(appdata);
  if (!Absolute(base)) {
    const wchar_t* profile = ::_wgetenv(L"USERPROFILE");
    base = (profile != nullptr ? serial::win32::Utf8(profile) : std::string("C:")) + "\\AppData\\Roaming";
  }
  while (base.size() > 3 && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  return base + "\\zelpo-k-wifi\\backups";
}

BackupResult WriteBackup(const std::string& folder, std::string_view family, std::string_view id,
                         const std::string& text, std::time_t when, std::size_t keep) {
  BackupResult result;
  if (!MakePrivateFolder(folder, &result.error)) return result;
  std::string name;
  HANDLE file = INVALID_HANDLE_VALUE;
  // Sequence numbers are tried from 1 up. ERROR_FILE_EXISTS moves on to the next number, any other
  // failure stops the loop, and running past kMaxBackupSequence leaves the handle invalid.
  for (int sequence = 1; file == INVALID_HANDLE_VALUE && sequence <= kMaxBackupSequence; ++sequence) {
    name = BackupFileName(family, id, when, sequence);
    // CREATE_NEW: never over an existing file, never through a link planted under the name.
    file = ::CreateFileW((PathOf(folder) / PathOf(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  // The path is built from the last name tried, so an error message names that file.
  const std::string path = folder + "\\" + name;
  if (file == INVALID_HANDLE_VALUE) {
    result.error = LastError("the backup " + path + " cannot be created");
    return result;
  }
  DWORD written = 0;
  // A short write counts as a failure. FlushFileBuffers is required so that the backup reaches the
  // disk before it is reported as made.
  const bool ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                  written == text.size() && ::FlushFileBuffers(file);
  // The reason is captured before CloseHandle, so closing cannot change the error code that gets
  // reported.
  const std::string reason = ok ? std::string() : LastError("the backup " + path + " cannot be written");
  ::CloseHandle(file);
  if (!ok) {
    std::error_code ignored;
    // A partly written backup is deleted. Failure to delete it is ignored, and the write error is
    // still the one returned.
    std::filesystem::remove(PathOf(path), ignored);
    result.error = reason;
    return result;
  }
  // Pruning runs only after a successful write, and its count is discarded. The id is passed in
  // the form SafeId gives it.
  PruneIn(folder, SafeId(id), keep);
  result.path = path;
  return result;
}

std::size_t PruneBackups(const std::string& folder, std::string_view id, std::size_t keep) {
  return PruneIn(folder, SafeId(id), keep);
}

}  // namespace profile
