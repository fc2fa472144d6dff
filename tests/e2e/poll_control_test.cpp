// The poll button, the tab switch, the main timer's port retry and device changes, with the
// main window model on a real pseudo-terminal and a simulated weighing terminal.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "serial/DeviceWatcher.h"
#include "serial/PortLists.h"
#include "support/PlugStorm.h"
#include "support/TerminalLinkFixture.h"
#include "wifi/ModuleTypes.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kVersionCommand = 0xFD;
constexpr std::uint8_t kSerialCommand = 0xA1;
constexpr std::uint8_t kPassThroughCommand = 0x71;

class PollControlTest : public test::TerminalLinkTest {
 protected:
  // The terminal hands the line back long before the program's budget (10 s) runs out, so
  // the request after the operation reaches the terminal and not the module.
  void StartTerminalWithShortPassThrough() {
    auto config = TerminalConfigFor();
    config.pass_through = 2000ms;
    StartTerminalWith(config);
  }

  // The reply to a version request has not been taken in yet: the UI thread has not
  // run the packet since the request went out.
  bool VersionRequestInFlight() const {
    return form->poll.ReplyAwaited && form->poll.LastRequestCode == kVersionCommand &&
           form->controls.ReadButton.enabled();
  }

  // The terminal's requests from the pass-through on: the one before it and three after.
  static std::vector<std::uint8_t> CommandsAroundPassThrough(const std::vector<sim::ReceivedRequest>& all) {
    const auto it = std::find_if(all.begin(), all.end(),
                                 [](const auto& r) { return r.command == kPassThroughCommand; });
    if (it == all.end() || it == all.begin() || all.end() - it < 4) return {};
    std::vector<std::uint8_t> commands;
    for (auto r = it - 1; r != it + 4; ++r) commands.push_back(r->command);
    return commands;
  }
};

TEST_F(PollControlTest, ReadPressedDuringAVersionRequestWaitsForItsReply) {
  StartTerminalWithShortPassThrough();
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  ASSERT_NO_FATAL_FAILURE(StartPolling());
  ASSERT_TRUE(RunUntil([&] { return VersionRequestInFlight(); }));

  form->controls.ReadButton.click();
  const std::uint32_t counted_at_press = form->poll.RequestCount;
  EXPECT_EQ(form->poll.LastRequestCode, kVersionCommand) << "nothing goes out at the press";
  EXPECT_EQ(form->poll.PendingWiFiRequest, 6);

  ASSERT_TRUE(RunUntil([&] { return form->poll.LastRequestCode == kPassThroughCommand; }));
  EXPECT_EQ(form->poll.RequestCount, counted_at_press + 1) << "the version reply came first";
  EXPECT_EQ(form->engine.ProgressTicks.load(), 0);
  EXPECT_EQ(form->poll.PendingWiFiRequest, 0);

  ASSERT_TRUE(RunUntil([&] { return form->engine.ProgressTicks.load() > 0; }));
  EXPECT_TRUE(form->poll.WiFiPassThroughSupported);
  // No driver reads an echo: the budget runs out with a read error, then polling resumes.
  ASSERT_TRUE(RunUntil([&] { return form->engine.ProgressTicks.load() == 0; }));
  EXPECT_EQ(form->controls.WiFiMessage.text(), "  Ошибка чтения параметров Wi-Fi");
  EXPECT_EQ(form->controls.WiFiMessage.colour(), ui::colour::Red);
  ASSERT_TRUE(RunUntil([&] { return CommandsAroundPassThrough(terminal->requests()).size() == 5; }));
  ASSERT_TRUE(RunUntil([&] { return Counter() >= 3; }));
  EXPECT_TRUE(form->poll.PollActive);
  EXPECT_FALSE(form->poll.LinkLost);
  EXPECT_TRUE(form->controls.ReadButton.enabled());

  // The version request in flight at the press, the pass-through, then polling goes on
  // from the kind saved at the press: serial number next.
  EXPECT_EQ(CommandsAroundPassThrough(terminal->requests()),
            (std::vector<std::uint8_t>{kVersionCommand, kPassThroughCommand, kSerialCommand,
                                       kVersionCommand, kSerialCommand}));
  EXPECT_EQ(terminal->pass_throughs(), 1);
}

