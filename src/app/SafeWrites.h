#pragma once

// Writes made safe: the module's settings as last read are kept in a backup before a
// write sends its first line, and the write can be checked by reading the module back
// (the module pages' popup menu, "Проверить запись"). The window and the command line
// share both.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "profile/Profile.h"
#include "profile/WriteCheck.h"

namespace wifi {
class ModulePage;
}

namespace app {

class MainForm;

class SafeWrites {
 public:
  explicit SafeWrites(MainForm& form);

  // Off: writes go without a backup (the command line's --no-backup).
  bool backups_enabled = true;
  // Where backups go (and where the profile dialogs open).
  std::string backups_folder;

  // Operation hooks. An operation begins: the menu waits for its end.
  void OperationStarted();
  // Before the write's first line: the backup. False when it could not be written: the
  // status line says so and the write must not begin.
  bool BeforeWrite();
  // The page collected for the write: the values it sends.
  void WriteCollected();
  // Every operation's end, after the window has shown its outcome.
  void OperationFinished(int operation, bool ok);

  // "Проверить запись": reads the module back, marks each field that differs red and
  // says in the status line whether the write is confirmed.
  void VerifyWriteClick();

  // The last write's backup (empty: none taken) and, when it failed, why.
  const std::string& last_backup() const { return last_backup_; }
  const std::string& backup_error() const { return backup_error_; }
  // The last check's outcome; none before a check has read the module back.
  const std::optional<profile::WriteCheck>& last_check() const { return check_; }

 private:
  wifi::ModulePage* DetectedPage() const;
  std::string Family() const;
  std::string BackupId() const;
  void FinishCheck();
  bool Changed(const std::string& name, const std::string& value) const;

  MainForm& form_;
  std::optional<cli::Profile> last_read_;  // the page as last read, no pass phrases
  std::string last_read_id_;
  std::vector<std::string> checked_names_;  // the fields the write may set
  // What the write changed from the page as read, as it sent it: what the check compares.
  std::optional<std::vector<std::pair<std::string, std::string>>> written_;
  bool verify_requested_ = false;  // the read about to start is the check's
  bool verifying_ = false;         // the read running is the check's
  std::optional<profile::WriteCheck> check_;
  std::string last_backup_;
  std::string backup_error_;
};

}  // namespace app
