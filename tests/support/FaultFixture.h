#pragma once

// The main window model against a simulated terminal and module on a real pty (WindowTest),
// with what every fault case checks once the fault has struck: the operation ended, the worker
// waits for nothing, no thread is left behind, nothing spins, and the program works
// again once the fault is gone. Device changes reach the window through a gate, so a
// test can let the line die before the window hears of it, or the other way round.

#include <dirent.h>
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "app/MainForm.h"
#include "serial/DeviceWatcher.h"
#include "sim/modules/Esp8266Module.h"
#include "support/WindowFixture.h"
#include "ui/Timing.h"
#include "wifi/ModuleTypes.h"

namespace test {

// Threads of this process now.
inline int ThreadCount() {
  DIR* dir = ::opendir("/proc/self/task");
  if (dir == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(dir);
  return count;
}

// CPU time used by every thread of this process so far.
inline std::chrono::nanoseconds ProcessCpuTime() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

class FaultTest : public WindowTest {
 public:
  static constexpr int kPort = 152;
  static constexpr std::uint8_t kAddress = 4;
  static constexpr int kSpeedup = 10;
  // A bound for hung tests, never reached when all is well.
  static constexpr std::chrono::milliseconds kPatience{30000};
  // A spinning thread uses all of the interval; a quiet program a few per cent.
  static constexpr double kMaxIdleCpuShare = 0.30;

 protected:
  FaultTest() : WindowTest({kSpeedup, kPatience, 19200, kAddress, kPort}) {}

  void TearDown() override {
    watcher.reset();
    WindowTest::TearDown();
  }

  // The simulator with this module behind it (an ESP8266 when none is given); `direct`:
  // no terminal, the module sits on the line and the program talks to it directly.
  void StartTerminal(std::unique_ptr<sim::ModuleEmulator> module = nullptr, bool direct = false) {
    direct_ = direct;
    if (!module) module = std::make_unique<sim::Esp8266Module>();
    const sim::TerminalConfig config = TerminalConfigFor(direct);
    // ThreadSanitizer starts a helper thread with the process's first thread; one thread
    // started and joined here keeps it out of the simulator's count.
    std::thread([] {}).join();
    const int before = ThreadCount();
    StartSimulator(std::move(module), config);
    simulator_threads = ThreadCount() - before;
  }

  // The window up to its first show, whatever became of the port, with device changes
  // watched and passed through the gate.
  void CreateForm() {
    form = std::make_unique<app::MainForm>(host, settings);
    host.set_device_change_handler([this] {
      if (hold_device_changes) {
        ++held_device_changes;
      } else {
        ++passed_device_changes;
        form->ports.HandleDeviceChange();
      }
    });
    form->FormShow();
    watcher = std::make_unique<serial::DeviceWatcher>(host);
    ASSERT_TRUE(watcher->watching_ports_directory());
  }
  void OpenForm() {
    ASSERT_NO_FATAL_FAILURE(CreateForm());
    ASSERT_TRUE(PortShownOpen()) << form->controls.ComPortTestUnAvailable.hint();
  }

  // Device changes held back reach the window now, as one.
  void ReleaseDeviceChanges() {
    hold_device_changes = false;
    if (held_device_changes > 0) form->ports.HandleDeviceChange();
    held_device_changes = 0;
  }

  // "Прочитать", through the terminal once polling has reached it.
  void PressRead() {
    auto& c = form->controls;
    if (!direct_ && !form->poll.PollActive) {
      ASSERT_NO_FATAL_FAILURE(StartPolling());
    }
    ASSERT_TRUE(c.ReadButton.enabled());
    c.ReadButton.click();
    ASSERT_EQ(form->engine.CurrentOperation.load(), wifi::kRead);
  }
  // "Записать" with the page as the last read left it.
  void PressWrite() {
    auto& c = form->controls;
    ASSERT_TRUE(c.WriteButton.enabled());
    c.WriteButton.click();
    ASSERT_EQ(form->engine.CurrentOperation.load(), wifi::kWrite);
  }

  // A read from the button to its result, as the operator does it.
  void ExpectReadWorks(const char* module_name = "ESP8266") {
    ASSERT_NO_FATAL_FAILURE(PressRead());
    ASSERT_TRUE(RunUntil([&] { return form->engine.ProgressTicks.load() != 0; })) << "never admitted";
    ASSERT_TRUE(RunOperationToEnd()) << "never finished";
    EXPECT_EQ(form->controls.WiFiMessage.text(), kRead);
    EXPECT_EQ(form->controls.WiFiModuleType.text(), module_name);
    EXPECT_TRUE(form->controls.ReadButton.enabled());
  }

  // A read once the adapter is back. The system may announce one plug more than once, and
  // a notice that comes late, after the port has reopened, abandons what it meets, as it
  // should; like the operator, the test then presses again.
  void ExpectReadWorksAfterReplug() {
    auto& c = form->controls;
    for (int attempt = 0; attempt < 3; ++attempt) {
      ASSERT_TRUE(RunUntil([&] { return PortShownOpen() && PortSettled(); }));
      const int before = passed_device_changes;
      const auto late_notice = [&] { return passed_device_changes != before; };
      if (!direct_) {
        c.RequestAddress.click();
        ASSERT_TRUE(RunUntil([&] { return late_notice() || c.ReadButton.enabled(); }));
        if (late_notice()) continue;
      }
      ASSERT_NO_FATAL_FAILURE(PressRead());
      ASSERT_TRUE(RunOperationToEnd()) << "never finished";
      if (late_notice() && c.WiFiMessage.text() != kRead) continue;
      EXPECT_EQ(c.WiFiMessage.text(), kRead);
      EXPECT_EQ(c.WiFiModuleType.text(), "ESP8266");
      return;
    }
    FAIL() << "late device changes abandoned three reads in a row";
  }

  // The worker parked, waiting for nothing but the next operation.
  void ExpectWorkerIdle() {
    EXPECT_TRUE(RunUntil([&] { return form->worker().IsParked(); })) << "the worker is still busy";
  }

  // Threads end by themselves once their work is gone (a reader after its line died), so
  // the count is waited for rather than taken at once.
  void ExpectThreadsSettleAt(int expected) {
    int now = ThreadCount();
    EXPECT_TRUE(RunUntil([&] { return (now = ThreadCount()) == expected; }))
        << now << " threads, expected " << expected;
  }

  // Over a second of the loop running idle, the process uses far less CPU than the time.
  void ExpectNoSpin() {
    const auto wall = std::chrono::milliseconds(1000);
    const auto cpu_before = ProcessCpuTime();
    host.run_for(wall);
    const auto used = ProcessCpuTime() - cpu_before;
    const double share = std::chrono::duration<double>(used).count() /
                         std::chrono::duration<double>(wall).count();
    EXPECT_LT(share, kMaxIdleCpuShare) << "CPU over 1 s of idle: " << share * 100 << " %";
  }

  bool PortShownOpen() const { return form->controls.ComPortTestUnAvailable.text() == "открыт"; }

  // Device changes passed on and handled, and the reopen they started is over.
  bool PortSettled() const {
    return !hold_device_changes && !form->ports.DeviceChangeBusy && !form->ports.Reopening();
  }
  bool PortSettledUnavailable() const {
    return PortSettled() && form->controls.ComPortTestUnAvailable.text() == "НЕДОСТУПЕН!!!";
  }

  // The work tab with its port gone: nothing to press and nothing stale, the status saying
  // `status` (what the loss cut short, if anything).
  void ExpectPortUnavailableScreen(const std::string& status) {
    const auto& c = form->controls;
    EXPECT_EQ(c.ComPortTestUnAvailable.text(), "НЕДОСТУПЕН!!!");
    EXPECT_EQ(c.ComPortTestUnAvailable.colour(), ui::colour::Red);
    EXPECT_EQ(c.ComPortTest.text(), std::to_string(kPort));
    EXPECT_FALSE(form->poll.PollActive);
    EXPECT_EQ(c.RequestAddress.text(), "Начать опрос");
    EXPECT_FALSE(c.RequestAddress.enabled());
    EXPECT_FALSE(c.ReadButton.enabled());
    EXPECT_FALSE(c.WriteButton.enabled());
    EXPECT_FALSE(c.SetZelpo_K_Button.enabled());
    EXPECT_FALSE(c.ReSetWiFiButton.enabled());
    EXPECT_EQ(c.WiFiMessage.text(), status);
    EXPECT_EQ(c.SecundCounter.text(), "");
    EXPECT_EQ(c.WiFiModuleType.text(), "");
    EXPECT_EQ(c.SoftVersion.text(), "");
    EXPECT_EQ(form->engine.ProgressTicks.load(), 0);
    EXPECT_EQ(form->engine.CurrentOperation.load(), wifi::kNoOperation);
  }

  std::unique_ptr<serial::DeviceWatcher> watcher;
  int simulator_threads = 0;  // what one plugged-in simulator runs
  bool hold_device_changes = false;
  int held_device_changes = 0;
  int passed_device_changes = 0;

 private:
  bool direct_ = false;
};

}  // namespace test
