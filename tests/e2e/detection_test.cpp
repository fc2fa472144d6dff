// Module detection end to end: the main window model reads through a real pseudo-terminal
// from a simulated module of each family, directly or through a simulated terminal's
// pass-through. What is checked here is the way to the family's own dialogue.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "monitor/SerialMonitor.h"
#include "serial/DeviceWatcher.h"
#include "sim/modules/ModuleFactory.h"
#include "support/WindowFixture.h"
#include "ui/Timing.h"
#include "wifi/WorkerStates.h"

namespace {

using namespace std::chrono_literals;
using Clock = sim::ModuleEmulator::Clock;

constexpr auto kPatience = 30s;  // a bound for hung tests, never reached when all is well
// The families answering "+++" have 0.2 s nominal between the module's answer (after its
// 1 s guard time) and the reply test (after 1.2 s); they run slower to keep that margin.
constexpr int kFastSpeedup = 10;
constexpr int kEscapeSpeedup = 4;

// Speaks "OK" CR once, when the test asks it to; silent otherwise.
class SpeakOnRequest : public sim::ModuleEmulator {
 public:
  std::string Receive(std::string_view, Clock::time_point) override { return {}; }
  std::string Poll(Clock::time_point) override {
    if (!armed_.load() || spoken_.exchange(true)) return {};
    return "OK\r";
  }
  // Looks at the request often while it has not spoken.
  Clock::time_point NextDue() const override {
    return spoken_.load() ? Clock::time_point::max() : Clock::now() + 2ms;
  }
  void Speak() { armed_.store(true); }

 private:
  std::atomic<bool> armed_{false};
  std::atomic<bool> spoken_{false};
};

// The serial monitor's lines with neighbours of one direction joined: one entry per line
// sent and one per reply, however the reply was cut into lines and packets.
std::vector<ui::TextLog::Entry> Transcript(const monitor::SerialMonitor& monitor) {
  std::vector<ui::TextLog::Entry> joined;
  for (const auto& line : monitor.Lines()) {
    const ui::Colour colour =
        line.direction == monitor::Direction::Sent ? monitor::kSentColour : monitor::kReceivedColour;
    if (!joined.empty() && joined.back().colour == colour) {
      joined.back().text += line.bytes;
    } else {
      joined.push_back({line.bytes, colour});
    }
  }
  return joined;
}

class DetectionTest : public test::WindowTest {
 protected:
  DetectionTest() : WindowTest({kFastSpeedup, kPatience, 19200, 3, 151}) {}

  void Start(std::unique_ptr<sim::ModuleEmulator> module, bool direct, int speedup) {
    ui::timing::set_speedup(speedup);
    StartSimulator(std::move(module), TerminalConfigFor(direct));
    ASSERT_NO_FATAL_FAILURE(ShowWindow());
  }

  // Presses "Прочитать": directly at once, through the terminal once polling has
  // reached it.
  void PressRead(bool direct) {
    auto& c = form->controls;
    if (!direct) {
      ASSERT_NO_FATAL_FAILURE(StartPolling());
    }
    ASSERT_TRUE(c.ReadButton.enabled());
    c.ReadButton.click();
    ASSERT_EQ(form->engine.CurrentOperation.load(), wifi::kRead);
  }

  // What the operation showed once detection was over, and the largest rise of the budget
  // while it ran (what the worker added on finding a module, less the tick or two that
  // may fall between two looks).
  struct Observed {
    std::string module_name;
    ui::Colour module_colour = 0;
    std::string page;
    int budget_rise = 0;
  };

  // Runs the operation to its end. Detection ends in StartOperation, after the module's
  // name and page are shown, so the first look at a run state sees both.
  Observed RunOperationToEnd() {
    auto& engine = form->engine;
    const auto& c = form->controls;
    Observed seen;
    EXPECT_TRUE(RunUntil([&] { return engine.ProgressTicks.load() != 0; })) << "never admitted";
    int previous = engine.ProgressTicks.load();
    bool detected = false;
    EXPECT_TRUE(RunUntil([&] {
      const int now = engine.ProgressTicks.load();
      seen.budget_rise = std::max(seen.budget_rise, now - previous);
      previous = now;
      const int state = engine.WorkerState.load();
      if (!detected && state >= wifi::kRunRead && state <= wifi::kFinished) {
        detected = true;
        seen.module_name = c.WiFiModuleType.text();
        seen.module_colour = c.WiFiModuleType.colour();
        seen.page = c.WIFI_ModulesTab.active_name();
      }
      return now == 0 && engine.CurrentOperation.load() == 0;
    })) << "never finished";
    EXPECT_TRUE(detected);
    return seen;
  }

