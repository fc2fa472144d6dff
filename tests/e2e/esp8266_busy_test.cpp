// An ESP8266 that is still busy with an earlier command (a join takes seconds): every line
// is answered "busy p..." and not run. Detection waits for it and names it an ESP8266,
// never a BW16; a module busy to the end of the budget is reported busy; a dialogue line
// answered busy fails the write; and a write waits for its join's own answer, so that the
// restart after it is run.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "modules/esp8266/Esp8266Page.h"
#include "sim/modules/Esp8266Module.h"
#include "support/FaultFixture.h"

namespace {

using namespace std::chrono_literals;
using modules::esp8266::Esp8266Page;
using Config = sim::Esp8266Module::Config;

constexpr int kSpeedup = 4;
constexpr const char* kWriteError = "  Ошибка записи параметров Wi-Fi";
constexpr const char* kBusyStatus = "  Модуль Wi-Fi занят: повторите операцию позже";

class Esp8266BusyTest : public test::FaultTest {
 protected:
  void SetUp() override {
    test::FaultTest::SetUp();
    ui::timing::set_speedup(kSpeedup);
  }

  // An ESP8266 on the line itself, joins taking `join` as they do at a real site.
  void Start(std::chrono::milliseconds join = 300ms) {
    sim::Esp8266Module::Durations durations;
    durations.join = join;
    auto owned = std::make_unique<sim::Esp8266Module>(sim::Esp8266Module::FactoryConfig(), durations);
    module = owned.get();
    StartTerminal(std::move(owned), true);
    ASSERT_NO_FATAL_FAILURE(OpenForm());
    page = dynamic_cast<Esp8266Page*>(form->drivers.Page(wifi::kESP8266));
    ASSERT_NE(page, nullptr);
  }

  std::string Read() {
    PressRead();
    EXPECT_TRUE(RunUntil([&] { return form->engine.ProgressTicks.load() != 0; }));
    EXPECT_TRUE(RunOperationToEnd());
    return form->controls.WiFiMessage.text();
  }

  std::string Write() {
    PressWrite();
    EXPECT_TRUE(RunUntil([&] { return form->engine.ProgressTicks.load() != 0; }));
    EXPECT_TRUE(RunOperationToEnd());
    return form->controls.WiFiMessage.text();
  }

  // Station mode and a network to join, as an operator sets it up.
  void AskForAJoin() {
    page->ESP8266_NetWorkType.user_select(1);
    page->ESP8266_STA_SSID.user_edit("Warehouse");
    page->ESP8266_STA_SecurityKey.user_edit("warehouse-key");
  }

  sim::Esp8266Module* module = nullptr;  // owned by the terminal
  Esp8266Page* page = nullptr;
};

TEST_F(Esp8266BusyTest, ABusyModuleIsWaitedForAndNamedEsp8266) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Busy for longer than the first probes take: they are asked again until it answers.
  module->BusyFor(2500ms);
  EXPECT_EQ(Read(), kRead);
  EXPECT_EQ(form->controls.WiFiModuleType.text(), "ESP8266");
  EXPECT_EQ(form->engine.ModuleType.load(), wifi::kESP8266);
  EXPECT_EQ(page->ESP8266_AP_SSID.text(), "ESP_1A2B3C");
}

TEST_F(Esp8266BusyTest, AModuleBusyToTheEndOfTheBudgetIsReportedBusy) {
  ASSERT_NO_FATAL_FAILURE(Start());
  module->BusyFor(60s);
  EXPECT_EQ(Read(), kBusyStatus);
  EXPECT_EQ(form->controls.WiFiMessage.colour(), ui::colour::Red);
  EXPECT_EQ(form->controls.WiFiModuleType.text(), "Занят");
  EXPECT_EQ(form->engine.ModuleType.load(), wifi::kNoModule);
  EXPECT_TRUE(form->controls.ReadButton.enabled());
}

TEST_F(Esp8266BusyTest, ALineAnsweredBusyFailsTheWrite) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(Read(), kRead);
  page->ESP8266_AP_SSID.user_edit("NewName");
  // The mode line finds the module busy: it is not run.
  module->BusyWhenHearing("AT+CWMODE_DEF=", 1500ms);
  EXPECT_EQ(Write(), kWriteError);
  EXPECT_EQ(form->controls.WiFiMessage.colour(), ui::colour::Red);
}

TEST_F(Esp8266BusyTest, AWriteWaitsForTheJoinSoThatItsRestartRuns) {
  // A join as slow as at a real site: its answer comes seconds after its echo.
  ASSERT_NO_FATAL_FAILURE(Start(4000ms));
  ASSERT_EQ(Read(), kRead);
  AskForAJoin();
  const int restarts = module->restarts();
  EXPECT_EQ(Write(), kWritten);
  EXPECT_EQ(module->restarts(), restarts + 1) << "the restart after the join was not run";
  EXPECT_EQ(module->stored().join_ssid, "Warehouse");
  EXPECT_TRUE(RunUntil([&] { return module->connected(); }));
}

TEST_F(Esp8266BusyTest, AJoinThatFindsNoNetworkIsWaitedForToo) {
  ASSERT_NO_FATAL_FAILURE(Start(6000ms));
  module->set_station_reachable(false);
  ASSERT_EQ(Read(), kRead);
  AskForAJoin();
  const int restarts = module->restarts();
  EXPECT_EQ(Write(), kWritten);
  EXPECT_EQ(module->restarts(), restarts + 1);
  EXPECT_EQ(module->stored().join_ssid, "Warehouse");
}

}  // namespace
