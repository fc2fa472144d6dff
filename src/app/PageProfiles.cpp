/*
 * Saves and loads module-page profiles from the window's menu entries. DetectedPage gives the
 * detected family's page or null, and both file paths check it first. Saving builds a profile from
 * the family name, the module label and the page fields, then writes it atomically. Loading parses
 * the file, rejects another family's profile and applies it only when ApplyProfile reports no
 * refusal. The entries are disabled from construction and whenever an operation starts, and
 * enabled only after a successful read or write with a known module.
 */
#include "app/PageProfiles.h"

#include "app/MainForm.h"
#include "profile/Backups.h"
#include "profile/PageFields.h"
#include "profile/Profile.h"
#include "ui/Host.h"
#include "wifi/ModuleTypes.h"

namespace app {

namespace {

constexpr const char* kSaveCaption = "Сохранение профиля";
constexpr const char* kLoadCaption = "Загрузка профиля";

wifi::ModulePage* DetectedPage(MainForm& form) {
  const int type = form.engine.ModuleType.load();
  // Any type IsKnownModule rejects yields null, which every caller treats as "no module found".
  return wifi::IsKnownModule(type) ? form.drivers.Page(type) : nullptr;
}

// The family name serves both as the suggested file name and as the key a loaded profile must
// match.
std::string Family(MainForm& form) { return wifi::ModulePageName(form.engine.ModuleType.load()); }

}  // namespace

PageProfiles::PageProfiles(MainForm& form) : form_(form) {
  auto& c = form.controls;
  c.WIFI_SaveProfile.on_click = [this] { SaveProfileClick(); };
  c.WIFI_LoadProfile.on_click = [this] { LoadProfileClick(); };
  Offer(false);
}

void PageProfiles::Offer(bool offered) {
  form_.controls.WIFI_SaveProfile.set_enabled(offered);
  form_.controls.WIFI_LoadProfile.set_enabled(offered);
}

void PageProfiles::OperationStarted() { Offer(false); }

void PageProfiles::OperationFinished(int operation, bool ok) {
  // A read or a write that succeeded leaves the page open; a reset leaves it locked.
  Offer(ok && (operation == wifi::kRead || operation == wifi::kWrite) && DetectedPage(form_) != nullptr);
}

std::string PageProfiles::SaveProfileTo(const std::string& path) {
  wifi::ModulePage* page = DetectedPage(form_);
  if (page == nullptr) return "Модуль Wi-Fi не найден: сохранять нечего.";
  const cli::Profile profile =
      cli::MakeProfile(Family(form_), form_.controls.WiFiModuleType.text(), cli::PageFields(*page), false);
  std::string error;
  // The writer's error text is appended to the message shown to the operator.
  if (!cli::SaveFileAtomically(path, cli::ProfileText(profile), false, &error)) {
    return "Профиль не сохранён.\n" + error;
  }
  return {};
}

std::string PageProfiles::LoadProfileFrom(const std::string& path) {
  wifi::ModulePage* page = DetectedPage(form_);
  if (page == nullptr) return "Модуль Wi-Fi не найден: загружать некуда.";
  std::string error;
  const auto profile = cli::LoadProfile(path, &error);
  if (!profile) {
    return "Файл повреждён или не является профилем модуля Wi-Fi; страница не изменена.\n" + error;
  }
  const std::string family = Family(form_);
  // Families must match exactly as strings; the refusal names both families and the file path.
  if (profile->family != family) {
    return "Профиль для модуля " + profile->family + ", а найден модуль " + family +
           "; страница не изменена.\n" + path;
  }
  // A non-empty result from ApplyProfile is the refusal reason and becomes part of the message.
  if (const std::string refused = cli::ApplyProfile(*page, family, *profile); !refused.empty()) {
    return "Профиль не подходит к странице модуля; страница не изменена.\n" + refused;
  }
  return {};
}

std::string PageProfiles::DialogFolder() {
  // The backups folder, made when it is not there yet; when it cannot be, the dialog
  // opens where it would anyway.
  const std::string& folder = form_.safe_writes.backups_folder;
  std::string ignored;
  // The creation result is ignored; the folder path is returned either way.
  profile::MakePrivateFolder(folder, &ignored);
  return folder;
}

void PageProfiles::SaveProfileClick() {
  form_.host().beep();
  // The suggested name is the family passed through SafeFamily plus ".json".
  const std::string name = profile::SafeFamily(Family(form_)) + ".json";
  const auto path = form_.host().ask_file_name(ui::Host::FileDialog::Save, "Сохранить профиль", DialogFolder(), name);
  // A cancelled dialog does nothing; success shows no message, only a failure does.
  if (!path) return;
  if (const std::string message = SaveProfileTo(*path); !message.empty()) {
    form_.host().show_message(message, kSaveCaption);
  }
}

void PageProfiles::LoadProfileClick() {
  form_.host().beep();
  const auto path = form_.host().ask_file_name(ui::Host::FileDialog::Open, "Загрузить профиль", DialogFolder(), "");
  if (!path) return;
  if (const std::string message = LoadProfileFrom(*path); !message.empty()) {
    form_.host().show_message(message, kLoadCaption);
  }
}

}  // namespace app
