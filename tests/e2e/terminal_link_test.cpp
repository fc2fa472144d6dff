// The poll cycle against a simulated weighing terminal on a pseudo-terminal, through the
// real port, the real port lists and the main window model.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "serial/DeviceWatcher.h"
#include "support/TerminalLinkFixture.h"

namespace {

using test::TerminalLinkTest;

// Six counted replies give at least six requests. Even-numbered ones must carry 0xFD and odd ones
// 0xA1, so the cycle starts with 0xFD. All must go to kAddress with a valid checksum.
TEST_F(TerminalLinkTest, PollingAlternatesVersionAndSerialNumberAndCountsReplies) {
  StartTerminal();
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  ASSERT_NO_FATAL_FAILURE(StartPolling());
  ASSERT_TRUE(RunUntil([&] { return Counter() >= 6; }));
  EXPECT_EQ(form->controls.RequestAddress.text(), "Остановить опрос");
  EXPECT_EQ(form->controls.SoftVersion.colour(), ui::colour::White);
  EXPECT_EQ(form->controls.SerialNumber.colour(), ui::colour::White);
  EXPECT_TRUE(form->controls.ReadButton.enabled());

  // The simulator's own record of what reached it, in order from the first request.
  const auto requests = terminal->requests();
  ASSERT_GE(requests.size(), 6u);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].command, i % 2 == 0 ? 0xFD : 0xA1) << "request " << i;
    EXPECT_EQ(requests[i].address, kAddress) << "request " << i;
    EXPECT_TRUE(requests[i].crc_valid) << "request " << i;
  }
}

// A silent terminal must bring the lost-link display: counter cleared, reading disabled, LinkLost
// set. Requests keep going, and once it talks again the terminal is shown and reading is allowed
// again.
TEST_F(TerminalLinkTest, SilenceShowsTheLostLinkAndTalkRestoresIt) {
  StartTerminal();
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  ASSERT_NO_FATAL_FAILURE(StartPolling());

  terminal->set_silent(true);
  ASSERT_TRUE(RunUntil([&] { return LinkLostShown(); }));
  EXPECT_EQ(form->controls.RequestCounter.text(), "");
  EXPECT_FALSE(form->controls.ReadButton.enabled());
  EXPECT_TRUE(form->poll.LinkLost);
  // Requests go on while the link is lost.
  const std::size_t asked = terminal->request_count();
  ASSERT_TRUE(RunUntil([&] { return terminal->request_count() >= asked + 3; }));

  terminal->set_silent(false);
  ASSERT_TRUE(RunUntil([&] { return TerminalShown(); }));
  EXPECT_FALSE(form->poll.LinkLost);
  EXPECT_TRUE(form->controls.ReadButton.enabled());
}

// One kind of damaged reply: the simulator setter that switches it on or off, and whether polling
// still counts replies while it is on.
struct ReplyFault {
  const char* name;
  // A pointer to a TerminalSimulator member taking a bool, called on the running simulator through
  // ->*.
  void (sim::TerminalSimulator::*set)(bool);
  bool link_survives;
};

// Gives gtest the case's name to print for this parameter.
void PrintTo(const ReplyFault& fault, std::ostream* out) { *out << fault.name; }

class TerminalReplyFaultTest : public TerminalLinkTest,
                               public ::testing::WithParamInterface<ReplyFault> {};

