/*
 * Drives app::MainForm inside a headless UI host, with a fake port source and settings whose port
 * number lies outside the port map, and checks what the window shows and what it writes back into
 * its settings. The Form helper builds a fresh window for each case, and the tests read settings,
 * host beeps and controls straight after each call. The ShowOperationStatus tests map a status
 * code to label text, colour, busy cursor and module page. The other tests cover net address
 * validation, what construction applies from settings, crane mode and the option handlers.
 * Operator handlers only act once FormShow has run, so most tests call it before touching a
 * control.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FakePortSource.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "ui/HeadlessHost.h"
#include "ui/PageLayout.h"
#include "wifi/ModuleTypes.h"

namespace {

using testing_support::FakePortSource;

// A port number outside the port map: the window never touches a real device.
constexpr std::int32_t kNoSuchPort = 200;

struct Form {
  explicit Form(app::TProgramSettings s = Defaults()) : settings(s) {
    form = std::make_unique<app::MainForm>(host, settings,
                                           std::make_unique<FakePortSource>(ports));
  }
  // The starting settings for every test that passes none of its own: no real port, and direct
  // module handling off, so the direct-handling box starts unchecked.
  static app::TProgramSettings Defaults() {
    app::TProgramSettings s;
    s.ComPortNumber = kNoSuchPort;
    s.WIFI_ModuleDirectHandling = 0;
    return s;
  }
  app::MainControls& c() { return form->controls; }

  ui::HeadlessHost host;
  app::TProgramSettings settings;
  std::shared_ptr<FakePortSource::Data> ports = std::make_shared<FakePortSource::Data>();
  std::unique_ptr<app::MainForm> form;
};

// Code 0 writes to SerialNumber and every other code in this table writes to WiFiMessage. Only
// codes 4 to 6 turn the busy cursor on. The unknown codes 3 and 15 fall back to the same red text.
// Codes 1 and 14 are checked in the next test.
TEST(ShowOperationStatus, EveryCodeWritesItsTextColourAndCursor) {
  struct Case {
    int code;
    const char* label;
    const char* text;
    ui::Colour colour;
    bool busy;
  };
  const Case cases[] = {
      {0, "SerialNumber", "Не поддерживается", ui::colour::Red, false},
      {2, "WiFiMessage", "Операции с WIFI не поддерживаются", ui::colour::Red, false},
      {3, "WiFiMessage", "ЧТО ЧТО?", ui::colour::Red, false},
      {4, "WiFiMessage", "  Чтение параметров Wi-Fi", ui::colour::Yellow, true},
      {5, "WiFiMessage", "  Запись параметров Wi-Fi", ui::colour::Yellow, true},
      {6, "WiFiMessage", "  Сброс параметров Wi-Fi", ui::colour::Yellow, true},
      {7, "WiFiMessage", "  Параметры Wi-Fi прочитаны", ui::colour::Yellow, false},
      {8, "WiFiMessage", "  Параметры Wi-Fi записаны", ui::colour::Yellow, false},
      {9, "WiFiMessage", "  Параметры Wi-Fi сброшены", ui::colour::Yellow, false},
      {10, "WiFiMessage", "  Ошибка чтения параметров Wi-Fi", ui::colour::Red, false},
      {11, "WiFiMessage", "  Ошибка записи параметров Wi-Fi", ui::colour::Red, false},
      {12, "WiFiMessage", "  Ошибка сброса параметров Wi-Fi", ui::colour::Red, false},
      {13, "WiFiMessage", "  Тип сети \"Access Point\" (точка доступа) невозможен",
       ui::colour::Red, false},
      {15, "WiFiMessage", "ЧТО ЧТО?", ui::colour::Red, false},
  };
  for (const auto& tc : cases) {
    // A new window for each case, so a busy cursor or text left by one code cannot make the next
    // case pass.
    Form f;
    f.form->status.ShowOperationStatus(tc.code);
    const ui::Label& label =
        std::string(tc.label) == "SerialNumber" ? f.c().SerialNumber : f.c().WiFiMessage;
    EXPECT_EQ(label.text(), tc.text) << tc.code;
    EXPECT_EQ(label.colour(), tc.colour) << tc.code;
    EXPECT_EQ(f.c().WiFi_ParamsGroupBox.busy_cursor(), tc.busy) << tc.code;
  }
}

// Code 1 writes the poll's TerminalSerialNumber in white and in decimal: 0x01E240 shows as
// "123456". Code 14 is then sent after code 4 and must leave code 4's text and busy cursor as they
// were.
TEST(ShowOperationStatus, SerialNumberInDecimalAndCode14ChangesNothing) {
  Form f;
  f.form->poll.TerminalSerialNumber = 0x01E240;
  f.form->status.ShowOperationStatus(1);
  EXPECT_EQ(f.c().SerialNumber.text(), "123456");
  EXPECT_EQ(f.c().SerialNumber.colour(), ui::colour::White);

  f.form->status.ShowOperationStatus(4);
  f.form->status.ShowOperationStatus(14);
  EXPECT_EQ(f.c().WiFiMessage.text(), "  Чтение параметров Wi-Fi");
  EXPECT_TRUE(f.c().WiFi_ParamsGroupBox.busy_cursor());
}

// Wi-Fi operation codes bring forward the page for engine.ModuleType, and types 4 and 0 select
// different pages. Code 2 is sent once the type is already 0, to show that code 2 does not switch
// the page.
TEST(ShowOperationStatus, WiFiCodesBringTheModulePageForward) {
  Form f;
  f.form->engine.ModuleType = 4;
  f.form->status.ShowOperationStatus(7);
  EXPECT_EQ(f.c().WIFI_ModulesTab.active_name(), "NINA-W");
  f.form->engine.ModuleType = 0;
  f.form->status.ShowOperationStatus(2);  // not a Wi-Fi operation code: no page change
  EXPECT_EQ(f.c().WIFI_ModulesTab.active_name(), "NINA-W");
  f.form->status.ShowOperationStatus(10);
  EXPECT_EQ(f.c().WIFI_ModulesTab.active_name(), "XB24");
}

// The address is accepted only in the range 1 to 159. Parsing skips leading spaces and stops at
// the first non-digit, so "  42abc" gives 42, and "-5" ends as 5. The values 0, 160 and "abc" put
// the previous address 7 back in the field. Retyping the same 7 stores it without setting
// SettingsChanged. Every case beeps exactly once and leaves NetAddressEnterPressed false.
TEST(ValidateNetAddressField, AcceptsOneTo159AndRestoresOtherwise) {
  struct Case {
    const char* typed;
    bool enter;
    const char* shown;
    int active;
    bool changed;
  };
  const Case cases[] = {
      {"0", false, "7", 7, false},     {"160", false, "7", 7, false},
      {"abc", false, "7", 7, false},   {"1", false, "1", 1, true},
      {"159", false, "159", 159, true}, {"  42abc", false, "42", 42, true},
      {"-5", false, "5", 5, true},      {"7", false, "7", 7, false},
      {"7", true, "7", 7, false},
  };
  for (const auto& tc : cases) {
    auto s = Form::Defaults();
    s.TerminalNetAddress = 7;
    Form f(s);
    // FormShow runs first so the handlers act. SettingsChanged and the beep count are then zeroed,
    // so only the validation's own effects are measured.
    f.form->FormShow();
    f.settings.SettingsChanged = 0;
    f.host.reset_beeps();
    auto& field = f.c().NastrTerminalNetAddressField;
    field.user_edit(tc.typed);
    // Set last, just before the validation runs. For "7" both values of the flag must give the
    // same outcome.
    f.form->window.NetAddressEnterPressed = tc.enter;
    f.form->options.ValidateNetAddressField();
    EXPECT_EQ(field.text(), tc.shown) << tc.typed;
    EXPECT_EQ(f.form->poll.ActiveNetAddress, tc.active) << tc.typed;
    EXPECT_EQ(f.settings.TerminalNetAddress, tc.active) << tc.typed;
    EXPECT_EQ(f.settings.SettingsChanged != 0, tc.changed) << tc.typed;
    EXPECT_EQ(f.host.beeps(), 1) << tc.typed;
    EXPECT_FALSE(f.form->window.NetAddressEnterPressed) << tc.typed;
  }
}

// Focus-in colours the field lime and Enter returns it to white. With the default address 1
// unchanged, Enter only beeps: it sends no focus request to the params group box and leaves
// SettingsChanged at 0.
TEST(ValidateNetAddressField, EnterWithAnUnchangedAddressOnlyBeeps) {
  Form f;
  f.form->FormShow();
  auto& field = f.c().NastrTerminalNetAddressField;
  int focus_moves = 0;
  // watch holds the connection, so focus_requested calls are counted for the rest of the test.
  auto watch = f.c().NastrTerminalParamsGroupBox.focus_requested.connect([&] { ++focus_moves; });
  f.host.reset_beeps();
  field.user_focus_in();
  EXPECT_EQ(field.colour(), ui::colour::Lime);
  field.user_key(U'\r');
  EXPECT_EQ(field.text(), "1");
  EXPECT_EQ(field.colour(), ui::colour::White);
  EXPECT_EQ(f.host.beeps(), 1);
  EXPECT_EQ(focus_moves, 0);
  EXPECT_EQ(f.settings.SettingsChanged, 0u);
}

// Settings applied while the window is built tick the boxes. The change events this raises neither
// rewrite the settings nor set SettingsChanged, and the misc params group box stays hidden.
TEST(StartUp, ClicksRaisedByStartUpChangeNoSetting) {
  auto s = Form::Defaults();
  s.USBPortsOnly = 1;
  s.WIFI_ModuleDirectHandling = 1;
  Form f(s);
  EXPECT_TRUE(f.c().NastrUSBPortsOnlyCheckBox.checked());
  EXPECT_TRUE(f.c().NastrWIFI_ModuleDirectHandlingCheckBox.checked());
  EXPECT_FALSE(f.c().NastrUSBPortsAutoDetectionCheckBox.checked());
  EXPECT_EQ(f.settings.SettingsChanged, 0u);
  EXPECT_EQ(f.settings.USBPortsOnly, 1);
  EXPECT_FALSE(f.c().NastrMiscParamsGroupBox.visible());

  // After the first show the operator's own clicks count, the first one included.
  f.form->FormShow();
  // The first click after FormShow already counts: direct handling goes from 1 to 0 and
  // SettingsChanged goes to 1.
  f.c().NastrWIFI_ModuleDirectHandlingCheckBox.user_toggle();
  EXPECT_EQ(f.settings.WIFI_ModuleDirectHandling, 0);
  EXPECT_EQ(f.settings.SettingsChanged, 1u);
}

// Walks the layout of each module type's page from kXB24 to kBW16 and gathers every Edit that
// masks with '*'. The set must equal the eight pass-phrase fields exactly, so the test fails both
// on a masked non-secret field and on an unmasked key.
TEST(StartUp, EveryPassPhraseFieldAndNoOtherShowsAsterisks) {
  Form f;
  std::set<std::string> masked;
  for (int type = wifi::kXB24; type <= wifi::kBW16; ++type) {
    for (const ui::PageGroup& group : f.form->drivers.Page(type)->Layout().groups) {
      for (const ui::PageRow& row : group.rows) {
        // Rows whose field is not an Edit give nullptr and are skipped.
        const auto* edit = dynamic_cast<const ui::Edit*>(row.field);
        if (edit != nullptr && edit->password_char() == U'*') masked.insert(edit->name());
      }
    }
  }
  EXPECT_EQ(masked, (std::set<std::string>{
                        "SecurityKey", "ESP8266_STA_SecurityKey", "ESP8266_AP_SecurityKey",
                        "NINA_W_STA_SecurityKey", "NINA_W_AP_SecurityKey",
                        "Ai_Thinker_BW16_STA_SecurityKey", "Ai_Thinker_BW16_AP_SecurityKey",
                        "SPWF_Password"}));
}

// Unlike the boxes in the first start-up test, auto-detection set at start-up forces USBPortsOnly
// to 1 and counts as a change, so SettingsChanged is 1 before any click. The USB-only box and the
// port list are disabled while auto-detection is on.
TEST(StartUp, AutoDetectionForcesUsbOnlyAndMarksTheSettingsChanged) {
  auto s = Form::Defaults();
  s.USBPortsAutoDetection = 1;
  Form f(s);
  EXPECT_TRUE(f.c().NastrUSBPortsAutoDetectionCheckBox.checked());
  EXPECT_TRUE(f.c().NastrUSBPortsOnlyCheckBox.checked());
  EXPECT_FALSE(f.c().NastrUSBPortsOnlyCheckBox.enabled());
  EXPECT_FALSE(f.c().ComPortNumberBox.enabled());
  EXPECT_TRUE(f.c().AutoDetectionLabel.visible());
  EXPECT_EQ(f.settings.USBPortsOnly, 1);
  EXPECT_EQ(f.settings.SettingsChanged, 1u);

  // Turning auto-detection off leaves the USB-only box checked but enabled.
  f.form->FormShow();
  // Switching auto-detection off re-enables the USB-only box but leaves it checked.
  f.c().NastrUSBPortsAutoDetectionCheckBox.user_toggle();
  EXPECT_EQ(f.settings.USBPortsAutoDetection, 0);
  EXPECT_TRUE(f.c().NastrUSBPortsOnlyCheckBox.checked());
  EXPECT_TRUE(f.c().NastrUSBPortsOnlyCheckBox.enabled());
  EXPECT_FALSE(f.c().AutoDetectionLabel.visible());
}

// With the fake port source left as constructed, auto-detection finds no bridge. The result is red
// not-found text, 0 in ComPortTest, a single red no-ports entry in the port list, and no beep.
TEST(StartUp, AutoDetectionWithoutABridgeShowsNotFoundWithoutABeep) {
  auto s = Form::Defaults();
  s.USBPortsAutoDetection = 1;
  Form f(s);
  EXPECT_EQ(f.c().ComPortTestUnAvailable.text(), "НЕ НАЙДЕН");
  EXPECT_EQ(f.c().ComPortTestUnAvailable.colour(), ui::colour::Red);
  EXPECT_EQ(f.c().ComPortTest.text(), "0");
  EXPECT_EQ(f.host.beeps(), 0);
  EXPECT_EQ(f.c().ComPortNumberBox.items(), std::vector<std::string>{"НЕТ ПОРТОВ"});
  EXPECT_EQ(f.c().ComPortNumberBox.colour(), ui::colour::Red);
}

// Crane mode pins the baud rate to 9600 and the net address to 1 in the field, the poll and the
// settings alike. It also turns USB-only on and direct handling off, and disables each of those
// controls. Turning crane mode off only re-enables the controls; the pinned values stay.
TEST(CraneMode, OnFixesSpeedAddressAndUsbOnlyOffReleasesTheControls) {
  auto s = Form::Defaults();
  s.ComPortBaudRate = 115200;
  s.TerminalNetAddress = 42;
  Form f(s);
  f.form->FormShow();
  f.c().NastrKR_210_30WIFI_OnlyCheckBox.user_toggle();
  EXPECT_EQ(f.settings.KR_210_30WIFI_Only, 1);
  EXPECT_EQ(f.settings.ComPortBaudRate, 9600);
  EXPECT_EQ(f.c().ComPortBaudRateBox.selected_text(), "9600");
  EXPECT_FALSE(f.c().ComPortBaudRateBox.enabled());
  EXPECT_EQ(f.settings.TerminalNetAddress, 1);
  EXPECT_EQ(f.form->poll.ActiveNetAddress, 1);
  EXPECT_EQ(f.c().NastrTerminalNetAddressField.text(), "1");
  EXPECT_FALSE(f.c().NastrTerminalNetAddressField.enabled());
  EXPECT_EQ(f.settings.USBPortsOnly, 1);
  EXPECT_TRUE(f.c().NastrUSBPortsOnlyCheckBox.checked());
  EXPECT_FALSE(f.c().NastrUSBPortsOnlyCheckBox.enabled());
  EXPECT_EQ(f.settings.WIFI_ModuleDirectHandling, 0);
  EXPECT_FALSE(f.c().NastrWIFI_ModuleDirectHandlingCheckBox.enabled());

  f.c().NastrKR_210_30WIFI_OnlyCheckBox.user_toggle();
  EXPECT_EQ(f.settings.KR_210_30WIFI_Only, 0);
  EXPECT_TRUE(f.c().ComPortBaudRateBox.enabled());
  EXPECT_TRUE(f.c().NastrTerminalNetAddressField.enabled());
  EXPECT_TRUE(f.c().NastrUSBPortsOnlyCheckBox.enabled());
  EXPECT_TRUE(f.c().NastrWIFI_ModuleDirectHandlingCheckBox.enabled());
  EXPECT_EQ(f.settings.ComPortBaudRate, 9600);  // nothing else changes
  EXPECT_EQ(f.c().NastrTerminalNetAddressField.text(), "1");
}

// Before the first FormShow, picking entry 6 of the baud list and toggling the USB-only box change
// no setting, and the baud rate stays at its 9600 default. After FormShow the same pick stores
// 115200 and sets SettingsChanged.
TEST(OptionHandlers, DoNothingBeforeTheFirstShow) {
  Form f;
  f.c().ComPortBaudRateBox.user_select(6);
  f.c().NastrUSBPortsOnlyCheckBox.set_enabled(true);
  f.c().NastrUSBPortsOnlyCheckBox.user_toggle();
  EXPECT_EQ(f.settings.ComPortBaudRate, 9600);
  EXPECT_EQ(f.settings.USBPortsOnly, 0);
  EXPECT_EQ(f.settings.SettingsChanged, 0u);

  f.form->FormShow();
  f.c().ComPortBaudRateBox.user_select(6);
  EXPECT_EQ(f.settings.ComPortBaudRate, 115200);
  EXPECT_EQ(f.settings.SettingsChanged, 1u);
}

}  // namespace
