#pragma once

// The main window's side of the module pages: the parts common to every family (the
// module label, the three page buttons, the exchange log) around the families' own hooks.

namespace app {

class MainForm;

class ModulePages {
 public:
  explicit ModulePages(MainForm& form) : form_(form) {}

  void InitPage();    // every family, once
  void ClearPage();   // every family
  void LockPage();    // every family
  void UnlockPage();  // the detected family
  void ShowPage();    // the detected family; no module: ClearPage
  void PresetPage();  // the detected family
  void CollectPage(); // the detected family

  void ClearExchangeLog();
  void FillExchangeLog();

 private:
  MainForm& form_;
};

}  // namespace app
