#pragma once

// Which port the program uses and at what speed: the two port lists, the boxes of the
// settings tab, the working TComPort, its display on the work tab and device changes.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/StatusLine.h"
#include "serial/ComPort.h"
#include "serial/PortLists.h"
#include "serial/PortSource.h"
#include "ui/OneShot.h"

namespace app {

class MainForm;

class WorkingPort {
 public:
  WorkingPort(MainForm& form, std::unique_ptr<serial::PortSource> source);
  ~WorkingPort();

  void ListRegistryPorts();
  void DetectUSBPorts();
  void FillPortNumberBox();
  void SelectPortNumberItem();
  void RefreshPortLists();
  void FillBaudRateBox();
  void SelectBaudRateItem();

  bool PortSettingsDiffer() const;
  void CreateWorkingPort();
  void DestroyWorkingPort();
  void ConfigureWorkingPort();
  // What a caller does once the port has been opened (or has failed to open) and the line
  // has had its pause: the argument tells whether the port is open.
  using AfterOpen = std::function<void(bool open)>;
  // Opens the port, at once or, when it was closed less than 50 ms ago, once that pause is
  // over; its state shows as soon as it is known, and `then` runs 50 ms after the open.
  // A later ClosePort or OpenWorkingPort drops a step still waiting.
  void OpenWorkingPort(AfterOpen then = {});
  // Stops polling and closes now; the port stays closed 50 ms before it reopens.
  void ClosePort();
  // A reopen waits for its pause or its caller's next step is still due.
  bool Reopening() const { return port_step_.pending(); }
  void ShowPortUnavailable();
  void ShowPortOpen();
  // The open port's line went away under an operation: polling stops, the port closes and
  // shows as unavailable with a hint that names it, and the status tells what was cut short
  // for as long as the port stays away.
  void ShowPortLost(const CutShortOperation& cut);
  // Runs 20 ms after the change (a later change in that time restarts the pause).
  void HandleDeviceChange();

  // The list the number box shows: USB ports when auto-detection or USB-only is on.
  bool UsingUsbList() const;
  bool ListInUseEmpty() const;

  serial::TComPort* port() { return port_.get(); }

  serial::PortListsState lists;
  std::int32_t ActiveComNumber = 0;
  bool PortUnavailable = true;
  bool PortRetryWanted = false;
  bool DeviceChangeBusy = false;
  std::int32_t PortCheckTicks = 20;

 private:
  std::int32_t WantedNumber() const;
  std::int32_t WantedSpeed() const;
  void ClearTerminalDisplay();
  // Why the port is not open, for the operator: the hint of the port state label.
  std::string UnavailableHint() const;
  void OpenPortNow(AfterOpen then);
  void ContinueDeviceChange();

  MainForm& form_;
  std::unique_ptr<serial::PortSource> source_;
  std::unique_ptr<serial::TComPort> port_;
  serial::OpenError last_open_error_ = serial::OpenError::None;
  std::string last_open_error_text_;
  std::chrono::steady_clock::time_point reopen_allowed_at_{};
  ui::OneShot port_step_;
  ui::OneShot device_step_;
  // The operation the port's loss cut short, until the port opens again.
  std::optional<CutShortOperation> cut_short_;
};

}  // namespace app
