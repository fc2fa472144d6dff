#pragma once

// Backups of a module's settings, taken before a write changes them: one profile file per
// write in a folder of the user's own, the newest of each module kept (names: BackupNames.h).

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

#include "profile/BackupNames.h"

namespace profile {

inline constexpr std::size_t kBackupsKept = 100;

// $XDG_DATA_HOME/zelpo-k-wifi/backups, or ~/.local/share/zelpo-k-wifi/backups when the
// variable is unset, empty or not an absolute path.
std::string BackupsFolder();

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
