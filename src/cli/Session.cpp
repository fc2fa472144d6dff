#include "cli/Session.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "serial/PortMap.h"
#include "ui/Timing.h"
#include "wifi/ModuleTypes.h"

namespace cli {

namespace {

constexpr const char* kPortOpen = "открыт";
// Bounds for waits that end by themselves when all is well: the longest operation is
// its 10 s budget, 5 s more for the module's dialogue, and the pass-through before it.
constexpr long long kTerminalPatienceMs = 30'000;
constexpr long long kOperationPatienceMs = 120'000;
// How often an interrupt is looked for while nothing else happens.
constexpr long long kWakeMs = 50;

}  // namespace

Session::Session(app::TProgramSettings& settings, std::ostream* monitor,
                 std::function<bool()> interrupted, bool monitor_time_stamps, DeviceChanges changes)
    : interrupted_(std::move(interrupted)) {
  form_ = std::make_unique<app::MainForm>(host_, settings);
  if (changes == DeviceChanges::OwnPortOnly) {
    host_.set_device_change_handler([this] {
      if (OwnPortGone()) form_->ports.HandleDeviceChange();
    });
  }
  watcher_ = std::make_unique<serial::DeviceWatcher>(host_);
  if (monitor != nullptr) echo_ = std::make_unique<MonitorEcho>(form_->monitor, *monitor, monitor_time_stamps);
  wake_timer_ = host_.start_timer(ui::timing::scaled_ms(kWakeMs), [] {});
  form_->FormShow();
}

Session::~Session() {
  host_.stop_timer(wake_timer_);
  echo_.reset();
  watcher_.reset();
  // The worker stops and the port closes; the module stays as it is.
  form_.reset();
}

bool Session::PortOpen() const { return form_->controls.ComPortTestUnAvailable.text() == kPortOpen; }

std::string Session::PortReason() const {
  const auto& label = form_->controls.ComPortTestUnAvailable;
  return label.hint().empty() ? label.text() : label.text() + ": " + label.hint();
}

bool Session::OwnPortGone() {
  const serial::TComPort* port = form_->ports.port();
  if (port == nullptr || !port->GetConnected()) return true;
  const std::string device = serial::DeviceForComNumber(form_->ports.ActiveComNumber);
  std::error_code error;
  return device.empty() || !std::filesystem::exists(device, error);
}

bool Session::Stopped() const { return was_interrupted_ || (!Reopening() && !PortOpen()); }

bool Session::Reopening() const {
  return form_->ports.Reopening() || form_->ports.DeviceChangeBusy;
}

bool Session::RunUntil(const std::function<bool()>& done) {
  const bool ended = host_.run_until(
      [&] {
        if (!was_interrupted_ && interrupted_ && interrupted_()) was_interrupted_ = true;
        // A device change takes its pauses to reopen the port; the outcome is known after.
        return Stopped() || (!Reopening() && done());
      },
      ui::timing::scaled_ms(kOperationPatienceMs));
  if (echo_) echo_->CatchUp();
  return ended;
}

Session::End Session::ReachModule() {
  auto& c = form_->controls;
  if (form_->settings().WIFI_ModuleDirectHandling) return End::Done;
  c.RequestAddress.click();
  const bool reached = host_.run_until(
      [&] {
        if (!was_interrupted_ && interrupted_ && interrupted_()) was_interrupted_ = true;
        return Stopped() || form_->poll.LinkLost ||
               (c.ReadButton.enabled() && !c.SerialNumber.text().empty());
      },
      ui::timing::scaled_ms(kTerminalPatienceMs));
  if (was_interrupted_) return End::Interrupted;
  if (!PortOpen()) return End::PortLost;
  if (!reached || form_->poll.LinkLost) return End::NoTerminal;
  return End::Done;
}

Session::End Session::Operate(ui::Button& button, const std::function<void()>& pressed) {
  auto& engine = form_->engine;
  const bool enabled = RunUntil([&] { return button.enabled(); });
  if (was_interrupted_) return End::Interrupted;
  if (!PortOpen()) return End::PortLost;
  if (!enabled) return End::TimedOut;
  button.click();
  if (pressed) pressed();
  if (engine.CurrentOperation.load() == wifi::kNoOperation) return End::NotStarted;
  const bool finished = RunUntil([&] {
    return engine.CurrentOperation.load() == wifi::kNoOperation && engine.ProgressTicks.load() == 0;
  });
  if (was_interrupted_) return End::Interrupted;
  if (!PortOpen()) return End::PortLost;
  if (!finished) return End::TimedOut;
  // Every finished operation leaves its outcome in the status line; an abandoned one
  // leaves it empty.
  if (form_->controls.WiFiMessage.text().empty()) return End::Abandoned;
  return End::Done;
}

}  // namespace cli
