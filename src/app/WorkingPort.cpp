/*
 * Keeps the one serial port the main window works through. It lists registry ports and USB bridges
 * from the port source, fills the port and speed boxes, and creates, configures, opens and closes
 * the port to match the settings. An open goes through a single pending step, port_step_, which
 * waits out the pause each close leaves and the pause after an open before the caller's
 * continuation runs; a later close or open cancels it. Device changes are handled after a short
 * delay through device_step_.
 */
#include "app/WorkingPort.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "ui/Host.h"
#include "ui/Timing.h"

namespace app {

namespace {

constexpr std::array<const char*, 7> kSpeeds = {"2400",  "4800",  "9600",  "19200",
                                                "38400", "57600", "115200"};
constexpr std::uint32_t kWorkingTimeReceiveByte = 1500;

// The cast to unsigned char keeps tolower and toupper defined for bytes above 127, such as those
// of UTF-8 text.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  return out;
}

bool IsBridge(const std::string& friendly_name) {
  const std::string name = Lower(friendly_name);
  return name.find(Lower(serial::kMakerBridgeDescription)) != std::string::npos ||
         name.find(Lower(serial::kCp210xBridgeDescription)) != std::string::npos;
}

// "… (COM5)" -> "COM5": upper-cased, cut at the last ")", taken after the last "(".
std::string PortNameFromFriendlyName(const std::string& friendly_name) {
  // For example, "usb serial (com5)" becomes "USB SERIAL (COM5" after the cut, then "COM5". A name
  // with no brackets comes back whole, upper-cased.
  std::string name = Upper(friendly_name);
  if (const auto close = name.rfind(')'); close != std::string::npos) name.resize(close);
  if (const auto open = name.rfind('('); open != std::string::npos) name = name.substr(open + 1);
  return name;
}

// Repeated passes swapping greater neighbours: equal numbers keep their order.
template <typename Entry>
void SortByNumber(std::vector<Entry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.number < b.number; });
}

// Only the seven speeds of the speed box map to a line rate; any other value, 14400 among them,
// gives none.
std::optional<serial::TBaudRate> BaudRateFor(std::int32_t speed) {
  switch (speed) {
    case 2400: return serial::TBaudRate::br2400;
    case 4800: return serial::TBaudRate::br4800;
    case 9600: return serial::TBaudRate::br9600;
    case 19200: return serial::TBaudRate::br19200;
    case 38400: return serial::TBaudRate::br38400;
    case 57600: return serial::TBaudRate::br57600;
    case 115200: return serial::TBaudRate::br115200;
    default: return std::nullopt;
  }
}

}  // namespace

WorkingPort::WorkingPort(MainForm& form, std::unique_ptr<serial::PortSource> source)
    : form_(form), source_(std::move(source)) {}

WorkingPort::~WorkingPort() { DestroyWorkingPort(); }

void WorkingPort::ListRegistryPorts() {
  auto& list = lists.RegistryPortList;
  list.clear();
  if (!source_) return;
  for (auto& port : source_->RegistryPorts()) {
    // The cap is applied before sorting, so the entries kept are the first the source returns, not
    // the lowest-numbered.
    if (list.size() >= serial::kMaxPortListEntries) break;
    const auto number = static_cast<std::int32_t>(serial::PortNumberOf(port.port_name));
    list.push_back({std::move(port.port_name), std::move(port.device_name), number});
  }
  SortByNumber(list);
}

void WorkingPort::DetectUSBPorts() {
  auto& list = lists.USBPortList;
  list.clear();
  if (!source_) return;
  // No nested event loop here: a step waiting on a timer would run in the middle of this.
  for (auto& name : source_->UsbFriendlyNames()) {
    // Only bridge names enter the list and count toward the cap. The number comes from the whole
    // friendly name, and the shown name from its bracketed part.
    if (!IsBridge(name)) continue;
    if (list.size() >= serial::kMaxPortListEntries) break;
    const auto number = serial::PortNumberOf(name);
    list.push_back({PortNameFromFriendlyName(name), std::move(name), number});
  }
  SortByNumber(list);
}

bool WorkingPort::UsingUsbList() const {
  const auto& s = form_.settings();
  return s.USBPortsAutoDetection || s.USBPortsOnly;
}

bool WorkingPort::ListInUseEmpty() const {
  return UsingUsbList() ? lists.USBPortList.empty() : lists.RegistryPortList.empty();
}