TEST_F(PollControlTest, PassThroughRefusedWithAVersionFrameStartsNoOperation) {
  StartTerminal();
  terminal->set_wifi_supported(false);
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  ASSERT_NO_FATAL_FAILURE(StartPolling());
  ASSERT_TRUE(RunUntil([&] { return VersionRequestInFlight(); }));

  form->controls.ReadButton.click();
  std::int32_t most_ticks = 0;
  const auto watching = [&](const std::function<bool()>& condition) {
    return [&, condition] {
      most_ticks = std::max(most_ticks, form->engine.ProgressTicks.load());
      return condition();
    };
  };
  ASSERT_TRUE(RunUntil(watching([&] {
    return form->controls.WiFiMessage.text() == "Операции с WIFI не поддерживаются";
  })));
  EXPECT_EQ(form->controls.WiFiMessage.colour(), ui::colour::Red);
  EXPECT_FALSE(form->poll.WiFiPassThroughSupported);

  const int counted = Counter();
  ASSERT_TRUE(RunUntil(watching([&] { return Counter() >= counted + 4; })));
  EXPECT_EQ(most_ticks, 0) << "the operation must not start";
  EXPECT_EQ(form->engine.CurrentOperation.load(), wifi::kRead);
  EXPECT_FALSE(form->controls.ReadButton.enabled());
  EXPECT_FALSE(form->controls.RequestAddress.enabled());
  EXPECT_TRUE(form->poll.PollActive);
  EXPECT_TRUE(TerminalShown());
  EXPECT_EQ(CommandsAroundPassThrough(terminal->requests()),
            (std::vector<std::uint8_t>{kVersionCommand, kPassThroughCommand, kSerialCommand,
                                       kVersionCommand, kSerialCommand}));
  EXPECT_EQ(terminal->pass_throughs(), 0);
}

struct SerialCase {
  std::uint32_t number;  // sent most significant byte first
  const char* shown;
};

void PrintTo(const SerialCase& c, std::ostream* out) { *out << c.shown; }

class SerialNumberPayload : public PollControlTest, public ::testing::WithParamInterface<SerialCase> {};

TEST_P(SerialNumberPayload, ShownInDecimal) {
  auto config = TerminalConfigFor();
  config.serial_number = GetParam().number;
  StartTerminalWith(config);
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  form->controls.RequestAddress.click();
  ASSERT_TRUE(RunUntil([&] { return !form->controls.SerialNumber.text().empty(); }));
  EXPECT_EQ(form->controls.SerialNumber.text(), GetParam().shown);
  EXPECT_EQ(form->controls.SerialNumber.colour(), ui::colour::White);
  EXPECT_EQ(form->poll.TerminalSerialNumber, GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Payloads, SerialNumberPayload,
                         ::testing::Values(SerialCase{0x01E240, "123456"},  // 01 E2 40
                                           SerialCase{0x000100, "256"},
                                           SerialCase{0xFFFFFF, "16777215"}),
                         [](const auto& info) { return std::string("Serial") + info.param.shown; });

// No device-change handler is installed: only the main timer's retry can bring the port back.
TEST_F(PollControlTest, PollButtonOnAMissingPortArmsTheTimerRetry) {
  StartTerminal();
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  terminal->Unplug();

  form->controls.RequestAddress.click();
  ASSERT_TRUE(RunUntil([&] { return !form->ports.Reopening(); }));
  auto& c = form->controls;
  EXPECT_EQ(c.RequestAddress.text(), "Начать опрос");
  EXPECT_FALSE(c.RequestAddress.bold());
  EXPECT_FALSE(form->poll.PollActive);
  EXPECT_EQ(c.ComPortTestUnAvailable.text(), "НЕДОСТУПЕН!!!");
  EXPECT_EQ(c.ComPortTestUnAvailable.colour(), ui::colour::Red);
  EXPECT_TRUE(form->ports.PortRetryWanted);
  EXPECT_TRUE(form->poll_control.MainTimerEnabled());

  // Port checks come every 20 ticks; count the reloads of the countdown.
  int checks = 0;
  std::int32_t last = form->ports.PortCheckTicks;
  const auto counting = [&](const std::function<bool()>& condition) {
    return [&, condition] {
      const std::int32_t now = form->ports.PortCheckTicks;
      if (now > last) ++checks;
      last = now;
      return condition();
    };
  };
  const int beeps = host.beeps();
  ASSERT_TRUE(RunUntil(counting([&] { return checks >= 2; })));
  EXPECT_EQ(c.ComPortTestUnAvailable.text(), "НЕДОСТУПЕН!!!");
  EXPECT_GE(host.beeps(), beeps + 2) << "each failed retry beeps";

  terminal->Replug();
  checks = 0;
  ASSERT_TRUE(RunUntil(counting([&] { return PortShownOpen(); })));
  EXPECT_EQ(checks, 1) << "the first port check after the plug opens it";
  EXPECT_FALSE(form->poll.PollActive);
  EXPECT_EQ(c.RequestAddress.text(), "Начать опрос");
  EXPECT_TRUE(c.RequestAddress.enabled());
  EXPECT_FALSE(form->ports.PortRetryWanted);
  ASSERT_NO_FATAL_FAILURE(StartPolling());
}

struct TabCase {
  const char* name;
  bool usb_only;
  bool first_port_vanishes;  // before the switch, unnoticed by the program
  bool choose_second_port;   // the operator's choice on the settings tab
  int expected_port;
};

void PrintTo(const TabCase& c, std::ostream* out) { *out << c.name; }

class TabSwitch : public PollControlTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabSwitch, BackOnTheWorkTabPollingIsOffAndThePortOpensFromTheList) {
  const TabCase& tab = GetParam();
  constexpr int kSecondPort = kPort + 1;
  settings.USBPortsOnly = tab.usb_only ? 1 : 0;
  auto first_config = TerminalConfigFor();
  first_config.description = std::string(sim::kMakerBridgeDescription);
  StartTerminalWith(first_config);
  auto second_config = TerminalConfigFor(kAddress, kSecondPort);
  second_config.description = std::string(sim::kMakerBridgeDescription);
  sim::TerminalSimulator second(second_config);
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  ASSERT_NO_FATAL_FAILURE(StartPolling());
  if (tab.first_port_vanishes) terminal->Unplug();

