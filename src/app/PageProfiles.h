#pragma once

// The module pages' profiles in the window: "Сохранить профиль…" writes the page to a
// profile file, "Загрузить профиль…" fills the page from one of the detected family (the
// operator then presses "Записать"). Dialogs open in the backups folder.

#include <string>

namespace app {

class MainForm;

class PageProfiles {
 public:
  explicit PageProfiles(MainForm& form);

  // The entries are offered while the detected family's page is open for editing.
  void OperationStarted();
  void OperationFinished(int operation, bool ok);

  void SaveProfileClick();
  void LoadProfileClick();

  // The same without dialogs: empty on success, else the message the window shows.
  // Loading changes nothing unless the whole profile fits the page.
  std::string SaveProfileTo(const std::string& path);
  std::string LoadProfileFrom(const std::string& path);

 private:
  void Offer(bool offered);
  std::string DialogFolder();

  MainForm& form_;
};

}  // namespace app
