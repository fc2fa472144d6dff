#pragma once

// The main window model on a real pty against a simulated terminal with a module behind it
// (or a module wired directly), run as the operator runs it: the window shown with its port
// open, polling started through a terminal, an operation's button pressed and the operation
// run to its end. Each test picks how fast the program's pauses run.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/MainForm.h"
#include "app/Presets.h"
#include "app/Settings.h"
#include "serial/PortSource.h"
#include "sim/ModuleEmulator.h"
#include "sim/TerminalSimulator.h"
#include "support/LineSettings.h"
#include "support/ScopedRuntimeDir.h"
#include "ui/HeadlessHost.h"
#include "ui/Timing.h"
#include "wifi/ModuleTypes.h"

namespace test {

// How a window test runs: `speedup`, how much faster than nominal the program's pauses run;
// `patience`, a bound for hung tests, never reached when all is well.
struct WindowPace {
  int speedup = 10;
  std::chrono::milliseconds patience{30000};
  std::int32_t baud_rate = 19200;
  std::uint8_t address = 4;
  std::int32_t port = 152;
};

class WindowTest : public ::testing::Test {
 public:
  static constexpr const char* kRead = "  Параметры Wi-Fi прочитаны";
  static constexpr const char* kReadError = "  Ошибка чтения параметров Wi-Fi";
  static constexpr const char* kWritten = "  Параметры Wi-Fi записаны";
  static constexpr const char* kWriteError = "  Ошибка записи параметров Wi-Fi";
  static constexpr const char* kReset = "  Параметры Wi-Fi сброшены";

 protected:
  explicit WindowTest(WindowPace pace = WindowPace()) : pace_(pace) {}

  void SetUp() override {
    ui::timing::set_speedup(pace_.speedup);
    settings = LineSettings(pace_.port, pace_.baud_rate, pace_.address, false);
  }
  void TearDown() override {
    form.reset();
    terminal.reset();
    ui::timing::set_speedup(1);
  }

  // The simulated terminal as the window's settings describe it; `direct`: no terminal,
  // the module sits on the line and the program talks to it directly.
  sim::TerminalConfig TerminalConfigFor(bool direct) {
    settings.WIFI_ModuleDirectHandling = direct ? 1 : 0;
    sim::TerminalConfig config;
    config.com_number = pace_.port;
    config.description.reset();
    config.direct = direct;
    config.address = pace_.address;
    return config;
  }
  void StartSimulator(std::unique_ptr<sim::ModuleEmulator> module,
                      const sim::TerminalConfig& config) {
    terminal = std::make_unique<sim::TerminalSimulator>(config, std::move(module));
  }

  // The window up to its first show, with its port open.
  void ShowWindow(app::Presets presets = app::LoadPresets(app::PresetsFilePath())) {
    form = std::make_unique<app::MainForm>(host, settings, serial::MakeSystemPortSource(),
                                           std::move(presets));
    form->FormShow();
    ASSERT_EQ(form->controls.ComPortTestUnAvailable.text(), "открыт")
        << form->controls.ComPortTestUnAvailable.hint();
  }
  // Polling on until the terminal has answered and "Прочитать" is offered.
  void StartPolling() {
    auto& c = form->controls;
    ASSERT_TRUE(c.RequestAddress.enabled());
    c.RequestAddress.click();
    // The port reopens first; polling starts once it has had its pause.
    ASSERT_TRUE(RunUntil([&] { return form->poll.PollActive; }));
    ASSERT_TRUE(RunUntil([&] { return !c.SerialNumber.text().empty() && c.ReadButton.enabled(); }));
  }
  // The window shown; through a terminal, polling on too.
  void StartWindow(app::Presets presets = app::LoadPresets(app::PresetsFilePath())) {
    ASSERT_NO_FATAL_FAILURE(ShowWindow(std::move(presets)));
    if (settings.WIFI_ModuleDirectHandling == 0) {
      ASSERT_NO_FATAL_FAILURE(StartPolling());
    }
  }

  // The page of a family, as the window registered it.
  template <typename Page>
  void FindPage(wifi::ModuleType type, Page*& page) {
    page = dynamic_cast<Page*>(form->drivers.Page(type));
    ASSERT_NE(page, nullptr);
  }

  bool RunUntil(const std::function<bool()>& condition) {
    return host.run_until(condition, pace_.patience);
  }

  bool OperationOver() const {
    return form->engine.ProgressTicks.load() == 0 &&
           form->engine.CurrentOperation.load() == wifi::kNoOperation;
  }
  // Admitted (or not) and counted down to its end.
  bool RunOperationToEnd() { return RunUntil([&] { return OperationOver(); }); }

  // Presses an operation's button once it is offered and runs the operation to its end;
  // the status line's text.
  std::string Operate(ui::Button& button) {
    auto& engine = form->engine;
    EXPECT_TRUE(RunUntil([&] { return button.enabled(); })) << button.name() << " stays disabled";
    button.click();
    EXPECT_NE(engine.CurrentOperation.load(), wifi::kNoOperation) << button.name() << " refused";
    EXPECT_TRUE(RunUntil([&] { return engine.ProgressTicks.load() != 0; })) << "never admitted";
    EXPECT_TRUE(RunOperationToEnd()) << "never finished";
    return form->controls.WiFiMessage.text();
  }

  ScopedRuntimeDir runtime_dir;  // first: the ports directory comes from it
  ui::HeadlessHost host;
  app::TProgramSettings settings;
  std::unique_ptr<sim::TerminalSimulator> terminal;
  std::unique_ptr<app::MainForm> form;

 private:
  WindowPace pace_;
};

}  // namespace test
