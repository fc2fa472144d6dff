/*
 * Handles the settings tab's controls. Most handlers ignore events before the form is shown or
 * while their Suppress flag is set, consuming that flag. Otherwise they beep, store the setting,
 * raise SettingsChanged and, for the USB and KR_210_30WIFI options, rebuild the port lists.
 * ApplyKR_210_30WIFI_Mode locks or releases the controls that mode fixes. The address field turns
 * green while edited; ValidateNetAddressField checks it on exit or when Enter's key is released.
 */
#include "app/OptionHandlers.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "serial/PortLists.h"
#include "ui/Host.h"

namespace app {

namespace {

// The absolute value of the leading decimal number of a text (blanks and one sign may
// precede the digits); 0 when there is none. Saturates instead of overflowing.
long long LeadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping after each digit keeps value*10+9 near 1e10, well inside long long; "99999999999"
    // ends at 1000000000, and " -42x" gives 42.
    if (value > 1'000'000'000LL) value = 1'000'000'000LL;
  }
  return value;
}

}  // namespace

OptionHandlers::OptionHandlers(MainForm& form) : form_(form) {
  auto& c = form.controls;
  c.ComPortNumberBox.on_change = [this] { ComPortNumberBoxChange(); };
  c.ComPortBaudRateBox.on_change = [this] { ComPortBaudRateBoxChange(); };
  c.NastrUSBPortsAutoDetectionCheckBox.on_click = [this] {
    NastrUSBPortsAutoDetectionCheckBoxClick();
  };
  c.NastrUSBPortsOnlyCheckBox.on_click = [this] { NastrUSBPortsOnlyCheckBoxClick(); };
  c.NastrKR_210_30WIFI_OnlyCheckBox.on_click = [this] { NastrKR_210_30WIFI_OnlyCheckBoxClick(); };
  c.NastrWIFI_ModuleDirectHandlingCheckBox.on_click = [this] {
    NastrWIFI_ModuleDirectHandlingCheckBoxClick();
  };
  c.NastrTerminalNetAddressField.on_enter = [this] { NastrTerminalNetAddressFieldEnter(); };
  c.NastrTerminalNetAddressField.on_exit = [this] { NastrTerminalNetAddressFieldExit(); };
  c.NastrTerminalNetAddressField.on_key_press = [this](char32_t key) {
    NastrTerminalNetAddressFieldKeyPress(key);
  };
  // The key-up handler ignores which key was released; KeyPress has already recorded whether it
  // was Enter.
  c.NastrTerminalNetAddressField.on_key_up = [this](char32_t) {
    NastrTerminalNetAddressFieldKeyUp();
  };
}

void OptionHandlers::ComPortNumberBoxChange() {
  // Both the saved setting and the active port take the parsed number; with an empty port list the
  // change is ignored.
  if (!form_.window.FormShown || form_.ports.ListInUseEmpty()) return;
  form_.host().beep();
  const auto n = static_cast<std::int32_t>(
      serial::PortNumberOf(form_.controls.ComPortNumberBox.selected_text()));
  form_.settings().ComPortNumber = n;
  form_.ports.ActiveComNumber = n;
  form_.settings().SettingsChanged = 1;
}

void OptionHandlers::ComPortBaudRateBoxChange() {
  if (!form_.window.FormShown) return;
  form_.host().beep();
  form_.settings().ComPortBaudRate = static_cast<std::int32_t>(
      serial::PortNumberOf(form_.controls.ComPortBaudRateBox.selected_text()));
  form_.settings().SettingsChanged = 1;
}