  auto& c = form->controls;
  c.MainTab.user_select(1);
  EXPECT_FALSE(form->poll.PollActive);
  EXPECT_TRUE(form->ports.PortUnavailable);
  ASSERT_NE(form->ports.port(), nullptr);
  EXPECT_FALSE(form->ports.port()->GetConnected()) << "closed on the settings tab";
  if (tab.choose_second_port) {
    const int item = c.ComPortNumberBox.index_of("COM" + std::to_string(kSecondPort));
    ASSERT_GE(item, 0);
    c.ComPortNumberBox.user_select(item);
  }

  c.MainTab.user_select(0);
  ASSERT_TRUE(RunUntil([&] { return !form->ports.Reopening(); }));
  EXPECT_FALSE(form->poll.PollActive);
  EXPECT_EQ(c.RequestAddress.text(), "Начать опрос");
  EXPECT_TRUE(c.RequestAddress.enabled());
  EXPECT_EQ(c.ComPortTestUnAvailable.text(), "открыт") << c.ComPortTestUnAvailable.hint();
  EXPECT_EQ(c.ComPortTest.text(), std::to_string(tab.expected_port));
  EXPECT_EQ(settings.ComPortNumber, tab.expected_port);
  EXPECT_EQ(serial::PortNumberOf(c.ComPortNumberBox.selected_text()),
            static_cast<std::uint32_t>(tab.expected_port));

