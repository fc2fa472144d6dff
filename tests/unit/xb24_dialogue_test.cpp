// The XB24 driver's dialogues on the worker over a fake line: the exact lines sent and
// the order, each after the previous reply has begun, and the judging of the replies.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "WorkerRig.h"
#include "modules/xb24/Xb24Driver.h"

namespace {

using namespace modules::xb24;
using support::WorkerRig;

// The lines written once the escape has been answered.
std::vector<std::string> DialogueLines(const WorkerRig& rig) {
  const auto writes = rig.line.writes();
  const auto escape = std::find(writes.begin(), writes.end(), "+++");
  if (escape == writes.end()) return {};
  return {escape + 1, writes.end()};
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line;
  return text;
}

struct Xb24Rig {
  Xb24Rig() { rig.table.SetDriver(wifi::kXB24, &driver); }

  bool Run(int operation) {
    rig.Begin(operation);
    return rig.RunUntilFinished();
  }

  WorkerRig rig;
  Xb24Driver driver;
};

TEST(Xb24Dialogue, ReadSendsEveryCommandThenLeavesAndParsesTheReplies) {
  Xb24Rig x;
  std::ifstream in(std::string(ZELPO_TEST_DATA) + "/xb24/read_replies.txt", std::ios::binary);
  std::vector<std::string> replies;
  for (std::string line; std::getline(in, line);) replies.push_back(line + "\r");
  ASSERT_EQ(replies.size(), kReadCommands.size() + 2);

  std::map<std::string, std::string> module{{"+++", replies.front()}, {"ATCN\r", replies.back()}};
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < kReadCommands.size(); ++i) {
    const std::string line = std::string(kReadCommands[i].line) + "\r";
    module[line] = replies[i + 1];
    expected.push_back(line);
  }
  expected.push_back("ATCN\r");
  x.rig.AnswerWith(module);

  ASSERT_TRUE(x.Run(wifi::kRead));
  EXPECT_EQ(x.rig.engine.OperationSucceeded.load(), 1);
  EXPECT_EQ(DialogueLines(x.rig), expected);
  EXPECT_EQ(support::ExchangeText(*x.rig.worker), Joined(expected));
  EXPECT_EQ(x.driver.ReadValues[kSlotMac], "00-13-A2-40-A1-B2");
  EXPECT_EQ(x.driver.ReadValues[kSlotSsid], "zelpo-k");
  EXPECT_EQ(x.driver.ReadValuesUpper[kSlotSsid], "ZELPO-K");
}

TEST(Xb24Dialogue, SilentModuleStopsTheReadAtTheFirstCommand) {
  Xb24Rig x;
  x.rig.AnswerWith({{"+++", "OK\r"}});
  ASSERT_TRUE(x.Run(wifi::kRead));
  EXPECT_EQ(x.rig.engine.OperationSucceeded.load(), 0);
  EXPECT_EQ(x.rig.worker->ReadSendOk.load(), 0);
  // The first line waits for nothing; the second waits for the first one's reply until
  // the collection time is over. What follows is the engine's abort rule.
  const auto lines = DialogueLines(x.rig);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "ATCH\r");
  EXPECT_LT(lines.size(), 3u);
  // Every line is still recorded for the exchange log.
  EXPECT_EQ(support::ExchangeText(*x.rig.worker).size(), Joined({"ATCH\r"}).size() * 24);
}

TEST(Xb24Dialogue, WriteSendsTheValuesLastSlotFirstThenSavesAndApplies) {
  Xb24Rig x;
  x.driver.WriteValues[kWriteServerTimeout] = "32";
  x.driver.WriteValues[kWriteAccessPoint] = "1";
  x.driver.WriteValues[kWritePassPhrase] = "pass word";
  x.driver.WriteValues[kWriteNetworkType] = "2";
  x.driver.WriteValues[kWriteSsid] = "net";
  const std::vector<std::string> expected{"ATTS 32\r", "ATCE 1\r", "ATPK pass word\r", "ATAH 2\r",
                                          "ATID net\r", "ATWR\r",  "ATAC\r",           "ATWR\r",
                                          "ATAC\r",     "ATCN\r"};
  std::map<std::string, std::string> module{{"+++", "OK\r"}};
  for (const auto& line : expected) module[line] = "OK\r";
  module["ATCE 1\r"] = "ERROR\r";  // no access-point mode: tolerated, but kept
  x.rig.AnswerWith(module);
  // A wait aborted in an earlier operation does not fail this one.
  x.rig.worker->AbortWait.store(1);

  ASSERT_TRUE(x.Run(wifi::kWrite));
  EXPECT_EQ(DialogueLines(x.rig), expected);
  EXPECT_EQ(x.rig.worker->WriteSendOk.load(), 1);
  EXPECT_EQ(x.rig.engine.OperationSucceeded.load(), 1);
  EXPECT_EQ(x.driver.WriteReplies[kWriteAccessPoint], "ERROR");
  EXPECT_EQ(x.driver.WriteReplies[kWriteSsid], "OK");
}

TEST(Xb24Dialogue, ResetRestoresSavesAppliesAndLeaves) {
  for (const bool refused : {false, true}) {
    Xb24Rig x;
    const std::vector<std::string> expected{"ATRE\r", "ATWR\r", "ATAC\r", "ATWR\r", "ATAC\r", "ATCN\r"};
    std::map<std::string, std::string> module{{"+++", "OK\r"}};
    for (const auto& line : expected) module[line] = "OK\r";
    if (refused) module["ATRE\r"] = "ERROR\r";
    x.rig.AnswerWith(module);

    ASSERT_TRUE(x.Run(wifi::kReset));
    EXPECT_EQ(DialogueLines(x.rig), expected);
    EXPECT_EQ(x.rig.engine.OperationSucceeded.load() != 0, !refused);
  }
}

}  // namespace