void OptionHandlers::NastrUSBPortsAutoDetectionCheckBoxClick() {
  auto& suppress = form_.window.Suppress.NastrUSBPortsAutoDetectionCheckBox;
  // The flag swallows exactly one click. Unlike the other checkboxes, this handler does not wait
  // for the form to be shown.
  if (suppress) {
    suppress = false;
    return;
  }
  auto& c = form_.controls;
  auto& s = form_.settings();
  form_.host().beep();
  if (c.NastrUSBPortsAutoDetectionCheckBox.checked()) {
    s.USBPortsAutoDetection = 1;
    c.ComPortNumberBox.set_enabled(false);
    c.AutoDetectionLabel.set_visible(true);
    // Auto-detection forces USB-only on and locks that box. Unchecking unlocks it but leaves
    // USBPortsOnly as it was.
    c.NastrUSBPortsOnlyCheckBox.set_checked(true);
    c.NastrUSBPortsOnlyCheckBox.set_enabled(false);
    s.USBPortsOnly = 1;
  } else {
    s.USBPortsAutoDetection = 0;
    c.ComPortNumberBox.set_enabled(true);
    c.AutoDetectionLabel.set_visible(false);
    c.NastrUSBPortsOnlyCheckBox.set_enabled(true);
  }
  s.SettingsChanged = 1;
  form_.ports.RefreshPortLists();
}

void OptionHandlers::NastrUSBPortsOnlyCheckBoxClick() {
  auto& suppress = form_.window.Suppress.NastrUSBPortsOnlyCheckBox;
  // The suppress flag is cleared even when the click is dropped because the form is not shown yet.
  if (!form_.window.FormShown || suppress) {
    suppress = false;
    return;
  }
  auto& c = form_.controls;
  form_.host().beep();
  const bool checked = c.NastrUSBPortsOnlyCheckBox.checked();
  form_.settings().USBPortsOnly = checked ? 1 : 0;
  // USB-only disables the manual port number box.
  c.ComPortNumberBox.set_enabled(!checked);
  form_.settings().SettingsChanged = 1;
  form_.ports.RefreshPortLists();
}

void OptionHandlers::NastrKR_210_30WIFI_OnlyCheckBoxClick() {
  auto& suppress = form_.window.Suppress.NastrKR_210_30WIFI_OnlyCheckBox;
  if (!form_.window.FormShown || suppress) {
    suppress = false;
    return;
  }
  form_.host().beep();
  form_.settings().KR_210_30WIFI_Only = form_.controls.NastrKR_210_30WIFI_OnlyCheckBox.checked();
  form_.settings().SettingsChanged = 1;
  // The mode is applied before the lists are rebuilt, so the rebuild sees the USBPortsOnly value
  // the mode forced.
  ApplyKR_210_30WIFI_Mode();
  form_.ports.RefreshPortLists();
}

void OptionHandlers::NastrWIFI_ModuleDirectHandlingCheckBoxClick() {
  auto& suppress = form_.window.Suppress.NastrWIFI_ModuleDirectHandlingCheckBox;
  if (!form_.window.FormShown || suppress) {
    suppress = false;
    return;
  }
  form_.host().beep();
  form_.settings().WIFI_ModuleDirectHandling =
      form_.controls.NastrWIFI_ModuleDirectHandlingCheckBox.checked();
  form_.settings().SettingsChanged = 1;
}

void OptionHandlers::NastrTerminalNetAddressFieldEnter() {
  form_.controls.NastrTerminalNetAddressField.set_colour(ui::colour::Lime);
}

void OptionHandlers::NastrTerminalNetAddressFieldExit() {
  form_.controls.NastrTerminalNetAddressField.set_colour(ui::colour::White);
  ValidateNetAddressField();
}

void OptionHandlers::NastrTerminalNetAddressFieldKeyPress(char32_t key) {
  auto& field = form_.controls.NastrTerminalNetAddressField;
  // Enter turns the field white and arms validation for the following key-up; any other key
  // disarms it and keeps the field green.
  if (key == U'\r') {
    field.set_colour(ui::colour::White);
    form_.window.NetAddressEnterPressed = true;
  } else {
    form_.window.NetAddressEnterPressed = false;
    field.set_colour(ui::colour::Lime);
  }
}

void OptionHandlers::NastrTerminalNetAddressFieldKeyUp() {
  if (form_.window.NetAddressEnterPressed) {
    ValidateNetAddressField();
  } else {
    form_.controls.NastrTerminalNetAddressField.set_colour(ui::colour::Lime);
  }
}