  // The reopened port is the line to the expected terminal.
  sim::TerminalSimulator& expected = tab.expected_port == kPort ? *terminal : second;
  const std::size_t asked = expected.request_count();
  ASSERT_NO_FATAL_FAILURE(StartPolling());
  EXPECT_GT(expected.request_count(), asked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TabSwitch,
    ::testing::Values(TabCase{"SamePort", false, false, false, test::TerminalLinkTest::kPort},
                      TabCase{"ChosenPort", false, false, true, test::TerminalLinkTest::kPort + 1},
                      // USB-only keeps the real serial ports of the machine out of the list.
                      TabCase{"VanishedPortGivesWayToTheFirstItem", true, true, false,
                              test::TerminalLinkTest::kPort + 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PollControlTest, HotPlugStormLeavesTheProgramResponsiveAndThePortOpen) {
  StartTerminal();
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  int changes = 0;
  host.set_device_change_handler([&] {
    ++changes;
    form->ports.HandleDeviceChange();
  });
  auto watcher = std::make_unique<serial::DeviceWatcher>(host);
  ASSERT_TRUE(watcher->watching_ports_directory());
  ASSERT_NO_FATAL_FAILURE(StartPolling());

  {
    ui::Button& poll_button = form->controls.RequestAddress;
    // The operator keeps pressing the poll button through the first part of the storm.
    test::PlugStorm storm(host, *terminal, 3ms, test::TerminalLinkTest::kPatience, [&](int cycle) {
      if (cycle % 4 == 0 && cycle < test::PlugStorm::kCycles - 10) host.post([&] { poll_button.click(); });
    });
    ASSERT_TRUE(RunUntil([&] { return storm.finished(); }));
    EXPECT_FALSE(storm.stalled());
  }
  EXPECT_GT(changes, 0);
  // The port stays present now and ends open. Handlers let the pending events run (as the
  // operator's toolkit does), so a press caught inside the last device change may still
  // leave polling on; either way the button tells the truth and works.
  ASSERT_TRUE(RunUntil([&] { return PortShownOpen() && !form->ports.DeviceChangeBusy; }));
  watcher.reset();
  host.process_events();
  EXPECT_TRUE(PortShownOpen());
  EXPECT_EQ(form->controls.RequestAddress.text(),
            form->poll.PollActive ? "Остановить опрос" : "Начать опрос");
  EXPECT_TRUE(form->controls.RequestAddress.enabled());
  if (form->poll.PollActive) form->controls.RequestAddress.click();
  EXPECT_FALSE(form->poll.PollActive);
  ASSERT_NO_FATAL_FAILURE(StartPolling());
}

// Why the port did not open, in the hint of its state label.
class PortHint : public PollControlTest {
 protected:
  void ExpectUnavailableWithHint(const std::string& hint) {
    EXPECT_EQ(form->controls.ComPortTestUnAvailable.text(), "НЕДОСТУПЕН!!!");
    EXPECT_EQ(form->controls.ComPortTestUnAvailable.hint(), hint);
  }
  // The timer's retry opens the port once the obstacle is gone, and the hint goes.
  void ExpectRetryOpens() {
    ASSERT_TRUE(RunUntil([&] { return PortShownOpen(); }));
    EXPECT_EQ(form->controls.ComPortTestUnAvailable.hint(), "");
  }
};

TEST_F(PortHint, NotPresent) {
  ASSERT_NO_FATAL_FAILURE(CreateForm());
  ExpectUnavailableWithHint("Порт COM150 отсутствует в системе");
  StartTerminal();
  ExpectRetryOpens();
}

TEST_F(PortHint, HeldByAnotherProgram) {
  StartTerminal();
  int holder = ::open(terminal->device().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  ASSERT_NO_FATAL_FAILURE(CreateForm());
  ExpectUnavailableWithHint("Порт COM150 занят другой программой");
  ::close(holder);
  ExpectRetryOpens();
}

// Runs a stretch of the test as an unprivileged user: root's file permission override goes
// with the effective uid and comes back with it.
class UnprivilegedStretch {
 public:
  static constexpr uid_t kNobody = 65534;
  UnprivilegedStretch() : entered_(::seteuid(kNobody) == 0) {}
  ~UnprivilegedStretch() {
    if (entered_) static_cast<void>(::seteuid(0));
  }
  UnprivilegedStretch(const UnprivilegedStretch&) = delete;
  UnprivilegedStretch& operator=(const UnprivilegedStretch&) = delete;
  bool entered() const { return entered_; }

 private:
  bool entered_;
};

TEST_F(PortHint, NoPermission) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  StartTerminal();
  namespace fs = std::filesystem;
  // Everything on the way is open to all; only the line itself is the owner's alone.
  const auto all_read = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec;
  for (fs::path dir = runtime_dir.ports_directory(); dir.string().size() >= runtime_dir.path().size();
       dir = dir.parent_path()) {
    fs::permissions(dir, all_read);
  }
  ASSERT_EQ(::chmod(terminal->device().c_str(), 0600), 0);
  {
    UnprivilegedStretch nobody;
    if (!nobody.entered()) GTEST_SKIP() << "no unprivileged uid available";
    ASSERT_NO_FATAL_FAILURE(CreateForm());
  }
  ExpectUnavailableWithHint(
      "Нет прав на порт COM150: добавьте пользователя в группу dialout и войдите в систему заново");
  ExpectRetryOpens();
}

}  // namespace

namespace {

// Steps that wait on timers (the port's pause after an open, the pause before a request)
// may find the state changed when they fire; then they do nothing.
enum class Interruption { SettingsTab, DeviceChange, PollButtonAgain };

struct InterruptionCase {
  const char* name;
  Interruption what;
  bool port_open_after;
  bool polling_after;
};

void PrintTo(const InterruptionCase& c, std::ostream* out) { *out << c.name; }

class PollStartInterrupted : public PollControlTest,
                             public ::testing::WithParamInterface<InterruptionCase> {};

TEST_P(PollStartInterrupted, DuringTheReopenPauseTheNewerStepWins) {
  StartTerminal();
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  host.set_device_change_handler([&] { form->ports.HandleDeviceChange(); });
  auto& c = form->controls;
  const std::size_t asked = terminal->request_count();

  c.RequestAddress.click();
  ASSERT_TRUE(form->ports.Reopening()) << "the poll start waits for the port's pause";
  ASSERT_FALSE(form->poll.PollActive);
  switch (GetParam().what) {
    case Interruption::SettingsTab: c.MainTab.user_select(1); break;
    case Interruption::DeviceChange: host.notify_device_change(); break;
    case Interruption::PollButtonAgain: c.RequestAddress.click(); break;
  }
  ASSERT_TRUE(RunUntil([&] { return !form->ports.Reopening() && !form->ports.DeviceChangeBusy; }));
  // Long enough for any stale step (pause, request) to have fired several times over.
  host.run_for(ui::timing::scaled_ms(1000));

  EXPECT_EQ(form->poll.PollActive, GetParam().polling_after);
  EXPECT_EQ(form->ports.port() != nullptr && form->ports.port()->GetConnected(),
            GetParam().port_open_after)
      << c.ComPortTestUnAvailable.text() << " " << c.ComPortTestUnAvailable.hint();
  EXPECT_EQ(c.RequestAddress.text(), GetParam().polling_after ? "Остановить опрос" : "Начать опрос");
  if (GetParam().polling_after) {
    ASSERT_TRUE(RunUntil([&] { return TerminalShown(); }));
  } else {
    EXPECT_EQ(terminal->request_count(), asked) << "nothing went out after the start was superseded";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PollStartInterrupted,
    ::testing::Values(InterruptionCase{"SettingsTab", Interruption::SettingsTab, false, false},
                      InterruptionCase{"DeviceChange", Interruption::DeviceChange, true, false},
                      // The second press is a start again: the first one's steps are dropped.
                      InterruptionCase{"PollButtonAgain", Interruption::PollButtonAgain, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PollControlTest, ARequestWaitingForItsPauseIsDroppedWhenPollingStops) {
  StartTerminal();
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  ASSERT_NO_FATAL_FAILURE(StartPolling());
  auto& c = form->controls;
  ASSERT_TRUE(RunUntil([&] { return form->poll_cycle.RequestPending(); }));
  const std::size_t asked = terminal->request_count();
  c.RequestAddress.click();
  EXPECT_FALSE(form->poll.PollActive);
  host.run_for(ui::timing::scaled_ms(1000));
  EXPECT_EQ(terminal->request_count(), asked);
  EXPECT_FALSE(form->poll_cycle.RequestPending());
}

TEST_F(PollControlTest, RestartedInsideThePauseOneRequestIsOutAtATime) {
  // At full time the reply time-out (2 s) stays far from any stall of a loaded machine.
  ui::timing::set_speedup(1);
  StartTerminal();
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  ASSERT_NO_FATAL_FAILURE(StartPolling());
  auto& c = form->controls;
  ASSERT_TRUE(RunUntil([&] { return form->poll_cycle.RequestPending(); }));
  c.RequestAddress.click();  // stop, with a request waiting for its pause
  c.RequestAddress.click();  // start again at once
  ASSERT_TRUE(RunUntil([&] { return form->poll.PollActive; }));
  const std::size_t asked = terminal->request_count();
  bool link_lost = false;
  ASSERT_TRUE(RunUntil([&] {
    link_lost = link_lost || form->poll.LinkLost;
    return form->poll.RequestCount >= 8;
  }));
  ASSERT_FALSE(link_lost) << "a time-out repeats requests on its own";
  // Each reply brings the next request: an old chain left running would double them.
  EXPECT_LE(terminal->request_count() - asked, form->poll.RequestCount + 1);
}

}  // namespace
