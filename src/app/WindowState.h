#pragma once

#include <cstdint>

namespace app {

// One-shot flags: set just before start-up changes a box in code, so that the click the
// change raises is absorbed instead of being taken for the operator's.
struct ClickSuppression {
  bool NastrUSBPortsAutoDetectionCheckBox = false;
  bool MainTab = false;
  bool NastrUSBPortsOnlyCheckBox = false;
  bool NastrKR_210_30WIFI_OnlyCheckBox = false;
  bool NastrWIFI_ModuleDirectHandlingCheckBox = false;
};

// Window-level state of the main window; UI thread only.
struct WindowState {
  bool FormShown = false;
  ClickSuppression Suppress;
  bool NetAddressEnterPressed = false;
  std::int32_t StartupBaudRate = 9600;
};

}  // namespace app
