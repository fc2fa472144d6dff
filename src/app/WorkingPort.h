#pragma once

// Which port the program uses and at what speed: the two port lists, the boxes of the
// settings tab, the working TComPort, its display on the work tab and device changes.

#include <cstdint>
#include <memory>
#include <string>

#include "serial/ComPort.h"
#include "serial/PortLists.h"
#include "serial/PortSource.h"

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
  bool OpenWorkingPort();
  void ClosePort();
  void ShowPortUnavailable();
  void ShowPortOpen();
  // The open port's line went away under an operation: closed, and shown as unavailable
  // with a hint that names it.
  void ShowPortLost();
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

  MainForm& form_;
  std::unique_ptr<serial::PortSource> source_;
  std::unique_ptr<serial::TComPort> port_;
  serial::OpenError last_open_error_ = serial::OpenError::None;
  std::string last_open_error_text_;
};

}  // namespace app
