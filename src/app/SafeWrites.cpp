#include "app/SafeWrites.h"

#include <algorithm>
#include <ctime>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "profile/Backups.h"
#include "profile/PageFields.h"
#include "ui/Host.h"
#include "wifi/ModuleTypes.h"

namespace app {

namespace {

constexpr const char* kBackupFailed = "  Резервная копия не записана: запись отменена";
constexpr const char* kWriteConfirmed = "  Запись параметров Wi-Fi подтверждена";
constexpr const char* kWriteDiffers = "  Запись параметров Wi-Fi не подтверждена, отличий: ";

// The module's own MAC: the page's first "...MacAddress" field that is not the soft
// access point's.
std::string PageMac(const std::vector<cli::PageField>& fields) {
  for (const cli::PageField& field : fields) {
    if (field.name.ends_with("MacAddress") && field.name.find("AP_") == std::string::npos &&
        !field.text.empty()) {
      return field.text;
    }
  }
  return {};
}

}  // namespace

SafeWrites::SafeWrites(MainForm& form) : backups_folder(profile::BackupsFolder()), form_(form) {
  auto& c = form.controls;
  c.WIFI_VerifyWrite.on_click = [this] { VerifyWriteClick(); };
  c.WIFI_VerifyWrite.set_enabled(false);
}

wifi::ModulePage* SafeWrites::DetectedPage() const {
  const int type = form_.engine.ModuleType.load();
  return wifi::IsKnownModule(type) ? form_.drivers.Page(type) : nullptr;
}

std::string SafeWrites::Family() const { return wifi::ModulePageName(form_.engine.ModuleType.load()); }

std::string SafeWrites::BackupId() const {
  if (!form_.settings().WIFI_ModuleDirectHandling) return std::to_string(form_.poll.TerminalSerialNumber);
  wifi::ModulePage* page = DetectedPage();
  return page != nullptr ? profile::MacDigits(PageMac(cli::PageFields(*page))) : std::string();
}

void SafeWrites::OperationStarted() {
  // Only the read the check starts is a check: one forgotten with a lost link is not
  // finished by the next read the operator starts.
  verifying_ = verify_requested_;
  verify_requested_ = false;
  form_.controls.WIFI_VerifyWrite.set_enabled(false);
}

bool SafeWrites::BeforeWrite() {
  last_backup_.clear();
  backup_error_.clear();
  written_.reset();
  check_.reset();
  wifi::ModulePage* page = DetectedPage();
  checked_names_ = page != nullptr ? profile::CheckedNames(cli::PageFields(*page)) : std::vector<std::string>{};
  // Nothing read yet: there is nothing of the module's to keep.
  if (!backups_enabled || !last_read_) return true;
  const auto result = profile::WriteBackup(backups_folder, last_read_->family, last_read_id_,
                                           cli::ProfileText(*last_read_), std::time(nullptr));
  if (!result.error.empty()) {
    backup_error_ = result.error;
    auto& message = form_.controls.WiFiMessage;
    message.set_text(kBackupFailed);
    message.set_colour(ui::colour::Red);
    form_.host().beep();
    form_.host().show_message("Резервная копия параметров модуля не записана, в модуль ничего не отправлено.\n" +
                                  result.error,
                              "Запись параметров Wi-Fi");
    return false;
  }
  last_backup_ = result.path;
  return true;
}

// A value the write sends unchanged from the read proves nothing when read back (a module
// that kept nothing holds it still), and some of them the module replaces by itself (a
// DHCP lease, a default): the check is of what the write changed.
bool SafeWrites::Changed(const std::string& name, const std::string& value) const {
  if (!last_read_) return true;
  for (const auto& [read_name, read_value] : last_read_->fields) {
    if (read_name == name) return read_value != value;
  }
  // Not on the page as read (its mode hid it): an empty one sets nothing.
  return !value.empty();
}

void SafeWrites::WriteCollected() {
  wifi::ModulePage* page = DetectedPage();
  if (page == nullptr) return;
  std::vector<std::pair<std::string, std::string>> written;
  for (const cli::PageField& field : cli::PageFields(*page)) {
    if (std::find(checked_names_.begin(), checked_names_.end(), field.name) != checked_names_.end() &&
        Changed(field.name, field.text)) {
      written.emplace_back(field.name, field.text);
    }
  }
  written_ = std::move(written);
}

void SafeWrites::OperationFinished(int operation, bool ok) {
  wifi::ModulePage* page = DetectedPage();
  switch (operation) {
    case wifi::kRead:
      if (ok && page != nullptr) {
        last_read_ = cli::MakeProfile(Family(), form_.controls.WiFiModuleType.text(), cli::PageFields(*page), false);
        last_read_id_ = BackupId();
      }
      if (verifying_) {
        verifying_ = false;
        if (ok && page != nullptr) FinishCheck();
      }
      break;
    case wifi::kWrite:
      if (!ok) written_.reset();
      break;
    case wifi::kReset:
      written_.reset();
      break;
    default:
      break;
  }
  form_.controls.WIFI_VerifyWrite.set_enabled(written_.has_value());
}

void SafeWrites::FinishCheck() {
  wifi::ModulePage* page = DetectedPage();
  const auto now = cli::PageFields(*page);
  check_ = profile::CompareWritten(*written_, now);
  for (const profile::Difference& difference : check_->differences) {
    for (const cli::PageField& field : now) {
      if (field.name == difference.name) field.control->set_colour(ui::colour::Red);
    }
  }
  auto& message = form_.controls.WiFiMessage;
  if (check_->differences.empty()) {
    message.set_text(kWriteConfirmed);
    message.set_colour(ui::colour::Yellow);
  } else {
    message.set_text(kWriteDiffers + std::to_string(check_->differences.size()));
    message.set_colour(ui::colour::Red);
  }
}

void SafeWrites::VerifyWriteClick() {
  if (!written_ || !form_.controls.ReadButton.enabled()) return;
  verify_requested_ = true;
  form_.operations.ReadButtonClick();
  verify_requested_ = false;
}

}  // namespace app
