// A module that misbehaves during a read, wired straight to the line: it talks garbage
// (from its first probe, or once its dialogue begins), answers only half of each reply's
// lines, floods more than the reply buffer holds, or answers only after the program has
// stopped waiting. The read always ends with the result its collected bytes give, the
// reply buffer never overflows, nothing is left running, and a sane module reads again.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sim/modules/Esp8266Module.h"
#include "sim/modules/FaultModules.h"
#include "support/FaultFixture.h"

namespace {

using Fault = sim::FaultyModule::Fault;

// The read's first line after detection: the dialogue begins here.
constexpr const char* kDialogue = "AT+CWAUTOCONN=1\r\n";
// What the program keeps of a dialogue's replies.
constexpr std::uint32_t kReplyBufferLimit = 1998;

struct ModuleFault {
  const char* name;
  Fault fault;
  const char* from_line;  // empty: from the start
  bool found;             // detection still names the family
  bool read;              // the read succeeds: some reply bytes were collected in time
};

void PrintTo(const ModuleFault& c, std::ostream* out) { *out << c.name; }

class ModuleFaultTest : public test::FaultTest, public ::testing::WithParamInterface<ModuleFault> {
 protected:
  std::uint32_t ReplyCount() {
    std::scoped_lock lock(form->engine.replies.ExchangeLock);
    return form->engine.replies.ReplyCount;
  }
};

TEST_P(ModuleFaultTest, ReadEndsWithItsResultAndTheSaneModuleReadsAgain) {
  const ModuleFault& c = GetParam();
  auto owned = std::make_unique<sim::FaultyModule>(std::make_unique<sim::Esp8266Module>(), c.fault,
                                                   c.from_line);
  sim::FaultyModule& module = *owned;
  StartTerminal(std::move(owned), /*direct=*/true);
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  const int threads = test::ThreadCount();
  const auto& controls = form->controls;

  ASSERT_NO_FATAL_FAILURE(PressRead());
  if (c.fault == Fault::Late) {
    // The held answers arrive once the collection has been judged.
    ASSERT_TRUE(RunUntil([&] { return form->engine.WorkerState.load() == 25 || OperationOver(); }));
    module.ReleaseLate();
  }
  ASSERT_TRUE(RunOperationToEnd());
  EXPECT_TRUE(module.faulty()) << "the fault never struck";
  if (c.fault == Fault::Late) {
    EXPECT_TRUE(RunUntil([&] { return module.late_answers_sent(); })) << "nothing was held";
  }
  EXPECT_LE(ReplyCount(), kReplyBufferLimit);
  // A failed read blanks the pages and the module label with them, but keeps telling the
  // operator when no module answered at all.
  EXPECT_EQ(controls.WiFiModuleType.text(), c.read ? "ESP8266" : c.found ? "" : "Не найден");
  EXPECT_EQ(controls.WiFiModuleType.colour(), c.found ? ui::colour::White : ui::colour::Red);
  EXPECT_EQ(form->engine.ModuleType.load(), c.found ? wifi::kESP8266 : wifi::kNoModule);
  EXPECT_EQ(controls.WiFiMessage.text(), c.read ? kRead : kReadError);
  EXPECT_EQ(controls.WiFiMessage.colour(), c.read ? ui::colour::Yellow : ui::colour::Red);
  EXPECT_FALSE(controls.SecundCounter.visible());
  EXPECT_TRUE(controls.ReadButton.enabled());
  EXPECT_TRUE(controls.ReSetWiFiButton.enabled());
  // Writing back is offered only over a good read.
  EXPECT_EQ(controls.WriteButton.enabled(), c.read);
  EXPECT_EQ(controls.SetZelpo_K_Button.enabled(), c.read);
  ExpectWorkerIdle();
  EXPECT_EQ(form->engine.WorkerState.load(), 25);
  ExpectNoSpin();
  EXPECT_EQ(test::ThreadCount(), threads);

  module.Heal();
  ASSERT_NO_FATAL_FAILURE(ExpectReadWorks());
  EXPECT_EQ(test::ThreadCount(), threads);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ModuleFaultTest,
    ::testing::Values(ModuleFault{"GarbageFromTheStart", Fault::Garbage, "", false, false},
                      ModuleFault{"GarbageInTheDialogue", Fault::Garbage, kDialogue, true, true},
                      ModuleFault{"HalfOfEachReply", Fault::HalfLines, kDialogue, true, true},
                      ModuleFault{"FloodBeyondTheReplyBuffer", Fault::Flood, kDialogue, true, true},
                      ModuleFault{"AnswersAfterTheWait", Fault::Late, kDialogue, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
