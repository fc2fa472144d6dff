// The SPWF dialogues on the worker: the lines each generation sends for a read, a write
// and a reset, with their reply waits, against a module that answers each line.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <mutex>
#include <tuple>
#include <string>
#include <vector>

#include "modules/spwf/SpwfDriver.h"
#include "support/WorkerRig.h"

namespace {

using modules::spwf::kReadTable;
using modules::spwf::kWriteCount;
using modules::spwf::kWriteTable;
using modules::spwf::SpwfDriver;
using modules::spwf::WriteValue;

struct Dialect {
  bool spwf04;
  std::string ok;
  std::string (*variable)(const std::string& name, const std::string& value);
};

const Dialect kSpwf01{false, "\r\nOK\r\n", [](const std::string& n, const std::string& v) {
                        return "#  " + n + " = " + v + "\r\n";
                      }};
const Dialect kSpwf04{true, "AT-S.OK\r\n", [](const std::string& n, const std::string& v) {
                        return "AT-S.Var:" + n + "=" + v + "\r\n";
                      }};

const std::string kMacQuery = "AT+S.GCFG=nv_wifi_macaddr\r\n";

std::vector<std::string> ReadLines() {
  std::vector<std::string> lines;
  for (const auto& command : kReadTable) {
    lines.push_back(std::string(command.prefix) + std::string(command.variable) + "\r\n");
  }
  return lines;
}

// The module's answer to every line the dialogues send.
std::map<std::string, std::string> Answers(const Dialect& d) {
  std::map<std::string, std::string> answers;
  answers["AT+S.GCFG=nv_wifi_macaddr\r\nat+s."] = d.variable("nv_wifi_macaddr", "00:80:E1:01:02:03") + d.ok;
  answers["AT\r\n"] = d.ok;
  for (const auto& command : kReadTable) {
    const std::string name(command.variable);
    answers[std::string(command.prefix) + name + "\r\n"] =
        (name.empty() ? "  Network:Net\r\n" : d.variable(name, name + "-value")) + d.ok;
  }
  for (const std::string line : {"AT&W\r\n", "AT+S.WCFG\r\n", "AT+S.WIFI=0\r\n", "AT&F\r\n",
                                 "AT+S.FCFG\r\n"}) {
    answers[line] = d.ok;
  }
  answers["AT+S.WIFI=1\r\n"] = "AT-S.ERROR:17:Radio already on\r\n";
  answers["AT+CFUN=1\r\n"] = answers["AT+CFUN=0\r\n"] = answers["AT+S.RESET\r\n"] =
      "+WIND:2:Reset\r\n";
  return answers;
}

// The module on the fake line. It answers a line during the pause that follows its
// sending, or once the worker waits, as a real module does: the worker marks a reply as
// awaited only after writing the line, so an answer faster than that would be a race no
// real module runs.
class AnsweringModule {
 public:
  AnsweringModule(support::WorkerRig& rig, std::map<std::string, std::string> answers)
      : rig_(rig), answers_(std::move(answers)) {
    rig_.line.set_responder([this](const std::string& written) {
      const auto it = answers_.find(written);
      if (it == answers_.end() || it->second.empty()) return;
      std::scoped_lock lock(mutex_);
      queued_ += it->second;
    });
    rig_.worker->SetSleepFunction([this](std::chrono::milliseconds nominal) {
      DeliverWithinThePause();
      if (nominal.count() == 0) {
        std::this_thread::yield();
      } else {
        std::this_thread::sleep_for(ui::timing::scaled(nominal));
      }
    });
  }
  ~AnsweringModule() { rig_.line.set_responder(nullptr); }

  // Runs the operation to its end, answering whenever the worker waits.
  bool RunUntilFinished() {
    return rig_.RunUntil(
        [this] {
          if (AnswerQueued()) return false;
          return rig_.engine.WorkerState.load() == 25;
        },
        1000);
  }

 private:
  // A real module's answer is in long before a pause of the dialogue ends (the pause
  // before the first line is there for the answer to the detection's last probe). The
  // test thread may run late on a loaded machine, so the worker's pause waits until the
  // answers it has are delivered.
  void DeliverWithinThePause() {
    auto delivered = std::make_shared<std::atomic<bool>>(false);
    if (!AnswerQueued(delivered) || std::this_thread::get_id() == ui_thread_) return;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!delivered->load() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }

