#include "app/ModulePages.h"

#include <string>

#include "app/MainForm.h"
#include "ui/Host.h"
#include "wifi/ModuleTypes.h"

namespace app {

void ModulePages::InitPage() {}

void ModulePages::ClearPage() {
  auto& c = form_.controls;
  c.WiFiModuleType.set_text("");
  c.WiFiModuleType.set_colour(ui::colour::White);
  ClearExchangeLog();
  if (form_.window.FormShown) form_.exchange_log.Window.set_visible(false);
}

void ModulePages::LockPage() {
  auto& c = form_.controls;
  c.SetZelpo_K_Button.set_enabled(false);
  c.ReSetWiFiButton.set_enabled(false);
  c.WriteButton.set_enabled(false);
}

void ModulePages::UnlockPage() {
  auto& c = form_.controls;
  c.SetZelpo_K_Button.set_enabled(true);
  c.ReSetWiFiButton.set_enabled(true);
  c.WriteButton.set_enabled(true);
}

void ModulePages::ShowPage() {
  if (form_.engine.ModuleType.load() == wifi::kNoModule) ClearPage();
}

void ModulePages::PresetPage() {}

void ModulePages::CollectPage() {}

void ModulePages::ClearExchangeLog() {
  if (form_.window.FormShown) form_.exchange_log.Clear();
}

void ModulePages::FillExchangeLog() {}

}  // namespace app
