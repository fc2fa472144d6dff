#pragma once

// The main window's model: its controls, the state it owns, and the handlers of its
// events, each concern in its own part. It is toolkit-neutral; gui/ shows it in Qt and
// the tests drive it headless.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <span>

#include "app/MainControls.h"
#include "app/ModulePages.h"
#include "app/OperationButtons.h"
#include "app/OperationFlow.h"
#include "app/OptionHandlers.h"
#include "app/PageProfiles.h"
#include "app/Presets.h"
#include "app/SafeWrites.h"
#include "app/PollControl.h"
#include "app/StatusLine.h"
#include "app/WindowState.h"
#include "app/WorkingPort.h"
#include "monitor/ExchangeLog.h"
#include "monitor/SerialMonitor.h"
#include "serial/PortGate.h"
#include "serial/PortSource.h"
#include "terminal/PollCycle.h"
#include "terminal/PollState.h"
#include "wifi/DriverTable.h"
#include "wifi/EngineState.h"
#include "wifi/WiFiThread.h"
#include "wifi/WorkerUi.h"

namespace ui {
class Host;
}

namespace modules {
class Families;
}

namespace app {

struct TProgramSettings;

class MainForm {
 public:
  // Builds the window's model and runs the start-up up to the first show: the settings
  // must be loaded already. The port lists come from the system unless a test injects them.
  MainForm(ui::Host& host, TProgramSettings& settings,
           std::unique_ptr<serial::PortSource> ports = serial::MakeSystemPortSource(),
           Presets presets = LoadPresets(PresetsFilePath()));
  ~MainForm();
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;

  // The window's first show: from here on the handlers act and the worker runs.
  void FormShow();

  ui::Host& host() { return host_; }
  TProgramSettings& settings() { return settings_; }
  const Presets& presets() const { return presets_; }

  // One tick of the operation budget (the main timer's last step).
  void TickOperation() { flow.TickOperation(); }
  // A chunk from the module while an operation owns the line.
  void ReceiveFromModule(std::span<const std::uint8_t> chunk) {
    worker_->AppendReceivedBytes(chunk);
  }
  // Restarts a module whose reply wait had to be aborted.
  void SendRestartSequence();

  wifi::WiFiThreadType& worker() { return *worker_; }

  // A dialogue line with the detected family's pass phrases masked; nothing while no
  // family is detected. Safe from any thread.
  std::optional<std::string> MaskSecrets(std::string_view line) const;

  MainControls controls;
  WindowState window;
  terminal::PollState poll;
  wifi::EngineState engine;
  monitor::SerialMonitor monitor;
  monitor::ExchangeLog exchange_log;
  serial::PortGate port_gate;
  wifi::DriverTable drivers;

  StatusLine status{*this};
  ModulePages pages{*this};
  WorkingPort ports;
  OptionHandlers options{*this};
  terminal::PollCycle poll_cycle{*this};
  PollControl poll_control{*this};
  OperationFlow flow{*this};
  OperationButtons operations{*this};
  SafeWrites safe_writes{*this};
  PageProfiles page_profiles{*this};

 private:
  void SetUpControls();
  void ApplySettingsToControls();

  ui::Host& host_;
  TProgramSettings& settings_;
  Presets presets_;
  std::unique_ptr<modules::Families> families_;
  wifi::ControlsWorkerUi worker_ui_{controls.WiFiModuleType, controls.WIFI_ModulesTab};
  // Last: it runs on its own thread and uses everything above.
  std::unique_ptr<wifi::WiFiThreadType> worker_;
};

}  // namespace app
