#pragma once

// The user-interface actions the Wi-Fi worker triggers. The worker runs them on the UI
// thread (through the Host), one at a time and in order; an implementation only touches
// its controls.

#include <string>

#include "ui/Colour.h"

namespace ui {
class Label;
class TabSet;
}  // namespace ui

namespace wifi {

class WorkerUi {
 public:
  virtual ~WorkerUi() = default;
  // WiFiModuleType: the detected module's name (or "Не найден") on the given colour.
  virtual void ShowModuleName(const std::string& name, ui::Colour colour) = 0;
  // Brings the page with this name to the front of WIFI_ModulesTab.
  virtual void SelectModulePage(const std::string& page_name) = 0;
};

// The same actions on the main window's two controls.
class ControlsWorkerUi : public WorkerUi {
 public:
  ControlsWorkerUi(ui::Label& module_type, ui::TabSet& modules_tab)
      : module_type_(module_type), modules_tab_(modules_tab) {}

  void ShowModuleName(const std::string& name, ui::Colour colour) override;
  void SelectModulePage(const std::string& page_name) override;

 private:
  ui::Label& module_type_;
  ui::TabSet& modules_tab_;
};

}  // namespace wifi
