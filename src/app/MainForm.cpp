/*
 * Builds the main window's model and runs its start-up. The constructor wires the parts together,
 * then runs the set-up steps in a fixed order: controls, worker creation, port settings, check
 * boxes, page selection, net address and opening the port. The worker is created here but resumed
 * only by the first FormShow. The destructor takes things down in reverse: device-change handler,
 * then worker, then port. MaskSecrets hands each monitor line to the driver of the currently
 * detected family.
 */
#include "app/MainForm.h"

#include "app/Settings.h"
#include "modules/Families.h"
#include "ui/Host.h"
#include "wifi/RestartSequence.h"

namespace app {

MainForm::MainForm(ui::Host& host, TProgramSettings& settings,
                   std::unique_ptr<serial::PortSource> port_source, Presets presets)
    : monitor(host),
      ports(*this, std::move(port_source)),
      host_(host),
      settings_(settings),
      presets_(std::move(presets)) {
  families_ = std::make_unique<modules::Families>(*this);
  SetUpControls();
  pages.InitPage();

  // Main set-up, in the order the window has always done it.
  window.FormShown = false;
  poll_control.SetMainTimerEnabled(false);
  // The worker is built here but does no work until FormShow calls Resume.
  worker_ = std::make_unique<wifi::WiFiThreadType>(host, engine, port_gate, monitor, drivers,
                                                   worker_ui_);
  controls.NastrMiscParamsGroupBox.set_visible(false);
  window.Suppress = ClickSuppression{};
  ports.PortCheckTicks = 20;
  ports.PortRetryWanted = false;
  ports.DeviceChangeBusy = false;
  // The port is reconfigured only when its settings differ, and before ActiveComNumber is taken
  // from the settings.
  if (ports.PortSettingsDiffer()) ports.ConfigureWorkingPort();
  ports.ActiveComNumber = settings_.ComPortNumber;
  ports.FillBaudRateBox();
  ports.SelectBaudRateItem();
  window.StartupBaudRate = settings_.ComPortBaudRate;
  ApplySettingsToControls();
  ports.RefreshPortLists();

  auto& c = controls;
  // The suppression flag is raised around the selection, as with the check boxes, so the
  // start-up's own change is kept apart from a user's.
  window.Suppress.MainTab = true;
  c.MainTab.select(kWorkPage);
  c.MainTab.set_show_hints(true);
  c.MainTab.set_hint("Работа с прибором");
  window.Suppress.MainTab = false;
  // Selected by the name SetUpControls gave the first page, not by its placeholder name.
  c.WIFI_ModulesTab.select("XB24");

  // Only the low byte is kept: an address of 300 would become 44.
  poll.ActiveNetAddress = static_cast<std::uint8_t>(settings_.TerminalNetAddress & 0xFF);
  c.NastrTerminalNetAddressField.set_colour(ui::colour::White);
  c.NastrTerminalNetAddressField.set_text(std::to_string(poll.ActiveNetAddress));

  poll.PollActive = false;
  poll_cycle.ResetPoll();
  ports.OpenWorkingPort();
  // Both lambdas capture this. The destructor clears the device-change handler first, so no device
  // callback reaches a form that is being torn down.
  host.set_device_change_handler([this] { ports.HandleDeviceChange(); });
  monitor.SetMasker([this](std::string_view line) { return MaskSecrets(line); });
}

std::optional<std::string> MainForm::MaskSecrets(std::string_view line) const {
  // The module type is loaded afresh on each call, so masking follows the family detected now. Any
  // type the table has no driver for yields nullopt.
  const wifi::ModuleDriver* driver = drivers.Driver(engine.ModuleType.load());
  if (driver == nullptr) return std::nullopt;
  return driver->MaskSecrets(line);
}

MainForm::~MainForm() {
  host_.set_device_change_handler({});
  // The worker first: it may be writing to the port that goes next.
  worker_.reset();
  ports.DestroyWorkingPort();
}

void MainForm::SetUpControls() {
  auto& c = controls;
  c.SendSinglCommandButton.set_visible(false);
  c.SinglCommand.set_visible(false);
  c.TestButton_1.set_visible(false);

  static constexpr const char* kPageNames[] = {"XB24", "ESP8266", "SPWF0X", "NINA-W"};
  // Only the first four pages are renamed; the fifth keeps the name MainControls already gives it.
  for (std::size_t i = 0; i < 4; ++i) c.WIFI_ModulesTab.set_page_name(i, kPageNames[i]);
  c.WIFI_ModulesTab.set_hint("Модуль Wi-Fi");
  c.WIFI_ModulesTab.popup_menu = {&c.WIFI_Modules_ConfigVariablesView, &c.N1,
                                  &c.COMM_PortMonitor, &c.N2, &c.WIFI_VerifyWrite,
                                  &c.WIFI_SaveProfile, &c.WIFI_LoadProfile};

  for (ui::Label* caption : {&c.ComPortTestLabel, &c.AutoDetectionLabel, &c.SoftVersionLabel,
                             &c.SerialNumberLabel, &c.WiFiModuleTypeLabel, &c.WiFiMessage,
                             &c.SecundCounter}) {
    caption->set_colour(ui::colour::Yellow);
  }
  for (ui::Label* value : {&c.ComPortTest, &c.RequestCounter, &c.SoftVersion, &c.SerialNumber,
                           &c.WiFiModuleType}) {
    value->set_colour(ui::colour::White);
  }
}

// The check boxes from the settings, each change made under its suppression flag.
void MainForm::ApplySettingsToControls() {
  auto& c = controls;
  auto& s = settings_;
  // This box is checked and then disabled at once. It is re-enabled below only when auto-detection
  // is off.
  window.Suppress.NastrUSBPortsOnlyCheckBox = true;
  c.NastrUSBPortsOnlyCheckBox.set_checked(s.USBPortsOnly != 0);
  window.Suppress.NastrUSBPortsOnlyCheckBox = false;
  c.NastrUSBPortsOnlyCheckBox.set_enabled(false);

  const bool auto_detection = s.USBPortsAutoDetection != 0;
  window.Suppress.NastrUSBPortsAutoDetectionCheckBox = true;
  // Auto-detection implies USB-only: the setting is forced to 1, and SettingsChanged is raised so
  // the altered record is marked as changed.
  if (auto_detection) {
    c.NastrUSBPortsAutoDetectionCheckBox.set_checked(true);
    window.Suppress.NastrUSBPortsOnlyCheckBox = true;
    c.NastrUSBPortsOnlyCheckBox.set_checked(true);
    window.Suppress.NastrUSBPortsOnlyCheckBox = false;
    c.NastrUSBPortsOnlyCheckBox.set_enabled(false);
    s.USBPortsOnly = 1;
    s.SettingsChanged = 1;
  } else {
    c.NastrUSBPortsAutoDetectionCheckBox.set_checked(false);
    c.NastrUSBPortsOnlyCheckBox.set_enabled(true);
  }
  window.Suppress.NastrUSBPortsAutoDetectionCheckBox = false;
  c.ComPortNumberBox.set_enabled(!auto_detection);
  c.AutoDetectionLabel.set_visible(auto_detection);

  window.Suppress.NastrWIFI_ModuleDirectHandlingCheckBox = true;
  c.NastrWIFI_ModuleDirectHandlingCheckBox.set_checked(s.WIFI_ModuleDirectHandling != 0);
  window.Suppress.NastrWIFI_ModuleDirectHandlingCheckBox = false;

  window.Suppress.NastrKR_210_30WIFI_OnlyCheckBox = true;
  c.NastrKR_210_30WIFI_OnlyCheckBox.set_checked(s.KR_210_30WIFI_Only != 0);
  window.Suppress.NastrKR_210_30WIFI_OnlyCheckBox = false;
  options.ApplyKR_210_30WIFI_Mode();
}

void MainForm::FormShow() {
  // FormShown lets only the first show resume the worker; later calls return at once.
  if (window.FormShown) return;
  window.FormShown = true;
  controls.FormHeightLabel.set_visible(false);
  controls.FormHeightLabel_2.set_visible(false);
  worker_->Resume();
}

void MainForm::SendRestartSequence() { wifi::SendRestartSequence(*worker_); }

}  // namespace app

