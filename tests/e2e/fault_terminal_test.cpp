// The terminal misbehaving just as the operator asks for a read: it falls silent, sends
// noise, or answers with a bad CRC or from another address. A silent or damaged answer is
// no answer: the read is never admitted, the link shows lost, nothing spins, and once the
// terminal is sane the next read works. Noise before good frames is only noise: the read
// goes through. (How polling alone takes these faults is in terminal_link_test.)

#include <gtest/gtest.h>

#include <string>

#include "support/FaultFixture.h"

namespace {

struct TerminalFault {
  const char* name;
  void (sim::TerminalSimulator::*set)(bool);
  bool read_admitted;
};

void PrintTo(const TerminalFault& fault, std::ostream* out) { *out << fault.name; }

class TerminalFaultTest : public test::FaultTest, public ::testing::WithParamInterface<TerminalFault> {
 protected:
  bool LinkLostShown() const {
    const auto& c = form->controls;
    return c.SoftVersion.text() == " Нет связи!!!" && c.SoftVersion.colour() == ui::colour::Red;
  }
};

TEST_P(TerminalFaultTest, AtThePassThroughRequest) {
  const TerminalFault& fault = GetParam();
  StartTerminal();
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  ASSERT_NO_FATAL_FAILURE(StartPolling());
  const int threads = test::ThreadCount();
  const auto& c = form->controls;
  auto& engine = form->engine;

  (terminal.get()->*fault.set)(true);
  ASSERT_NO_FATAL_FAILURE(PressRead());
  if (fault.read_admitted) {
    ASSERT_TRUE(RunUntil([&] { return engine.ProgressTicks.load() != 0; }));
    ASSERT_TRUE(RunOperationToEnd());
    EXPECT_EQ(c.WiFiMessage.text(), kRead);
    EXPECT_EQ(c.WiFiModuleType.text(), "ESP8266");
    EXPECT_TRUE(form->poll.PollActive) << "polling goes on after the operation";
    ExpectNoSpin();  // whatever the terminal keeps sending with its replies
  } else {
    // The reply time-out clears the pending operation; it never starts, even when the
    // terminal did hand its line over behind a damaged acknowledgement.
    bool admitted = false;
    ASSERT_TRUE(RunUntil([&] {
      admitted = admitted || engine.ProgressTicks.load() != 0;
      return LinkLostShown() && engine.CurrentOperation.load() == 0;
    }));
    EXPECT_FALSE(admitted);
    EXPECT_EQ(engine.ProgressTicks.load(), 0);
    EXPECT_EQ(c.WiFiMessage.text(), "");
    EXPECT_EQ(c.RequestCounter.text(), "");
    EXPECT_FALSE(c.ReadButton.enabled());
    EXPECT_FALSE(c.WriteButton.enabled());
    EXPECT_TRUE(form->poll.PollActive) << "requests go on while the link is lost";
    // The requests keep going out, one per tick, without a spin.
    const std::size_t asked = terminal->request_count();
    ExpectNoSpin();
    EXPECT_GT(terminal->request_count(), asked);
    EXPECT_TRUE(form->poll.LinkLost);
  }
  ExpectWorkerIdle();
  EXPECT_EQ(test::ThreadCount(), threads);

  (terminal.get()->*fault.set)(false);
  ASSERT_TRUE(RunUntil([&] { return !form->poll.LinkLost && c.ReadButton.enabled(); }));
  ASSERT_NO_FATAL_FAILURE(ExpectReadWorks());
  EXPECT_EQ(test::ThreadCount(), threads);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TerminalFaultTest,
    ::testing::Values(TerminalFault{"Silent", &sim::TerminalSimulator::set_silent, false},
                      TerminalFault{"Noise", &sim::TerminalSimulator::set_noise, true},
                      TerminalFault{"BadCrc", &sim::TerminalSimulator::set_bad_crc, false},
                      TerminalFault{"WrongAddress", &sim::TerminalSimulator::set_wrong_address, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