  // Hands what the module says to the UI thread, whose packet router delivers it one byte
  // per packet while the operation owns the line.
  bool AnswerQueued(std::shared_ptr<std::atomic<bool>> delivered = nullptr) {
    std::string bytes;
    {
      std::scoped_lock lock(mutex_);
      bytes.swap(queued_);
    }
    if (bytes.empty()) return false;
    rig_.host.post([this, bytes, delivered] {
      for (const char byte : bytes) {
        const int state = rig_.engine.WorkerState.load();
        if (state == 0 || state == 16 || state == 25) continue;
        rig_.worker->AppendReceivedBytes(std::string_view(&byte, 1));
      }
      if (delivered) delivered->store(true);
    });
    return true;
  }

  const std::thread::id ui_thread_ = std::this_thread::get_id();
  support::WorkerRig& rig_;
  const std::map<std::string, std::string> answers_;
  std::mutex mutex_;
  std::string queued_;
};

class SpwfDialogue : public ::testing::TestWithParam<Dialect> {
 protected:
  void SetUp() override { rig.table.SetDriver(wifi::kSPWF, &driver); }

  // Runs an operation to its end; the lines sent after detection.
  std::vector<std::string> Run(int operation, std::map<std::string, std::string> answers) {
    AnsweringModule module(rig, std::move(answers));
    rig.Begin(operation);
    EXPECT_TRUE(module.RunUntilFinished());
    EXPECT_EQ(rig.engine.ModuleType.load(), wifi::kSPWF);
    EXPECT_EQ(rig.engine.Spwf04Flag.load() != 0, GetParam().spwf04);
    const auto writes = rig.line.writes();
    const auto acknowledged = std::find(writes.begin(), writes.end(), "AT\r\n");
    if (acknowledged == writes.end()) {
      ADD_FAILURE() << "no module detected";
      return writes;
    }
    return {acknowledged + 1, writes.end()};
  }

  void FillWriteValues() {
    const std::vector<std::string> values = {"Net", "1", "pass,word", "1", "2", "2",
                                             "0", "192.168.0.50", "255.255.255.0",
                                             "192.168.0.1", "6"};
    for (std::size_t i = 0; i < kWriteCount; ++i) driver.SetWriteValue(i, {values[i], true});
  }

  std::vector<std::string> WriteLines() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < kWriteCount; ++i) {
      const auto& value = driver.WriteValues()[i];
      if (value.enabled) lines.push_back(modules::spwf::WriteLine(kWriteTable[i], value.value));
    }
    return lines;
  }

  support::WorkerRig rig;
  SpwfDriver driver;
};

TEST_P(SpwfDialogue, ReadSendsTheOpeningThenTheTableAndParses) {
  const Dialect& d = GetParam();
  const auto sent = Run(wifi::kRead, Answers(d));

  std::vector<std::string> expected;
  if (d.spwf04) {
    expected = {"AT+S.WIFI=1\r\n"};
  } else {
    expected = {kMacQuery, "at+s."};
  }
  const auto table = ReadLines();
  expected.insert(expected.end(), table.begin(), table.end());
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(support::ExchangeText(*rig.worker),
            (d.spwf04 ? "\r\nAT+S.WIFI=1\r\n" : kMacQuery + "at+s.\r\n") + [&] {
              std::string all;
              for (const auto& line : table) all += line;
              return all;
            }());

  // The first table line waited for the opening's reply, and got it: the escape left no
  // reply awaited, so nothing was aborted.
  EXPECT_EQ(rig.worker->ReadSendOk.load(), 1);
  EXPECT_EQ(rig.worker->DialogueComplete.load(), 1);
  EXPECT_EQ(rig.engine.OperationSucceeded.load(), 1);
  EXPECT_EQ(driver.ReadValuesStore()[9], "wifi_mode-value");
  EXPECT_EQ(driver.ReadValuesStore()[12], "Net");
}