// Noise still leaves replies countable, so the counter must grow by six with the link kept. A bad
// checksum or a wrong address counts as no reply: the link is shown lost and requests go on.
// Clearing the fault brings the terminal back.
TEST_P(TerminalReplyFaultTest, DamagedRepliesCountAsNoReply) {
  const ReplyFault& fault = GetParam();
  StartTerminal();
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  ASSERT_NO_FATAL_FAILURE(StartPolling());

  (terminal.get()->*fault.set)(true);
  const std::size_t asked = terminal->request_count();
  if (fault.link_survives) {
    // Counted at the moment the fault starts, so the six further replies are all received under
    // noise.
    const int counted = Counter();
    ASSERT_TRUE(RunUntil([&] { return Counter() >= counted + 6; }));
    EXPECT_FALSE(form->poll.LinkLost);
    EXPECT_TRUE(TerminalShown());
    return;
  }
  ASSERT_TRUE(RunUntil([&] { return LinkLostShown(); }));
  ASSERT_TRUE(RunUntil([&] { return terminal->request_count() >= asked + 3; }));
  EXPECT_EQ(form->controls.RequestCounter.text(), "");

  (terminal.get()->*fault.set)(false);
  ASSERT_TRUE(RunUntil([&] { return TerminalShown(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TerminalReplyFaultTest,
    ::testing::Values(ReplyFault{"BadCrc", &sim::TerminalSimulator::set_bad_crc, false},
                      ReplyFault{"WrongAddress", &sim::TerminalSimulator::set_wrong_address, false},
                      ReplyFault{"Noise", &sim::TerminalSimulator::set_noise, true}),
    [](const auto& info) { return std::string(info.param.name); });

// With the crane-only setting, the configured net address 7 is not used. The simulator answers at
// address 1, every recorded request must go there, and the port opens at 9600 baud.
TEST_F(TerminalLinkTest, CraneTerminalIsAskedAtAddressOne) {
  settings.KR_210_30WIFI_Only = 1;
  settings.TerminalNetAddress = 7;
  StartTerminal(1);
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  EXPECT_EQ(form->ports.port()->ComProp.BaudRate, serial::TBaudRate::br9600);
  ASSERT_NO_FATAL_FAILURE(StartPolling());
  ASSERT_TRUE(RunUntil([&] { return Counter() >= 4; }));

  const auto requests = terminal->requests();
  ASSERT_FALSE(requests.empty());
  for (const auto& request : requests) EXPECT_EQ(request.address, 1);
}

TEST_F(TerminalLinkTest, UnplugDuringPollingAndReplug) {
  StartTerminal();
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  // As the program wires it: device changes reach the working port on the UI thread.
  int notices = 0;
  // Each notice is counted, so the retry loop below can tell a late notice from a press that
  // failed.
  host.set_device_change_handler([&] {
    ++notices;
    form->ports.HandleDeviceChange();
  });
  serial::DeviceWatcher watcher(host);
  ASSERT_NO_FATAL_FAILURE(StartPolling());

  terminal->Unplug();
  ASSERT_TRUE(RunUntil([&] {
    return form->controls.ComPortTestUnAvailable.text() == "НЕДОСТУПЕН!!!";
  }));
  EXPECT_EQ(form->controls.ComPortTestUnAvailable.colour(), ui::colour::Red);
  // The port number stays on show while the port is unavailable.
  EXPECT_EQ(form->controls.ComPortTest.text(), std::to_string(kPort));
  EXPECT_FALSE(form->poll.PollActive);
  EXPECT_FALSE(form->controls.RequestAddress.enabled());
  // The version shown before the unplug is cleared.
  EXPECT_EQ(form->controls.SoftVersion.text(), "");

  terminal->Replug();
  // After the replug the port reopens with polling off and the start button ready again.
  ASSERT_TRUE(RunUntil([&] { return form->controls.ComPortTestUnAvailable.text() == "открыт"; }));
  EXPECT_FALSE(form->poll.PollActive);
  EXPECT_EQ(form->controls.RequestAddress.text(), "Начать опрос");
  EXPECT_TRUE(form->controls.RequestAddress.enabled());

  // The new line works. The system may announce one plug more than once, and a notice
  // that comes after the reopen stops a poll start it meets, as it should; like the
  // operator, the test then presses again.
  for (int attempt = 0; attempt < 3 && !TerminalShown(); ++attempt) {
    // The press waits until the port shows open and no device change or reopen is running, so
    // neither of them takes the press away.
    ASSERT_TRUE(RunUntil([&] {
      return PortShownOpen() && !form->ports.DeviceChangeBusy && !form->ports.Reopening();
    }));
    const int before = notices;
    form->controls.RequestAddress.click();
    // An attempt ends when the terminal shows or when another notice arrives and may have stopped
    // this start. At most three presses are made.
    ASSERT_TRUE(RunUntil([&] { return notices != before || TerminalShown(); }));
  }
  EXPECT_TRUE(TerminalShown());
  EXPECT_TRUE(form->poll.PollActive);
}

}  // namespace