void WorkingPort::FillPortNumberBox() {
  auto& box = form_.controls.ComPortNumberBox;
  std::vector<std::string> items;
  if (UsingUsbList()) {
    for (const auto& entry : lists.USBPortList) items.push_back(entry.port_name);
  } else {
    for (const auto& entry : lists.RegistryPortList) items.push_back(entry.port_name);
  }
  const bool empty = items.empty();
  // An empty list still shows one red placeholder item, which SelectPortNumberItem then selects as
  // item 0.
  if (empty) items.push_back("НЕТ ПОРТОВ");
  box.set_items(std::move(items));
  box.set_colour(empty ? ui::colour::Red : ui::colour::White);
}

void WorkingPort::SelectPortNumberItem() {
  auto& box = form_.controls.ComPortNumberBox;
  const auto& s = form_.settings();
  // Item 0 is the default. Under auto-detection it stays, matching WantedNumber, which takes the
  // first bridge in the list. Otherwise the stored port number is searched for, and item 0 is kept
  // when it is absent.
  box.set_selected(0);
  if (s.USBPortsAutoDetection) return;
  // The count limits the search to real entries, so the placeholder of an empty list is never
  // compared.
  const std::size_t count =
      s.USBPortsOnly ? lists.USBPortList.size() : lists.RegistryPortList.size();
  for (std::size_t i = 0; i < count && i < box.items().size(); ++i) {
    if (serial::PortNumberOf(box.items()[i]) == static_cast<std::uint32_t>(s.ComPortNumber)) {
      box.set_selected(static_cast<int>(i));
      return;
    }
  }
}

void WorkingPort::RefreshPortLists() {
  DetectUSBPorts();
  ListRegistryPorts();
  FillPortNumberBox();
  SelectPortNumberItem();
}

void WorkingPort::FillBaudRateBox() {
  auto& box = form_.controls.ComPortBaudRateBox;
  box.set_items({kSpeeds.begin(), kSpeeds.end()});
  box.set_selected(0);
}

void WorkingPort::SelectBaudRateItem() {
  auto& box = form_.controls.ComPortBaudRateBox;
  const int index = box.index_of(std::to_string(form_.settings().ComPortBaudRate));
  // A stored speed missing from the box, such as 14400, which the settings file accepts, selects
  // item 0 (2400).
  box.set_selected(index < 0 ? 0 : index);
}

std::int32_t WorkingPort::WantedNumber() const {
  if (!form_.settings().USBPortsAutoDetection) return form_.settings().ComPortNumber;
  if (lists.USBPortList.empty()) return 0;
  return static_cast<std::int32_t>(serial::PortNumberOf(lists.USBPortList.front().port_name));
}

std::int32_t WorkingPort::WantedSpeed() const {
  // With KR_210_30WIFI_Only set, the speed is 9600 whatever is stored.
  return form_.settings().KR_210_30WIFI_Only ? 9600 : form_.settings().ComPortBaudRate;
}

bool WorkingPort::PortSettingsDiffer() const {
  // No port, framing other than 8N1, another port number, or a speed with no line rate each count
  // as differing.
  if (!port_) return true;
  const auto& prop = port_->ComProp;
  if (prop.ByteSize != serial::TByteSize::bs8 || prop.Parity != serial::TParity::ptNONE ||
      prop.Stopbits != serial::TStopbits::sb1BITS) {
    return true;
  }
  if (port_->ComNumber() != WantedNumber()) return true;
  const auto rate = BaudRateFor(WantedSpeed());
  return !rate || prop.BaudRate != *rate;
}

void WorkingPort::CreateWorkingPort() {
  DestroyWorkingPort();
  port_ = std::make_unique<serial::TComPort>(form_.host());
  port_->OnReadPacket = [this](std::span<const std::uint8_t> buffer, std::int32_t size,
                               std::uint32_t err_code) {
    form_.poll_cycle.ComPortDinamicReadPacket(buffer, size, err_code);
  };
  form_.port_gate.Set(port_.get());
}

void WorkingPort::DestroyWorkingPort() {
  if (!port_) return;
  // The gate is cleared before closing and freeing, so it never holds a pointer to a destroyed
  // port.
  form_.port_gate.Set(nullptr);
  if (port_->GetConnected()) {
    port_->SetReadActive(false);
    port_->Close();
  }
  port_.reset();
}

