#pragma once

// How backups are named, and which of them give way to newer ones; the same on every
// system (the folders and files themselves: Backups.cpp and its Windows counterpart).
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

// Same-second backups beyond this many mean something is wrong; stop looking for a name.
inline constexpr int kMaxBackupSequence = 1000;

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

// Of the regular files `file_names` in a backups folder, the backups of `id` beyond the
// newest `keep`, oldest first: the ones to remove. Files not named as backups never are.
std::vector<std::string> BackupsBeyond(std::vector<std::string> file_names, std::string_view id,
                                       std::size_t keep);

}  // namespace profile
