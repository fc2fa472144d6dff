// The newcomer's demo (./run.sh --demo): the settings file it writes on a first start is
// the program's own, and with it the window finds the simulated terminal, published as
// the maker's USB bridge, polls it and reads the ESP8266 behind it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "serial/PortSource.h"
#include "sim/TerminalSimulator.h"
#include "sim/modules/Esp8266Module.h"
#include "support/ScopedRuntimeDir.h"
#include "ui/HeadlessHost.h"
#include "ui/Timing.h"

namespace {

using namespace std::chrono_literals;

// The same number goes into the settings file and to the simulated terminal, so the port the
// window is told to use is the port the bridge is published on.
constexpr int kDemoPort = 100;

std::string WriteDemoSettings(const std::string& directory) {
  const std::string path = directory + "/" + app::kSettingsFileName;
  // The path is wrapped in single quotes so the shell passes a directory containing spaces as one
  // argument.
  const std::string command = std::string(ZELPO_SOURCE_DIR) + "/scripts/write-demo-settings.sh '" +
                              path + "' " + std::to_string(kDemoPort);
  // EXPECT rather than ASSERT: a failed script still returns the path, and the load and checks
  // after it then fail.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return path;
}

TEST(Esp8266Demo, SettingsFileIsTheProgramsOwnWithAutoDetectionOn) {
  test::ScopedRuntimeDir dir;
  const std::string path = WriteDemoSettings(dir.path());
  EXPECT_EQ(std::filesystem::file_size(path), 1024u);
  app::TProgramSettings s;
  app::LoadSettings(s, path);
  EXPECT_EQ(s.SettingsFileValid, 1u);
  EXPECT_EQ(s.SettingsNeedRewrite, 0u);
  EXPECT_EQ(s.ComPortNumber, kDemoPort);
  EXPECT_EQ(s.ComPortBaudRate, 115200);
  EXPECT_EQ(s.USBPortsAutoDetection, 1);
  EXPECT_EQ(s.USBPortsOnly, 1);
  EXPECT_EQ(s.KR_210_30WIFI_Only, 0);
  EXPECT_EQ(s.TerminalNetAddress, 1);
  EXPECT_EQ(s.WIFI_ModuleDirectHandling, 0);
}

TEST(Esp8266Demo, TheWindowFindsTheBridgePollsAndReads) {
  test::ScopedRuntimeDir dir;
  app::TProgramSettings settings;
  app::LoadSettings(settings, WriteDemoSettings(dir.path()));
  // The destructor sets the speedup back to 1 even when an ASSERT below returns early, so later
  // tests do not run ten times faster.
  struct NormalSpeedAfterwards {
    ~NormalSpeedAfterwards() { ui::timing::set_speedup(1); }
  } normal_speed_afterwards;
  ui::timing::set_speedup(10);
  sim::TerminalConfig config;  // as run.sh starts it: the maker's bridge
  config.com_number = kDemoPort;
  config.description = std::string(sim::kMakerBridgeDescription);
  // The terminal and host are declared before the form, so the form's inner scope ends and
  // destroys it while the simulated bridge still exists.
  sim::TerminalSimulator terminal(config, std::make_unique<sim::Esp8266Module>());

  ui::HeadlessHost host;
  {
    app::MainForm form(host, settings, serial::MakeSystemPortSource());
    form.FormShow();
    auto& c = form.controls;
    // "открыт" on the port status label means the window has found and opened the bridge's port;
    // polling is only started after that.
    ASSERT_TRUE(host.run_until([&] { return c.ComPortTestUnAvailable.text() == "открыт"; }, 30s));
    c.RequestAddress.click();
    // Polling has answered once a serial number is shown and Read is enabled.
    ASSERT_TRUE(host.run_until([&] { return !c.SerialNumber.text().empty() && c.ReadButton.enabled(); }, 30s));
    EXPECT_EQ(c.SerialNumber.text(), "123456");
    c.ReadButton.click();
    // A CurrentOperation of zero means the read has ended, with success or failure.
    ASSERT_TRUE(host.run_until([&] { return form.engine.CurrentOperation.load() == 0; }, 60s));
    EXPECT_EQ(c.WiFiMessage.text(), "  Параметры Wi-Fi прочитаны");
    EXPECT_EQ(c.WiFiModuleType.text(), "ESP8266");
  }
}

}  // namespace