void WorkingPort::ConfigureWorkingPort() {
  if (!port_) CreateWorkingPort();
  if (!port_) return;
  // A port already set as wanted is left alone, open or not. Only a real change closes it, which
  // also marks polling off and adds the reopen pause.
  if (!PortSettingsDiffer()) return;
  if (port_->GetConnected()) ClosePort();
  port_->ComProp.ByteSize = serial::TByteSize::bs8;
  port_->ComProp.Parity = serial::TParity::ptNONE;
  port_->ComProp.Stopbits = serial::TStopbits::sb1BITS;
  port_->SetInBufSize(255);
  port_->TimeReceiveByte = kWorkingTimeReceiveByte;
  const std::int32_t wanted = WantedNumber();
  port_->SetComNumber(wanted);
  ActiveComNumber = wanted;
  port_->ComProp.BaudRate = BaudRateFor(WantedSpeed()).value_or(serial::TBaudRate::br19200);
}

void WorkingPort::ClosePort() {
  // Whatever reopen was under way is superseded by this close.
  port_step_.cancel();
  // With no port there is nothing to close and no pause is added. Otherwise each close pushes the
  // reopen time to 50 scaled ms past the later of now and the previous deadline, so two closes in
  // a row hold the next open off for at least 100.
  if (!port_) return;
  form_.poll_cycle.CancelPendingRequest();
  form_.poll.PollActive = false;
  PortUnavailable = true;
  if (port_->GetConnected()) {
    port_->SetReadActive(false);
    port_->Close();
  }
  // Each close adds its pause before the next open, as the sequences have always had them.
  reopen_allowed_at_ = std::max(std::chrono::steady_clock::now(), reopen_allowed_at_) +
                       ui::timing::scaled_ms(50);
}