void OptionHandlers::ApplyKR_210_30WIFI_Mode() {
  auto& c = form_.controls;
  auto& s = form_.settings();
  // The mode forces 9600 baud, address 1, USB-only on and direct handling off, and locks each of
  // those controls. The baud item is selected after the speed is stored, so the box shows 9600.
  if (s.KR_210_30WIFI_Only) {
    s.ComPortBaudRate = 9600;
    c.ComPortBaudRateBox.set_enabled(false);
    form_.ports.SelectBaudRateItem();
    s.TerminalNetAddress = 1;
    form_.poll.ActiveNetAddress = 1;
    c.NastrTerminalNetAddressField.set_enabled(false);
    c.NastrTerminalNetAddressField.set_colour(ui::colour::White);
    c.NastrTerminalNetAddressField.set_text("1");
    // Disarming the flag means a pending key-up only recolours the field instead of validating it.
    form_.window.NetAddressEnterPressed = false;
    s.USBPortsOnly = 1;
    c.NastrUSBPortsOnlyCheckBox.set_checked(true);
    c.NastrUSBPortsOnlyCheckBox.set_enabled(false);
    s.WIFI_ModuleDirectHandling = 0;
    c.NastrWIFI_ModuleDirectHandlingCheckBox.set_checked(false);
    c.NastrWIFI_ModuleDirectHandlingCheckBox.set_enabled(false);
    // Only the "on" branch raises SettingsChanged; the "off" branch changes controls, not
    // settings, and the forced values stay.
    s.SettingsChanged = 1;
  } else {
    // Auto-detection keeps the number box and the USB-only box disabled: leaving crane
    // mode must not hand the operator controls that auto-detection overrides.
    const bool auto_detection = s.USBPortsAutoDetection != 0;
    c.ComPortNumberBox.set_enabled(!auto_detection);
    c.ComPortBaudRateBox.set_enabled(true);
    c.NastrUSBPortsOnlyCheckBox.set_enabled(!auto_detection);
    c.NastrTerminalNetAddressField.set_enabled(true);
    c.NastrTerminalNetAddressField.set_colour(ui::colour::White);
    // The field shows ActiveNetAddress, which the mode set to 1 and the validator updates.
    c.NastrTerminalNetAddressField.set_text(std::to_string(form_.poll.ActiveNetAddress));
    c.NastrWIFI_ModuleDirectHandlingCheckBox.set_enabled(true);
  }
}

void OptionHandlers::ValidateNetAddressField() {
  auto& c = form_.controls;
  auto& field = c.NastrTerminalNetAddressField;
  auto& active = form_.poll.ActiveNetAddress;
  const long long v = LeadingNumber(field.text());
  // Zero, no digits or above 159 restore the active address. LeadingNumber drops the sign, so "-5"
  // is accepted as 5, while "200" is refused.
  if (v < 1 || v > 159) {
    field.set_text(std::to_string(active));
    c.NastrTerminalParamsGroupBox.request_focus();
    form_.host().beep();
    return;
  }
  // Inside 1..159, v % 256 equals v. When Enter was pressed the typed text stays; otherwise it is
  // rewritten, so "007" becomes "7" on exit when 7 is active.
  if (v % 256 == active) {
    if (form_.window.NetAddressEnterPressed) {
      form_.window.NetAddressEnterPressed = false;
    } else {
      field.set_text(std::to_string(active));
      c.NastrTerminalParamsGroupBox.request_focus();
    }
    form_.host().beep();
    return;
  }
  field.set_colour(ui::colour::White);
  // The text is rewritten in normal form, so " +42" shows as "42"; the same value goes to the
  // settings and the active poll address.
  field.set_text(std::to_string(v));
  form_.settings().TerminalNetAddress = static_cast<std::int32_t>(v);
  active = static_cast<std::uint8_t>(v);
  form_.settings().SettingsChanged = 1;
  c.NastrTerminalParamsGroupBox.request_focus();
  form_.host().beep();
}

}  // namespace app
