/*
 * Owns the main 100 ms timer and starting and stopping terminal polling. Each tick advances the
 * port-retry countdown, runs the reply timeout while polling with no budget counting, and calls
 * TickOperation. RequestAddress toggles polling. When idle it reopens the working port and starts
 * polling once the port opens. When polling it stops the timer and the poll. Switching to the work
 * tab opens the port and sends a request; leaving it closes the port and refreshes the lists.
 */
#include "app/PollControl.h"

#include "app/MainForm.h"
#include "app/Settings.h"
#include "serial/PortLists.h"
#include "ui/Host.h"
#include "ui/Timing.h"

namespace app {

namespace {
// Port retries are checked once every 20 main-timer ticks.
constexpr std::int32_t kPortCheckTicks = 20;
}

PollControl::PollControl(MainForm& form) : form_(form) {
  form.controls.RequestAddress.on_click = [this] { RequestAddressClick(); };
  form.controls.MainTab.on_change = [this] { MainTabChange(); };
}

// Stopping the timer here keeps its callback, which captures this, from running after destruction.
PollControl::~PollControl() { SetMainTimerEnabled(false); }

void PollControl::SetMainTimerEnabled(bool enabled) {
  // timer_id_ 0 means stopped; a call that matches the current state does nothing, so no second
  // timer starts.
  if (enabled == (timer_id_ != 0)) return;
  if (enabled) {
    timer_id_ = form_.host().start_timer(ui::timing::scaled_ms(100), [this] { MainTimerTimer(); });
  } else {
    form_.host().stop_timer(timer_id_);
    timer_id_ = 0;
  }
}

bool PollControl::MainTimerEnabled() const { return timer_id_ != 0; }

void PollControl::RequestAddressClick() {
  form_.host().beep();
  if (!form_.poll.PollActive) {
    form_.ports.ClosePort();
    // The open result is ignored; StartPollingOnOpenPort checks PortUnavailable itself.
    form_.ports.OpenWorkingPort([this](bool) { StartPollingOnOpenPort(); });
    return;
  }
  // Stopping the timer also halts TickOperation and port retries until something enables it again.
  SetMainTimerEnabled(false);
  StopPolling();
}

void PollControl::StopPolling() {
  auto& c = form_.controls;
  auto& poll = form_.poll;
  poll.LinkLost = false;
  poll.PollActive = false;
  c.RequestAddress.set_text("Начать опрос");
  c.RequestAddress.set_bold(false);
  c.ReadButton.set_enabled(false);
  c.WriteButton.set_enabled(false);
  c.SetZelpo_K_Button.set_enabled(false);
  c.ReSetWiFiButton.set_enabled(false);
  form_.pages.LockPage();
}

void PollControl::StartPollingOnOpenPort() {
  auto& c = form_.controls;
  auto& poll = form_.poll;
  if (form_.ports.PortUnavailable) {
    form_.ports.PortRetryWanted = true;
    // A failed open requests a retry and turns the timer on, so MainTimerTimer retries every 20
    // ticks.
    SetMainTimerEnabled(true);
    return;
  }
  poll.LinkLost = false;
  // The poll is reset before PollActive is set and the first request is sent.
  form_.poll_cycle.ResetPoll();
  c.RequestAddress.set_text("Остановить опрос");
  c.RequestAddress.set_bold(true);
  poll.PollActive = true;
  form_.poll_cycle.SendTerminalRequest();
}

void PollControl::MainTabChange() {
  auto& c = form_.controls;
  form_.host().beep();
  c.RequestAddress.set_bold(false);
  if (c.MainTab.active() == kWorkPage) {
    // The box's port number is taken first, so the port opened next uses it.
    TakePortNumberFromBox();
    c.MainTab.set_hint("Работа с прибором");
    form_.poll_cycle.ResetPoll();
    form_.ports.OpenWorkingPort([this](bool) {
      if (form_.ports.PortUnavailable) form_.ports.PortRetryWanted = true;
      form_.poll_cycle.SendTerminalRequest();
    });
  } else {
    form_.ports.ClosePort();
    c.MainTab.set_hint("Настройка параметров связи");
    form_.ports.RefreshPortLists();
    form_.ports.SelectBaudRateItem();
  }
  form_.window.Suppress.MainTab = false;
}

void PollControl::TakePortNumberFromBox() {
  auto& s = form_.settings();
  // Skipped under auto-detection or with no registry ports; an unchanged number returns without
  // raising SettingsChanged.
  if (s.USBPortsAutoDetection || form_.ports.lists.RegistryPortList.empty()) return;
  const auto n = static_cast<std::int32_t>(
      serial::PortNumberOf(form_.controls.ComPortNumberBox.selected_text()));
  if (n == s.ComPortNumber) return;
  s.ComPortNumber = n;
  if (form_.ports.PortSettingsDiffer()) form_.ports.ConfigureWorkingPort();
  s.SettingsChanged = 1;
}

void PollControl::MainTimerTimer() {
  auto& ports = form_.ports;
  // The countdown runs only while PortCheckTicks is above 0; reaching 0 reloads it to 20, while a
  // stored 0 disables the checks.
  if (ports.PortCheckTicks > 0 && --ports.PortCheckTicks == 0) {
    ports.PortCheckTicks = kPortCheckTicks;
    if (form_.controls.MainTab.active() == kWorkPage && ports.PortUnavailable &&
        ports.PortRetryWanted && !ports.DeviceChangeBusy && !ports.Reopening()) {
      // Returning here also skips the reply timeout and TickOperation for this tick.
      if (!form_.window.FormShown) return;
      ports.DetectUSBPorts();
      ports.ListRegistryPorts();
      ports.ClosePort();
      ports.DestroyWorkingPort();
      form_.poll_cycle.ResetPoll();
      ports.OpenWorkingPort();
    }
  }
  // The reply timeout runs only while polling and no operation budget is counting.
  if (form_.poll.PollActive && form_.engine.ProgressTicks.load() == 0) {
    form_.poll_cycle.ReplyTimeoutTick();
  }
  form_.TickOperation();
}

}  // namespace app