  std::uint32_t ReplyCount() {
    std::scoped_lock lock(form->engine.replies.ExchangeLock);
    return form->engine.replies.ReplyCount;
  }

  // Another page than `page` in front, so that bringing `page` forward shows.
  void ShowAnotherPageThan(const std::string& page) {
    auto& tab = form->controls.WIFI_ModulesTab;
    tab.select(page == "NINA-W" ? "ESP8266" : "NINA-W");
    ASSERT_NE(tab.active_name(), page);
  }

};

struct Family {
  const char* module;
  const char* name;  // shown in WiFiModuleType and the exchange log's headings
  const char* page;
  int type;    // ModuleType
  int budget;  // ticks added to a read when it is found
  int speedup;
};

const Family kFamilies[] = {
    {"xb24", "XB24", "XB24", wifi::kXB24, 30, kEscapeSpeedup},
    {"esp8266", "ESP8266", "ESP8266", wifi::kESP8266, 50, kFastSpeedup},
    {"spwf01", "SPWF01", "SPWF0X", wifi::kSPWF, 50, kFastSpeedup},
    {"spwf04", "SPWF04", "SPWF0X", wifi::kSPWF, 50, kFastSpeedup},
    {"nina-w", "NINA-W", "NINA-W", wifi::kNINA_W, 50, kEscapeSpeedup},
    {"bw16", "BW16 Ai-Thinker", "BW16 Ai-Thinker", wifi::kBW16, 50, kFastSpeedup},
};

class FamilyDetectionTest : public DetectionTest,
                            public ::testing::WithParamInterface<std::tuple<Family, bool>> {};

TEST_P(FamilyDetectionTest, IsFoundNamedAndShownWithItsPage) {
  const auto& [family, direct] = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(sim::MakeModule(family.module, direct), direct, family.speedup));
  ASSERT_NO_FATAL_FAILURE(ShowAnotherPageThan(family.page));
  ASSERT_NO_FATAL_FAILURE(PressRead(direct));
  const Observed seen = RunOperationToEnd();

  const auto& c = form->controls;
  EXPECT_EQ(seen.module_name, family.name);
  EXPECT_EQ(seen.module_colour, ui::colour::White);
  EXPECT_EQ(seen.page, family.page);
  EXPECT_EQ(form->engine.ModuleType.load(), family.type);
  // Whatever the family's dialogue made of the read, its page stays in front and the
  // controls come back.
  EXPECT_EQ(c.WIFI_ModulesTab.active_name(), family.page);
  EXPECT_TRUE(c.ReadButton.enabled());
  if (!direct) {
    EXPECT_EQ(terminal->pass_throughs(), 1);
  }

  form->controls.WIFI_Modules_ConfigVariablesView.click();
  const auto& from = form->exchange_log.WIFI_ModulesFromMemo.lines();
  const auto& to = form->exchange_log.WIFI_ModulesToMemo.lines();
  ASSERT_GE(from.size(), 2u);
  ASSERT_GE(to.size(), 2u);
  EXPECT_EQ(from[0], std::string("Пришло от модуля Wi-Fi: ") + family.name);
  EXPECT_EQ(to[0], std::string("Отправлено на модуль Wi-Fi: ") + family.name);
  EXPECT_EQ(from[1], std::string(31, '-'));
  EXPECT_EQ(to[1], std::string(31, '-'));
}

INSTANTIATE_TEST_SUITE_P(
    Families, FamilyDetectionTest,
    ::testing::Combine(::testing::ValuesIn(kFamilies), ::testing::Bool()),
    [](const auto& info) {
      std::string name = std::get<0>(info.param).module;
      std::erase(name, '-');
      return name + (std::get<1>(info.param) ? "Direct" : "ThroughTerminal");
    });

