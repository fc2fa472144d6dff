// The line lost in the middle of an operation with no device change to tell of it (the
// far end hung up, or the system has not yet reported the unplug): the operation ends at
// once, the status line names the lost port, a write tells how many of its lines went
// out (the command line's side: tests/cli/port_lost_cli_test.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "sim/modules/Esp8266Module.h"
#include "sim/modules/FaultModules.h"
#include "support/FaultFixture.h"

namespace {

using Fault = sim::FaultyModule::Fault;

// Slow enough that a tick is a tenth of a nominal second the machine can keep up with.
constexpr int kSpeedup = 2;
// The loss must end the operation within a second: ten ticks of its budget.
constexpr int kMostTicksAfterTheLoss = 10;

class PortLostTest : public test::FaultTest {
 protected:
  void SetUp() override {
    test::FaultTest::SetUp();
    ui::timing::set_speedup(kSpeedup);
  }

  // An ESP8266 on the line itself that answers nothing once it has heard `trigger`.
  sim::FaultyModule& StartSilentAfter(const char* trigger) {
    auto owned = std::make_unique<sim::FaultyModule>(std::make_unique<sim::Esp8266Module>(),
                                                     Fault::Silent, trigger);
    sim::FaultyModule& module = *owned;
    StartTerminal(std::move(owned), true);
    return module;
  }

  // Hangs the line up once `module` is faulty and runs the operation to its end; how many
  // ticks of the budget passed between the loss and the end.
  int HangUpAndRunToEnd(const sim::FaultyModule& module) {
    EXPECT_TRUE(RunUntil([&] { return module.faulty(); })) << "the trigger never came";
    hold_device_changes = true;  // no device change reaches the window: only the line died
    const int at_loss = form->engine.ProgressTicks.load();
    EXPECT_GT(at_loss, kMostTicksAfterTheLoss) << "too little budget left to tell";
    int last_seen = at_loss;
    terminal->Unplug();
    EXPECT_TRUE(RunUntil([&] {
      const int now = form->engine.ProgressTicks.load();
      if (now != 0) last_seen = now;
      return OperationOver();
    }));
    return at_loss - last_seen;
  }

  void ExpectPortShownLost() {
    const auto& c = form->controls;
    EXPECT_EQ(c.ComPortTestUnAvailable.text(), "НЕДОСТУПЕН!!!");
    EXPECT_EQ(c.ComPortTestUnAvailable.hint(), "Порт COM" + std::to_string(kPort) + " потерян");
    EXPECT_EQ(c.WiFiMessage.colour(), ui::colour::Red);
    EXPECT_FALSE(c.ReadButton.enabled());
    EXPECT_FALSE(c.WriteButton.enabled());
    ExpectWorkerIdle();
  }
};

TEST_F(PortLostTest, AReadEndsAtOnceAndNamesThePort) {
  sim::FaultyModule& module = StartSilentAfter("AT+GMR\r\n");
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  ASSERT_NO_FATAL_FAILURE(PressRead());
  const int ticks = HangUpAndRunToEnd(module);
  EXPECT_LE(ticks, kMostTicksAfterTheLoss);
  EXPECT_EQ(form->controls.WiFiMessage.text(),
            "  Порт COM" + std::to_string(kPort) + " потерян: операция прервана");
  ExpectPortShownLost();
}

TEST_F(PortLostTest, AWriteCutShortSaysHowManyOfItsLinesWentOut) {
  sim::FaultyModule& module = StartSilentAfter("AT+CWMODE_DEF=");
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  ASSERT_NO_FATAL_FAILURE(ExpectReadWorks());
  ASSERT_NO_FATAL_FAILURE(PressWrite());
  const int ticks = HangUpAndRunToEnd(module);
  EXPECT_LE(ticks, kMostTicksAfterTheLoss);

  // Lines the worker tries after the loss fail and are not counted once it has stopped.
  ExpectWorkerIdle();
  const std::vector<std::string> sent = form->worker().SentLines();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], "ATE1");
  // The line the module heard last before the line died went out whole.
  EXPECT_TRUE(std::any_of(sent.begin(), sent.end(),
                          [](const std::string& line) { return line.starts_with("AT+CWMODE_DEF="); }))
      << ::testing::PrintToString(sent);
  // Cut short: the restart that closes every write never went out.
  EXPECT_EQ(std::find(sent.begin(), sent.end(), "AT+RST"), sent.end());
  EXPECT_EQ(form->controls.WiFiMessage.text(), "  Порт COM" + std::to_string(kPort) +
                                                   " потерян: запись прервана, отправлено строк: " +
                                                   std::to_string(sent.size()));
  ExpectPortShownLost();
}

}  // namespace
