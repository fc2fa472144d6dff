#pragma once

namespace app {

class MainForm;

// The settings tab: port number and speed, the USB options, the crane-terminal mode, the
// terminal's network address and direct handling.
class OptionHandlers {
 public:
  explicit OptionHandlers(MainForm& form);

  void ComPortNumberBoxChange();
  void ComPortBaudRateBoxChange();
  void NastrUSBPortsAutoDetectionCheckBoxClick();
  void NastrUSBPortsOnlyCheckBoxClick();
  void NastrKR_210_30WIFI_OnlyCheckBoxClick();
  void NastrWIFI_ModuleDirectHandlingCheckBoxClick();
  void NastrTerminalNetAddressFieldEnter();
  void NastrTerminalNetAddressFieldExit();
  void NastrTerminalNetAddressFieldKeyPress(char32_t key);
  void NastrTerminalNetAddressFieldKeyUp();

  void ApplyKR_210_30WIFI_Mode();
  void ValidateNetAddressField();

 private:
  MainForm& form_;
};

}  // namespace app
