#pragma once

// Backups of a module's settings, taken before a write changes them: one profile file per
// write in a folder of the user's own, the newest of each module kept.
//
//   <family>-<id>-<yyyymmddThhmmssZ>.json      ESP8266-123456-20261213T114634Z.json
//   <family>-<id>-<yyyymmddThhmmssZ>_<n>.json  a second one within the same second
//
// The id is the terminal's serial number, or the module's MAC when it sits on the line
// itself. Names are built from safe characters only: what a module or a terminal reports
// never reaches the path as a separator or a dot.

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

inline constexpr std::size_t kBackupsKept = 100;

// $XDG_DATA_HOME/zelpo-k-wifi/backups, or ~/.local/share/zelpo-k-wifi/backups when the
// variable is unset, empty or not an absolute path.
std::string BackupsFolder();

// The family as a name part: letters, digits and '-' stay, anything else becomes '_'.
std::string SafeFamily(std::string_view family);
// The id as a name part: letters and digits only; "unknown" when none are left.
std::string SafeId(std::string_view id);
// The hex digits of a MAC address, upper case ("a0:20:a6:0b:1c:2d" -> "A020A60B1C2D").
std::string MacDigits(std::string_view mac);

// The file name of a backup taken at `when` (UTC); `sequence` above 1 adds "_<n>".
std::string BackupFileName(std::string_view family, std::string_view id, std::time_t when,
                           int sequence = 1);

struct BackupName {
  std::string family;
  std::string id;
  std::string stamp;  // yyyymmddThhmmssZ
  int sequence = 1;
};
// Nothing for a file name that is not a backup's.
std::optional<BackupName> ParseBackupName(std::string_view file_name);

struct BackupResult {
  std::string path;   // the file written; empty when none
  std::string error;  // why none was written
};

// Creates the folder and its missing parents, each new one readable by its owner only.
// False, and why, when it cannot be made.
bool MakePrivateFolder(const std::string& folder, std::string* error);

// Writes `text` as a new backup in `folder` (created 0700 with its missing parents; the
// file 0600, never over an existing file or through a planted link), then removes the
// oldest backups of the same id beyond `keep`.
BackupResult WriteBackup(const std::string& folder, std::string_view family, std::string_view id,
                         const std::string& text, std::time_t when, std::size_t keep = kBackupsKept);

// Removes the oldest backups of `id` in `folder` beyond `keep`; files not named as
// backups are never touched. Returns how many were removed.
std::size_t PruneBackups(const std::string& folder, std::string_view id, std::size_t keep);

}  // namespace profile