// A found module's read gets its run budget even before the family has a driver: 3 s
// more for an XB24, 5 s for the others.
class FoundModuleBudgetTest : public DetectionTest, public ::testing::WithParamInterface<Family> {};

TEST_P(FoundModuleBudgetTest, ReadOfAFoundModuleGetsItsRunBudget) {
  const Family& family = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(sim::MakeModule(family.module, true), true, family.speedup));
  ASSERT_NO_FATAL_FAILURE(PressRead(true));
  const Observed seen = RunOperationToEnd();
  ASSERT_EQ(seen.module_name, family.name);
  // The rise tells 30 from 50 whatever the speed: at most a tick or two is lost to it.
  EXPECT_LE(seen.budget_rise, family.budget);
  EXPECT_GT(seen.budget_rise, family.budget - 5);
}

INSTANTIATE_TEST_SUITE_P(Families, FoundModuleBudgetTest,
                         ::testing::Values(kFamilies[0], kFamilies[1]),
                         [](const auto& info) { return std::string(info.param.module); });

TEST_F(DetectionTest, NothingConnectedIsNotFoundAndTheReadFailsAfterItsBudget) {
  ASSERT_NO_FATAL_FAILURE(Start(sim::MakeModule("silent", true), true, kFastSpeedup));
  ASSERT_NO_FATAL_FAILURE(ShowAnotherPageThan("XB24"));
  ASSERT_NO_FATAL_FAILURE(PressRead(true));
  const Observed seen = RunOperationToEnd();

  const auto& c = form->controls;
  EXPECT_EQ(seen.module_name, "Не найден");
  EXPECT_EQ(seen.module_colour, ui::colour::Red);
  EXPECT_EQ(seen.page, "XB24");
  EXPECT_EQ(seen.budget_rise, 0) << "no module found, no budget added";
  EXPECT_EQ(c.WiFiMessage.text(), kReadError);
  EXPECT_EQ(form->engine.ModuleType.load(), wifi::kNoModule);
  EXPECT_TRUE(c.ReadButton.enabled());
  // The result keeps telling the operator that no module answered.
  EXPECT_EQ(c.WiFiModuleType.text(), "Не найден");
  EXPECT_EQ(c.WiFiModuleType.colour(), ui::colour::Red);
}

TEST_F(DetectionTest, NoiseForEveryProbeEndsTheReadWithoutACrash) {
  ASSERT_NO_FATAL_FAILURE(Start(sim::MakeModule("garbage", true), true, kFastSpeedup));
  ASSERT_NO_FATAL_FAILURE(PressRead(true));
  RunOperationToEnd();

  const auto& c = form->controls;
  EXPECT_EQ(c.WiFiMessage.text(), kReadError);
  EXPECT_TRUE(c.ReadButton.enabled());
  // The noise did reach the program.
  bool received = false;
  for (const auto& entry : form->monitor.COMM_PortMonitorRichEdit.entries()) {
    received = received || entry.colour == monitor::kReceivedColour;
  }
  EXPECT_TRUE(received);
}

TEST_F(DetectionTest, BytesDuringTheGuardTimeBeforeTheEscapeAreDropped) {
  auto module = std::make_unique<SpeakOnRequest>();
  SpeakOnRequest& speaker = *module;
  ASSERT_NO_FATAL_FAILURE(Start(std::move(module), true, kEscapeSpeedup));
  ASSERT_NO_FATAL_FAILURE(PressRead(true));
  auto& engine = form->engine;
  ASSERT_TRUE(RunUntil([&] { return engine.WorkerState.load() == 16; }));

  // Every packet beeps, kept or not: three beeps are the three bytes of "OK" CR.
  const int beeps = host.beeps();
  speaker.Speak();
  ASSERT_TRUE(RunUntil([&] { return host.beeps() >= beeps + 3 || engine.WorkerState.load() != 16; }));
  ASSERT_EQ(engine.WorkerState.load(), 16) << "the bytes came too late to test the guard time";
  ASSERT_GE(host.beeps(), beeps + 3);
  EXPECT_EQ(ReplyCount(), 0u);

  // Kept, "OK" CR would have made the module an XB24.
  EXPECT_EQ(RunOperationToEnd().module_name, "Не найден");
  EXPECT_EQ(engine.ModuleType.load(), wifi::kNoModule);
}

