// Module detection from the line's point of view: scripted module replies in, the
// detected family, the probe bytes on the line and what the operator is shown out.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/WorkerRig.h"
#include "wifi/Detection.h"

namespace {

using support::WorkerRig;
using namespace wifi::detection;

// Copies of the probe lines as strings, so the reply map can key on them and expected writes can
// be compared and joined.
const std::string kBw16(kBw16ProbeLine);
const std::string kEchoOff(kEchoOffProbeLine);
const std::string kCwmode(kEsp8266ProbeLine);
const std::string kSpwf(kSpwfProbeLine);
const std::string kAck(kSpwfAcknowledge);
const std::string kPlus(kEscapeLine);
const std::string kModel(kCommandModeProbeLine);

// One scripted conversation: replies keyed by the probe line they answer, the expected family and
// SPWF04 flag, the name, colour and page shown, and every line written.
struct DetectionCase {
  const char* name;
  std::map<std::string, std::string> replies;
  int module_type;
  bool spwf04;
  std::string shown_name;
  ui::Colour shown_colour;
  std::string page;
  std::vector<std::string> writes;
  // ReplyBuffer when the run hook starts (a found module only).
  std::string reply_at_run_start;
};

// Name colours: white for a found family, red when nothing is found.
const ui::Colour kWhite = ui::colour::White;
const ui::Colour kRed = ui::colour::Red;

// Probes go in a fixed order: the BW16 line, echo-off, CWMODE only when echo-off was confirmed
// without a +WIND, the SPWF line, "+++", then the model query. A BW16 answer of Busy or +BLEMAC
// ends detection at once. ESP8266 passes unless its CWMODE reply holds a whole ERROR; two bytes of
// it are not enough. An SPWF find also sends the acknowledge, and a mac key without blanks means
// SPWF04. A bare "OK\r" after "+++" means XB24, and the other answers shown mean NINA-W.
std::vector<DetectionCase> Cases() {
  const std::string esp_error = "\r\nERROR\r\n";
  return {
      {"BusyInAnyCaseIsBw16", {{kBw16, "\r\nBusy\r\n"}}, wifi::kBW16, false,
       "BW16 Ai-Thinker", kWhite, "BW16 Ai-Thinker", {kBw16}, ""},
      {"BleMacIsBw16", {{kBw16, "\r\n+BLEMAC:00:e0:4c:2a:11:f3\r\nOK\r\n"}}, wifi::kBW16,
       false, "BW16 Ai-Thinker", kWhite, "BW16 Ai-Thinker", {kBw16}, ""},
      {"LowerCaseOkPassesEsp8266Candidate",
       {{kBw16, esp_error}, {kEchoOff, "ok\r\n"}, {kCwmode, "+CWMODE_CUR:1\r\n\r\nOK\r\n"}},
       wifi::kESP8266, false, "ESP8266", kWhite, "ESP8266", {kBw16, kEchoOff, kCwmode}, ""},
      {"SilentConfirmationIsEsp8266",
       {{kBw16, esp_error}, {kEchoOff, "ATE0\r\r\n\r\nOK\r\n"}}, wifi::kESP8266, false,
       "ESP8266", kWhite, "ESP8266", {kBw16, kEchoOff, kCwmode}, ""},
      {"TwoByteConfirmationIsEsp8266",
       {{kBw16, esp_error}, {kEchoOff, "\r\nOK\r\n"}, {kCwmode, "ER"}}, wifi::kESP8266, false,
       "ESP8266", kWhite, "ESP8266", {kBw16, kEchoOff, kCwmode}, ""},
      {"ConfirmationErrorGoesOnToSpwf",
       {{kEchoOff, "\r\nOK\r\n"}, {kCwmode, esp_error},
        {kSpwf, "+WIND:59:Back to Command Mode\r\n"}},
       wifi::kSPWF, false, "SPWF01", kWhite, "SPWF0X", {kBw16, kEchoOff, kCwmode, kSpwf, kAck},
       ""},
      {"WindFailsEsp8266Candidate",
       {{kEchoOff, "\r\nOK\r\n+WIND:1:Poweron (150410-c2e37a3)\r\n"},
        {kSpwf, "#  nv_wifi_macaddr = 00:80:E1:B7:C9:0A\r\n\r\nOK\r\n"}},
       wifi::kSPWF, false, "SPWF01", kWhite, "SPWF0X", {kBw16, kEchoOff, kSpwf, kAck}, ""},
      {"MacKeyWithoutBlanksIsSpwf04",
       {{kBw16, "AT-S.ERROR:3:Command not found\r\n"},
        {kEchoOff, "AT-S.OK\r\n"},
        {kSpwf, "AT-S.Var:nv_wifi_macaddr=00:80:E1:FF:4B:5C\r\nAT-S.OK\r\n"}},
       wifi::kSPWF, true, "SPWF04", kWhite, "SPWF0X", {kBw16, kEchoOff, kSpwf, kAck}, ""},
      {"OkCrAtStartIsXb24", {{kPlus, "OK\r"}}, wifi::kXB24, false, "XB24", kWhite, "XB24",
       {kBw16, kEchoOff, kSpwf, kPlus}, "OK\r"},
      {"LeadingBlankIsNinaW", {{kPlus, " OK\r"}}, wifi::kNINA_W, false, "NINA-W", kWhite,
       "NINA-W", {kBw16, kEchoOff, kSpwf, kPlus}, " OK\r"},
      {"LowerCaseOkIsNinaW", {{kPlus, "ok\r"}}, wifi::kNINA_W, false, "NINA-W", kWhite,
       "NINA-W", {kBw16, kEchoOff, kSpwf, kPlus}, "OK\r"},
      {"FramedOkIsNinaW", {{kPlus, "\r\nOK\r\n"}}, wifi::kNINA_W, false, "NINA-W", kWhite,
       "NINA-W", {kBw16, kEchoOff, kSpwf, kPlus}, "\r\nOK\r\n"},
      {"UnsolicitedCodeIsNinaW", {{kPlus, "\r\n+UUWLD:0,0\r\n"}}, wifi::kNINA_W, false,
       "NINA-W", kWhite, "NINA-W", {kBw16, kEchoOff, kSpwf, kPlus}, "\r\n+UUWLD:0,0\r\n"},
      {"SilenceIsNotFound", {}, wifi::kNoModule, false, "Не найден", kRed, "XB24",
       {kBw16, kEchoOff, kSpwf, kPlus, kModel}, ""},
      // A NINA-W in command mode: "+++" is plain input there, the model query is not.
      {"ModelQueryFindsNinaWInCommandMode",
       {{kBw16, "AT+BLEMAC?\r\r\nERROR\r\n"}, {kEchoOff, "ATE0\r\r\nOK\r\n"},
        {kCwmode, "\r\nERROR\r\n"}, {kSpwf, "\r\nERROR\r\n"},
        {kModel, "\r\nERROR\r\n\r\n\"NINA-W102\"\r\n\r\nOK\r\n"}},
       wifi::kNINA_W, false, "NINA-W", kWhite, "NINA-W",
       {kBw16, kEchoOff, kCwmode, kSpwf, kPlus, kModel}, ""},
      {"ModelOfAnotherMakerIsNotFound", {{kModel, "\r\n\"ESP-12F\"\r\n\r\nOK\r\n"}},
       wifi::kNoModule, false, "Не найден", kRed, "XB24",
       {kBw16, kEchoOff, kSpwf, kPlus, kModel}, ""},
  };
}

class DetectionScript : public ::testing::TestWithParam<DetectionCase> {};

// Runs one read through the worker against the scripted line and checks the result, everything
// written, the single name shown and the single page switch. Progress ends at 150 for a found
// family, 130 for XB24, and 100 when nothing is found.
TEST_P(DetectionScript, FindsTheFamily) {
  const DetectionCase& c = GetParam();
  WorkerRig rig;
  rig.AnswerWith(c.replies);
  rig.Begin(wifi::kRead);
  ASSERT_TRUE(rig.RunUntilFinished());

  EXPECT_EQ(rig.engine.ModuleType.load(), c.module_type);
  EXPECT_EQ(rig.engine.Spwf04Flag.load() != 0, c.spwf04);
  EXPECT_EQ(rig.line.writes(), c.writes);
  ASSERT_EQ(rig.ui.names.size(), 1u);
  EXPECT_EQ(rig.ui.names[0].first, c.shown_name);
  EXPECT_EQ(rig.ui.names[0].second, c.shown_colour);
  EXPECT_EQ(rig.ui.pages, std::vector<std::string>{c.page});

  const bool found = c.module_type != wifi::kNoModule;
  EXPECT_EQ(rig.engine.OperationSucceeded.load() != 0, found);
  EXPECT_EQ(rig.worker->ModuleFound.load() != 0, found);
  if (found) {
    // The lower-case "ok\r" case expects "OK\r" here, so the hook sees the buffer in upper case;
    // the BW16, ESP8266 and SPWF finds start their hook with it empty.
    EXPECT_EQ(rig.driver(c.module_type).reply_at_run_start(), c.reply_at_run_start);
    EXPECT_EQ(rig.engine.ProgressTicks.load(), c.module_type == wifi::kXB24 ? 130 : 150);
  } else {
    EXPECT_EQ(rig.engine.ProgressTicks.load(), 100);
  }
}

INSTANTIATE_TEST_SUITE_P(Replies, DetectionScript, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// With nobody answering, detection runs through every probe. One escape is counted as attempted
// and sent. The calls record is cleared first, so anything in it must come from this run.
TEST(Detection, AnnouncesEveryStageAndSendsTheEscape) {
  WorkerRig rig;
  rig.calls.clear();
  rig.Begin(wifi::kRead);
  ASSERT_TRUE(rig.RunUntilFinished());
  // Each timed wait once, then the guard time after "+++"; judging shows nothing.
  EXPECT_EQ(rig.announced, (std::vector<int>{8, 2, 11, 14, 16, 18, 27}));
  EXPECT_EQ(rig.worker->EscapeAttempted.load(), 1);
  EXPECT_EQ(rig.worker->EscapeSent.load(), 1);
  // The pause before the escape beeps, and so does the page switch.
  EXPECT_EQ(rig.host.beeps(), 2);
  EXPECT_TRUE(rig.calls.calls().empty());  // no family's hook runs
}

// A failed write of "+++" counts as attempted but not sent. Reading is never switched on, and
// detection ends with no module and no success.
TEST(Detection, EscapeThatCannotBeWrittenIsReported) {
  WorkerRig rig;
  rig.line.set_fail_writes(true);
  rig.Begin(wifi::kRead);
  ASSERT_TRUE(rig.RunUntilFinished());
  EXPECT_EQ(rig.worker->EscapeAttempted.load(), 1);
  EXPECT_EQ(rig.worker->EscapeSent.load(), 0);
  EXPECT_EQ(rig.line.read_activations(), 0);
  EXPECT_EQ(rig.engine.ModuleType.load(), wifi::kNoModule);
  EXPECT_EQ(rig.engine.OperationSucceeded.load(), 0);
}

// The second run has no responder and so finds nothing; the family found by the first run must not
// carry over.
TEST(Detection, StartsFromScratchAndLogsTheProbes) {
  WorkerRig rig;
  rig.AnswerWith({{kBw16, "\r\n+BLEMAC:00:e0:4c:2a:11:f3\r\nOK\r\n"}});
  rig.Begin(wifi::kRead);
  ASSERT_TRUE(rig.RunUntilFinished());
  ASSERT_EQ(rig.engine.ModuleType.load(), wifi::kBW16);

  // The next operation forgets the family and clears the monitor before probing.
  rig.line.set_responder(nullptr);
  rig.Begin(wifi::kRead);
  ASSERT_TRUE(rig.RunUntilFinished());
  EXPECT_EQ(rig.engine.ModuleType.load(), wifi::kNoModule);
  rig.host.process_events();
  // Joining every Sent line must give exactly the second run's probes, so nothing from the first
  // run and no reply is left. The rich edit must have one entry per logged line.
  const auto log = rig.monitor.Lines();
  // Five writes, in probe order; a line of the monitor ends at each line end.
  std::string sent;
  for (const auto& line : log) {
    EXPECT_EQ(line.direction, monitor::Direction::Sent);
    sent += line.bytes;
  }
  EXPECT_EQ(sent, kBw16 + kEchoOff + kSpwf + kPlus + kModel);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front().bytes, kBw16);
  EXPECT_EQ(rig.monitor.COMM_PortMonitorRichEdit.entries().size(), log.size());
}

// IsBw16Reply takes the bytes and a count. A zero byte before "BUSY" hides it even within the
// count, while the same text without the zero is found.
TEST(Detection, ReplyTestsReadTheTextUpToItsFirstZero) {
  // "Contains" is a search of the zero-terminated buffer.
  const std::string hidden("ab\0BUSY...", 10);
  EXPECT_FALSE(IsBw16Reply(std::span(reinterpret_cast<const std::uint8_t*>(hidden.data()),
                                     hidden.size()),
                           10));
  const std::string seen = "ab BUSY..";
  EXPECT_TRUE(IsBw16Reply(std::span(reinterpret_cast<const std::uint8_t*>(seen.data()),
                                    seen.size()),
                          9));
}

}  // namespace
