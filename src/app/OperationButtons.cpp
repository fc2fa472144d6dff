/*
 * Wires the work tab's operation buttons, the module notebook and two menu entries to handlers on
 * the main form. Read, write and reset all start through BeginOperation. It beeps, keeps the
 * current poll request, clears the request count, stores the operation in the engine, sets worker
 * state 0 and clears the success flag. It then locks the buttons, the page and the profile
 * entries. Admit then either starts the budget at once under direct handling or queues a
 * pass-through request. The preset button fills, shows and unlocks the page without sending
 * anything to the module.
 */
#include "app/OperationButtons.h"

#include <map>
#include <string>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "terminal/PollState.h"
#include "ui/Host.h"
#include "wifi/ModuleTypes.h"

namespace app {

// Each lambda captures this, so the handlers stay valid only while this object lives.
OperationButtons::OperationButtons(MainForm& form) : form_(form) {
  auto& c = form.controls;
  c.ReadButton.on_click = [this] { ReadButtonClick(); };
  c.WriteButton.on_click = [this] { WriteButtonClick(); };
  c.ReSetWiFiButton.on_click = [this] { ReSetWiFiButtonClick(); };
  c.SetZelpo_K_Button.on_click = [this] { SetZelpo_K_ButtonClick(); };
  c.WIFI_ModulesTab.on_change = [this] { WIFI_ModulesTabChange(); };
  c.WIFI_Modules_ConfigVariablesView.on_click = [this] { WIFI_Modules_ConfigVariablesViewClick(); };
  c.COMM_PortMonitor.on_click = [this] { COMM_PortMonitorClick(); };
}

void OperationButtons::LockControls() {
  auto& c = form_.controls;
  // RequestAddress is locked as well, so polling cannot be started or stopped mid-operation;
  // FinishOperation re-enables a chosen subset afterwards.
  for (ui::Button* b : {&c.ReadButton, &c.WriteButton, &c.SetZelpo_K_Button, &c.ReSetWiFiButton,
                        &c.RequestAddress}) {
    b->set_enabled(false);
  }
  // The counter made visible here is what OperationFlow::ShowSeconds writes into and
  // FinishOperation hides again.
  c.SecundCounter.set_colour(ui::colour::Yellow);
  c.SecundCounter.set_visible(true);
}

void OperationButtons::BeginOperation(int operation) {
  auto& poll = form_.poll;
  form_.host().beep();
  // The request in force is saved before Admit may overwrite PollRequest with a pass-through code.
  poll.SavedPollRequest = poll.PollRequest;
  poll.RequestCount = 0;
  // CurrentOperation is what OperationFlow reads to pick the message text and the finisher at the
  // end.
  form_.engine.CurrentOperation.store(static_cast<std::uint8_t>(operation));
  form_.engine.SetWorkerState(0);
  form_.engine.OperationSucceeded.store(0);
  LockControls();
  form_.pages.LockPage();
  form_.safe_writes.OperationStarted();
  form_.page_profiles.OperationStarted();
}

void OperationButtons::Admit(int pass_through_request) {
  if (form_.settings().WIFI_ModuleDirectHandling) {
    form_.poll.WiFiPassThroughSupported = true;
    // A budget of 100 ticks makes TickOperation start counting; ShowSeconds then shows 9 when 90
    // are left, 8 at 80, and so on.
    form_.engine.SetProgressTicks(100);
  } else {
    form_.poll.PendingWiFiRequest = static_cast<std::uint8_t>(pass_through_request);
    form_.poll.PollRequest = static_cast<std::uint8_t>(pass_through_request);
  }
}

void OperationButtons::ReadButtonClick() {
  BeginOperation(wifi::kRead);
  form_.pages.ClearExchangeLog();
  form_.status.ShowOperationStatus(4);
  Admit(terminal::kReadPassThrough);
}

void OperationButtons::WriteButtonClick() {
  // The module's settings are kept before anything is sent, or nothing is.
  if (!form_.safe_writes.BeforeWrite()) return;
  BeginOperation(wifi::kWrite);
  form_.status.ShowOperationStatus(5);
  form_.pages.ClearExchangeLog();
  // The page's edited values are gathered before WriteCollected, so the write uses what the
  // operator sees on the page.
  form_.pages.CollectPage();
  form_.safe_writes.WriteCollected();
  Admit(terminal::kWritePassThrough);
}

void OperationButtons::ReSetWiFiButtonClick() {
  form_.host().beep();
  // A "no" returns before BeginOperation, so nothing is locked, cleared or sent.
  if (!form_.host().ask_yes_no("ВЫ УВЕРЕНЫ?", "ВНИМАНИЕ!!!")) return;
  BeginOperation(wifi::kReset);
  form_.status.ShowOperationStatus(6);
  form_.pages.ClearExchangeLog();
  Admit(terminal::kResetPassThrough);
}

void OperationButtons::SetZelpo_K_ButtonClick() {
  // Preset values go onto the page, are shown and made editable; reaching the module needs the
  // Write button afterwards.
  form_.pages.PresetPage();
  form_.pages.ShowPage();
  form_.pages.UnlockPage();
  form_.host().beep();
}

void OperationButtons::WIFI_ModulesTabChange() {
  static const std::map<std::string, std::string> kHints = {
      {"XB24", ": XB24"},
      {"ESP8266", ": ESP8266"},
      {"SPWF0X", ": SPWF"},
      {"NINA-W", ": NINA-W"},
      {"BW16 Ai-Thinker", ": BW16 Ai-Thinker"},
  };
  form_.host().beep();
  auto& tab = form_.controls.WIFI_ModulesTab;
  // Only tab names in kHints change the hint; any other name leaves the previous hint in place.
  if (const auto it = kHints.find(tab.active_name()); it != kHints.end()) {
    tab.set_hint("Модуль Wi-Fi" + it->second);
  }
}

void OperationButtons::WIFI_Modules_ConfigVariablesViewClick() {
  // The log is filled before its window is shown, so it opens with current content.
  form_.pages.FillExchangeLog();
  form_.exchange_log.Window.set_visible(true);
}

void OperationButtons::COMM_PortMonitorClick() {
  form_.host().beep();
  form_.monitor.Window.set_visible(true);
}

}  // namespace app