TEST_F(DetectionTest, MonitorShowsTheProbesInGreenAndTheRepliesInRed) {
  ASSERT_NO_FATAL_FAILURE(Start(sim::MakeModule("esp8266", true), true, kFastSpeedup));
  ASSERT_NO_FATAL_FAILURE(PressRead(true));
  ASSERT_EQ(RunOperationToEnd().module_name, "ESP8266");

  const std::vector<std::pair<std::string, ui::Colour>> expected{
      {"AT+BLEMAC?\r\n", monitor::kSentColour},
      {"AT+BLEMAC?\r\r\n\r\nERROR\r\n", monitor::kReceivedColour},
      {"ATE0\r\n", monitor::kSentColour},
      {"ATE0\r\r\n\r\nOK\r\n", monitor::kReceivedColour},
      {"AT+CWMODE_CUR?\r\n", monitor::kSentColour},
      {"+CWMODE_CUR:2\r\n\r\nOK\r\n", monitor::kReceivedColour},  // factory soft-AP mode
  };
  // Detection's part of the transcript; the family's own dialogue follows it.
  const auto transcript = Transcript(form->monitor);
  ASSERT_GE(transcript.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(transcript[i].text, expected[i].first) << "entry " << i;
    EXPECT_EQ(transcript[i].colour, expected[i].second) << "entry " << i;
  }
}

TEST_F(DetectionTest, UnplugDuringAnOperationAbandonsItAndTheProgramRecovers) {
  ASSERT_NO_FATAL_FAILURE(Start(sim::MakeModule("esp8266", true), true, kFastSpeedup));
  // Device changes are counted on their way to the window: a plug-in may raise more than
  // one, and a late one abandons whatever read it meets, as it should.
  int device_changes = 0;
  host.set_device_change_handler([&] {
    ++device_changes;
    form->ports.HandleDeviceChange();
  });
  serial::DeviceWatcher watcher(host);
  ASSERT_NO_FATAL_FAILURE(PressRead(true));
  auto& engine = form->engine;
  const auto& c = form->controls;
  ASSERT_TRUE(RunUntil([&] { return engine.ProgressTicks.load() != 0; }));

  terminal->Unplug();
  ASSERT_TRUE(RunUntil([&] { return c.ComPortTestUnAvailable.text() == "НЕДОСТУПЕН!!!"; }));
  // Abandoned through the poll reset: no budget, no operation, no result shown, and the
  // worker waits for nothing but the next operation.
  EXPECT_EQ(engine.ProgressTicks.load(), 0);
  EXPECT_EQ(engine.CurrentOperation.load(), wifi::kNoOperation);
  EXPECT_TRUE(RunUntil([&] { return form->worker().IsParked(); }));
  EXPECT_FALSE(c.ReadButton.enabled());

  terminal->Replug();
  std::string module_name;
  for (int attempt = 0; attempt < 3 && module_name.empty(); ++attempt) {
    ASSERT_TRUE(RunUntil([&] {
      return c.ComPortTestUnAvailable.text() == "открыт" && !form->ports.DeviceChangeBusy &&
             !form->ports.Reopening();
    }));
    const int changes_before = device_changes;
    ASSERT_NO_FATAL_FAILURE(PressRead(true));
    ASSERT_TRUE(RunUntil([&] { return engine.CurrentOperation.load() == wifi::kNoOperation; }));
    // A read abandoned shows no result; only a device change after the press may do that.
    if (c.WiFiMessage.text().empty()) {
      ASSERT_GT(device_changes, changes_before);
      continue;
    }
    module_name = c.WiFiModuleType.text();
    ASSERT_FALSE(module_name.empty()) << c.WiFiMessage.text();
  }
  EXPECT_EQ(module_name, "ESP8266");
}

}  // namespace