TEST_P(SpwfDialogue, WriteSendsEveryEnabledEntryThenSavesAndRestarts) {
  const Dialect& d = GetParam();
  FillWriteValues();
  driver.SetWriteValue(modules::spwf::kWriteChannel, {"", false});
  auto answers = Answers(d);
  for (const auto& line : WriteLines()) answers[line] = d.ok;
  const auto sent = Run(wifi::kWrite, answers);

  std::vector<std::string> expected =
      d.spwf04 ? std::vector<std::string>{"AT+S.WIFI=0\r\n"}
               : std::vector<std::string>{kMacQuery, "at+s."};
  const auto lines = WriteLines();
  EXPECT_EQ(lines.size(), kWriteCount - 1);
  expected.insert(expected.end(), lines.begin(), lines.end());
  if (d.spwf04) {
    expected.insert(expected.end(), {"AT+S.WCFG\r\n", "AT+S.WIFI=1\r\n", "AT+S.RESET\r\n"});
  } else {
    expected.insert(expected.end(), {"AT&W\r\n", "AT+CFUN=1\r\n"});
  }
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(rig.worker->WriteSendOk.load(), 1);
  EXPECT_EQ(rig.engine.OperationSucceeded.load(), 1);
}

TEST_P(SpwfDialogue, ResetRestoresFactoryValuesAndRestarts) {
  const Dialect& d = GetParam();
  const auto sent = Run(wifi::kReset, Answers(d));
  const std::vector<std::string> expected =
      d.spwf04 ? std::vector<std::string>{"AT+S.FCFG\r\n", "AT+S.WCFG\r\n", "AT+S.RESET\r\n"}
               : std::vector<std::string>{kMacQuery, "at+s.", "AT&F\r\n", "AT+CFUN=0\r\n"};
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(rig.engine.OperationSucceeded.load(), 1);
}

// A module that refuses a line, or falls silent, leaves the next line's wait to the end
// of the collection time: the write is abandoned there and fails.
TEST(SpwfWrite, RefusedOrUnansweredLineAbandonsTheWrite) {
  const std::vector<std::tuple<Dialect, std::size_t, std::string, bool>> cases = {
      // dialect, entry answered badly, its answer, whether the next entry is still sent
      {kSpwf01, 2, "\r\nERROR: Invalid argument\r\n", false},
      {kSpwf01, 4, "", false},
      {kSpwf04, 4, "", false},
      // An SPWF04 refusal ends the wait: the write goes on and fails at judging.
      {kSpwf04, 2, "AT-S.ERROR:2:Invalid parameter\r\n", true},
  };
  for (const auto& [d, entry, answer, goes_on] : cases) {
    SCOPED_TRACE(std::string(d.spwf04 ? "SPWF04" : "SPWF01") + " entry " +
                 std::to_string(entry) + (answer.empty() ? " silent" : " refused"));
    support::WorkerRig rig;
    SpwfDriver driver;
    rig.table.SetDriver(wifi::kSPWF, &driver);
    const std::vector<std::string> values = {"Net", "1", "pw", "1", "2", "2", "0",
                                             "192.168.0.50", "255.255.255.0", "192.168.0.1", "6"};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < kWriteCount; ++i) {
      driver.SetWriteValue(i, {values[i], true});
      lines.push_back(modules::spwf::WriteLine(kWriteTable[i], values[i]));
    }
    auto answers = Answers(d);
    for (std::size_t i = 0; i < kWriteCount; ++i) answers[lines[i]] = i == entry ? answer : d.ok;
    AnsweringModule module(rig, answers);
    rig.Begin(wifi::kWrite);
    ASSERT_TRUE(module.RunUntilFinished());

    const auto writes = rig.line.writes();
    EXPECT_NE(std::find(writes.begin(), writes.end(), lines[entry]), writes.end());
    EXPECT_EQ(std::find(writes.begin(), writes.end(), lines[entry + 1]) != writes.end(), goes_on);
    EXPECT_EQ(rig.worker->WriteSendOk.load() != 0, goes_on);
    EXPECT_EQ(rig.engine.OperationSucceeded.load(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Generations, SpwfDialogue, ::testing::Values(kSpwf01, kSpwf04),
                         [](const auto& info) {
                           return std::string(info.param.spwf04 ? "Spwf04" : "Spwf01");
                         });

}  // namespace