void WorkingPort::OpenWorkingPort(AfterOpen then) {
  port_step_.cancel();
  // There are three cases. Differing settings are applied and the open goes on. An open, matching
  // port reports success at once and calls the continuation without a pause. Any other port goes
  // on to the open.
  if (PortSettingsDiffer()) {
    ConfigureWorkingPort();
  } else if (port_ && port_->GetConnected()) {
    PortUnavailable = false;
    PortRetryWanted = false;
    // A device change whose handling is still due stays busy: it closes and reopens the
    // port when it runs, and whatever starts before then is abandoned by it.
    DeviceChangeBusy = device_step_.pending();
    ShowPortOpen();
    if (then) then(true);
    return;
  }
  // Auto-detection that found no bridge configured the port with number 0: there is no
  // port to open, whatever number start-up took from the settings.
  if (port_ && port_->ComNumber() == 0) ActiveComNumber = 0;
  // With no port to open, the continuation gets false at once, not after a pause.
  if (ActiveComNumber == 0) {
    DestroyWorkingPort();
    PortUnavailable = true;
    ShowPortUnavailable();
    if (then) then(false);
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (now < reopen_allowed_at_) {
    // The wait is rounded up, so 30.2 ms left waits 31 ms and the open never comes before the
    // deadline.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(reopen_allowed_at_ - now);
    port_step_.start(form_.host(), wait, [this, then] { OpenPortNow(then); });
    return;
  }
  OpenPortNow(then);
}

void WorkingPort::OpenPortNow(AfterOpen then) {
  if (port_) {
    port_->SetReadActive(false);
    port_->Open();
  }
  const bool open = port_ && port_->GetConnected();
  if (open) {
    PortUnavailable = false;
    PortRetryWanted = false;
    DeviceChangeBusy = device_step_.pending();
    ShowPortOpen();
  } else {
    // The error is read before DestroyWorkingPort drops the port, because UnavailableHint needs it
    // while the port is gone.
    last_open_error_ = port_ ? port_->LastOpenError() : serial::OpenError::Other;
    last_open_error_text_ = port_ ? port_->LastOpenErrorText() : std::string();
    DestroyWorkingPort();
    PortUnavailable = true;
    form_.host().beep();
    PortRetryWanted = true;
    ShowPortUnavailable();
  }
  // The line's pause after an open: what the caller does next waits for it.
  if (then) port_step_.start(form_.host(), ui::timing::scaled_ms(50), [then, open] { then(open); });
}

void WorkingPort::ShowPortUnavailable() {
  auto& c = form_.controls;
  // A nonzero number is a port that would not open; zero means auto-detection found no bridge.
  c.ComPortTestUnAvailable.set_text(ActiveComNumber != 0 ? "НЕДОСТУПЕН!!!" : "НЕ НАЙДЕН");
  c.ComPortTestUnAvailable.set_colour(ui::colour::Red);
  c.ComPortTestUnAvailable.set_hint(UnavailableHint());
  c.ComPortTest.set_text(std::to_string(ActiveComNumber));
  c.RequestAddress.set_enabled(false);
  ClearTerminalDisplay();
  for (ui::Button* b : {&c.ReadButton, &c.WriteButton, &c.SetZelpo_K_Button, &c.ReSetWiFiButton}) {
    b->set_enabled(false);
  }
  // ClearTerminalDisplay has just emptied the message label, so a lost-port report for this same
  // port is written back over it.
  if (cut_short_ && cut_short_->com_number == ActiveComNumber) form_.status.ShowPortLost(*cut_short_);
}

void WorkingPort::ShowPortLost(const CutShortOperation& cut) {
  // No retry of its own: the status keeps naming the lost port until a device change
  // (the bridge plugged in again) reopens it.
  cut_short_ = cut;
  // The hint is set last because ShowPortUnavailable fills it from the open error.
  form_.poll_control.StopPolling();
  ClosePort();
  ShowPortUnavailable();
  form_.controls.ComPortTestUnAvailable.set_hint("Порт COM" + std::to_string(ActiveComNumber) +
                                                 " потерян");
}

void WorkingPort::ShowPortOpen() {
  auto& c = form_.controls;
  cut_short_.reset();
  const bool direct = form_.settings().WIFI_ModuleDirectHandling != 0;
  c.ComPortTestUnAvailable.set_text("открыт");
  c.ComPortTestUnAvailable.set_colour(ui::colour::Default);
  c.ComPortTestUnAvailable.set_hint("");
  c.ComPortTest.set_text(std::to_string(ActiveComNumber));
  c.ComPortTest.set_colour(ui::colour::White);
  // Direct handling enables read and reset and disables the address request; working through the
  // terminal, it is the other way round. Write and SetZelpo_K_Button start disabled either way.
  c.RequestAddress.set_enabled(!direct);
  ClearTerminalDisplay();
  c.ReadButton.set_enabled(direct);
  c.ReSetWiFiButton.set_enabled(direct);
  c.WriteButton.set_enabled(false);
  c.SetZelpo_K_Button.set_enabled(false);
}

void WorkingPort::ClearTerminalDisplay() {
  auto& c = form_.controls;
  for (ui::Label* label : {&c.SoftVersion, &c.SerialNumber, &c.RequestCounter}) {
    label->set_text("");
    label->set_colour(ui::colour::White);
  }
  for (ui::Label* label : {&c.WiFiMessage, &c.SecundCounter}) {
    label->set_text("");
    label->set_colour(ui::colour::Default);
  }
}

std::string WorkingPort::UnavailableHint() const {
  if (ActiveComNumber == 0) return "USB-порт не найден";
  switch (last_open_error_) {
    case serial::OpenError::NotPresent:
      return "Порт COM" + std::to_string(ActiveComNumber) + " отсутствует в системе";
    case serial::OpenError::Busy:
      return "Порт COM" + std::to_string(ActiveComNumber) + " занят другой программой";
    case serial::OpenError::PermissionDenied:
      return "Нет прав на порт COM" + std::to_string(ActiveComNumber) +
             ": добавьте пользователя в группу dialout и войдите в систему заново";
    case serial::OpenError::Other:
      return "Порт COM" + std::to_string(ActiveComNumber) + " не открылся: " +
             last_open_error_text_;
    case serial::OpenError::None:
      break;
  }
  return {};
}

void WorkingPort::HandleDeviceChange() {
  // Device changes before the window is first shown are ignored.
  if (!form_.window.FormShown) return;
  DeviceChangeBusy = true;
  device_step_.start(form_.host(), ui::timing::scaled_ms(20), [this] { ContinueDeviceChange(); });
}

void WorkingPort::ContinueDeviceChange() {
  form_.host().beep();
  // On the settings page only the lists are refreshed; the port is neither closed nor reopened.
  if (form_.controls.MainTab.active() == kSettingsPage) {
    RefreshPortLists();
    DeviceChangeBusy = false;
    return;
  }
  if (form_.poll.PollActive) form_.poll_control.RequestAddressClick();
  // An operation under way ends here; if the port stays away, the status says so.
  if (auto cut = form_.flow.CutShortForLostPort()) cut_short_ = cut;
  // Close, refresh, close again: the two pauses keep the reopen below from starting sooner than
  // 100 scaled ms after the first close.
  ClosePort();
  RefreshPortLists();
  ClosePort();
  form_.poll_cycle.ResetPoll();
  // The reopen goes on by itself; the main timer's retry waits while it is under way.
  OpenWorkingPort();
  // The flag is cleared once the reopen has been started, though the reopen may still be waiting
  // on port_step_.
  DeviceChangeBusy = false;
}

}  // namespace app
