// The adapter pulled out at five moments of the program's work through the terminal:
// while polling, during detection, in a read's dialogue, in a write's dialogue, and just
// before an operation's finish. Each time the operation ends, the work tab shows the port
// gone and what its loss cut short, the reader and the worker wait for nothing, nothing
// spins, and after the adapter is plugged in again a read works. The program may see the
// line die before the system tells of the unplug, or hear the system first: the screen
// ends the same either way.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sim/modules/Esp8266Module.h"
#include "sim/modules/FaultModules.h"
#include "support/FaultFixture.h"

namespace {

enum class Moment { Polling, Detection, ReadDialogue, WriteDialogue, Finish };

struct UnplugCase {
  const char* name;
  Moment moment;
  // The line the module hears just before the cable goes; it answers nothing from then on,
  // so the program is caught in the middle of that stage. Empty: no such line.
  const char* last_line;
  int first_state;  // the worker's state when the cable goes: from
  int last_state;   // to
  // The status once the port is shown gone: what the loss cut short, if anything.
  const char* status;
  // The system tells of the unplug before the program can see the line dead.
  bool system_first = false;
};

constexpr const char* kReadCut = "  Порт COM152 потерян: операция прервана";
// The module heard the write's first line and answered nothing more.
constexpr const char* kWriteCut = "  Порт COM152 потерян: запись прервана, отправлено строк: 1";

void PrintTo(const UnplugCase& c, std::ostream* out) { *out << c.name; }

class UnplugTest : public test::FaultTest, public ::testing::WithParamInterface<UnplugCase> {
 protected:
  // What the case needs before the cable can go: polling, or an operation in its stage.
  void BringToTheMoment(const UnplugCase& c, const sim::FaultyModule& module) {
    auto& engine = form->engine;
    switch (c.moment) {
      case Moment::Polling:
        ASSERT_NO_FATAL_FAILURE(StartPolling());
        return;
      case Moment::WriteDialogue:
        // A write is offered only after a successful read.
        ASSERT_NO_FATAL_FAILURE(ExpectReadWorks());
        ASSERT_NO_FATAL_FAILURE(PressWrite());
        break;
      case Moment::Detection:
      case Moment::ReadDialogue:
      case Moment::Finish:
        ASSERT_NO_FATAL_FAILURE(PressRead());
        break;
    }
    if (c.moment == Moment::Finish) {
      // The last tick of the budget is next: the line dies before the finish runs.
      ASSERT_TRUE(RunUntil([&] { return engine.ProgressTicks.load() == 1; }));
      return;
    }
    ASSERT_TRUE(RunUntil([&] { return module.faulty(); })) << "never reached " << c.last_line;
  }
};

TEST_P(UnplugTest, EndsCleanAndAReadWorksAfterTheReplug) {
  const UnplugCase& c = GetParam();
  auto owned = std::make_unique<sim::FaultyModule>(std::make_unique<sim::Esp8266Module>(),
                                                   sim::FaultyModule::Fault::Silent,
                                                   c.last_line[0] != '\0' ? c.last_line : "\x01never");
  sim::FaultyModule& module = *owned;
  StartTerminal(std::move(owned));
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  const int threads_with_port = test::ThreadCount();
  auto& engine = form->engine;

  ASSERT_NO_FATAL_FAILURE(BringToTheMoment(c, module));
  const int state = engine.WorkerState.load();
  EXPECT_GE(state, c.first_state);
  EXPECT_LE(state, c.last_state);

  // The system's notice waits at the gate: when it reaches the window is the case's.
  hold_device_changes = true;
  terminal->Unplug();
  if (c.system_first) form->ports.HandleDeviceChange();
  if (c.moment == Moment::Finish) {
    // The finish runs on a dead line: the result is shown, its poll request goes nowhere.
    ASSERT_TRUE(RunOperationToEnd());
    EXPECT_EQ(form->controls.WiFiMessage.text(), kRead);
    // Before the system tells of the device change, the reader has seen its line die
    // and ended by itself, and polling on the dead line does not spin.
    ExpectThreadsSettleAt(threads_with_port - 1 - simulator_threads);
    ExpectNoSpin();
  } else if (c.moment != Moment::Polling) {
    // The loss ends the operation before its budget runs out, whoever tells of it.
    ASSERT_TRUE(RunOperationToEnd());
  }
  ASSERT_TRUE(RunUntil([&] { return held_device_changes > 0; }));
  ReleaseDeviceChanges();
  ASSERT_TRUE(RunUntil([&] { return PortSettledUnavailable(); }));
  ExpectPortUnavailableScreen(c.status);
  ExpectWorkerIdle();
  // The reader ended with its line, and the simulator's line server with the pty.
  ExpectThreadsSettleAt(threads_with_port - 1 - simulator_threads);
  ExpectNoSpin();

  module.Heal();
  terminal->Replug();
  ASSERT_TRUE(RunUntil([&] { return PortShownOpen(); }));
  ExpectThreadsSettleAt(threads_with_port);
  ASSERT_NO_FATAL_FAILURE(ExpectReadWorksAfterReplug());
  ExpectWorkerIdle();
}

// The worker starts in 0 and stays there until an operation; detection states are 0-19,
// the dialogue runs in 23 (the run hook enters it first thing), the worker idles in 25
// once judged.
INSTANTIATE_TEST_SUITE_P(
    Moments, UnplugTest,
    ::testing::Values(
        UnplugCase{"DuringPolling", Moment::Polling, "", 0, 0, ""},
        UnplugCase{"DuringDetection", Moment::Detection, "ATE0\r\n", 1, 19, kReadCut},
        UnplugCase{"DuringReadDialogue", Moment::ReadDialogue, "AT+GMR\r\n", 23, 23, kReadCut},
        UnplugCase{"DuringWriteDialogue", Moment::WriteDialogue, "ATE1\r\n", 23, 23, kWriteCut},
        UnplugCase{"DuringWriteDialogueSystemFirst", Moment::WriteDialogue, "ATE1\r\n", 23, 23,
                   kWriteCut, true},
        UnplugCase{"DuringDetectionSystemFirst", Moment::Detection, "ATE0\r\n", 1, 19, kReadCut,
                   true},
        UnplugCase{"BeforeTheFinish", Moment::Finish, "", 25, 25, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
