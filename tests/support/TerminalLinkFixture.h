#pragma once

// The main window model talking to a simulated weighing terminal on a pseudo-terminal,
// through the real port, the real port lists and a private ports directory.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "sim/TerminalSimulator.h"
#include "support/LineSettings.h"
#include "support/ScopedRuntimeDir.h"
#include "ui/HeadlessHost.h"
#include "ui/Timing.h"

namespace test {

class TerminalLinkTest : public ::testing::Test {
 public:
  static constexpr int kPort = 150;
  static constexpr std::uint8_t kAddress = 5;
  static constexpr const char* kVersion = "KR-210.30WIFI v1.07";
  static constexpr const char* kShownVersion = " KR-210.30WIFI v1.07";
  static constexpr std::uint32_t kSerial = 123456;
  // A bound for hung tests, never reached when all is well.
  static constexpr std::chrono::milliseconds kPatience{20000};

 protected:

  void SetUp() override {
    ui::timing::set_speedup(10);
    settings = test::LineSettings(kPort, 19200, kAddress, false);
  }
  void TearDown() override {
    form.reset();
    terminal.reset();
    ui::timing::set_speedup(1);
  }

  static sim::TerminalConfig TerminalConfigFor(std::uint8_t address = kAddress, int com = kPort) {
    sim::TerminalConfig config;
    config.com_number = com;
    config.description.reset();
    config.address = address;
    config.version = kVersion;
    config.serial_number = kSerial;
    return config;
  }

  void StartTerminal(std::uint8_t address = kAddress) { StartTerminalWith(TerminalConfigFor(address)); }
  void StartTerminalWith(sim::TerminalConfig config) {
    terminal = std::make_unique<sim::TerminalSimulator>(std::move(config));
  }

  // The window up to its first show, whatever became of the port.
  void CreateForm() {
    form = std::make_unique<app::MainForm>(host, settings);
    form->FormShow();
  }
  void OpenForm() {
    CreateForm();
    ASSERT_EQ(form->controls.ComPortTestUnAvailable.text(), "открыт")
        << form->controls.ComPortTestUnAvailable.hint();
  }

  bool RunUntil(const std::function<bool()>& condition) { return host.run_until(condition, kPatience); }

  // Polling on, with both terminal fields shown.
  void StartPolling() {
    form->controls.RequestAddress.click();
    // The port reopens first; polling starts once it has had its pause.
    ASSERT_TRUE(RunUntil([&] { return form->poll.PollActive; }));
    ASSERT_TRUE(RunUntil([&] { return TerminalShown(); }));
  }

  bool TerminalShown() const {
    const auto& c = form->controls;
    return c.SoftVersion.text() == kShownVersion && c.SerialNumber.text() == std::to_string(kSerial) &&
           !c.RequestCounter.text().empty();
  }
  bool LinkLostShown() const {
    return form->controls.SoftVersion.text() == " Нет связи!!!" &&
           form->controls.SoftVersion.colour() == ui::colour::Red;
  }
  bool PortShownOpen() const { return form->controls.ComPortTestUnAvailable.text() == "открыт"; }
  int Counter() const {
    const std::string& text = form->controls.RequestCounter.text();
    return text.empty() ? 0 : std::stoi(text);
  }

  ScopedRuntimeDir runtime_dir;  // first: the ports directory comes from it
  ui::HeadlessHost host;
  app::TProgramSettings settings;
  std::unique_ptr<sim::TerminalSimulator> terminal;
  std::unique_ptr<app::MainForm> form;
};

}  // namespace test
