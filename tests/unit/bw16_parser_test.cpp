// BW16 replies to read values: transcripts in, the 33 slots out. A transcript is the whole
// reply text of a read; fixtures are stored with LF line ends, which the module sends as
// CR LF.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "WorkerRig.h"
#include "modules/bw16/Bw16Driver.h"
#include "modules/bw16/Bw16ReplyParser.h"
#include "modules/bw16/Bw16Text.h"

namespace {

using modules::bw16::ReadValueStore;

// Reads a fixture from the test data directory and turns each LF into CR LF, the line end the
// module sends. A CR already in the file is kept, so a file saved with CR LF would come out as CR
// CR LF.
std::string Fixture(const std::string& name) {
  std::ifstream file(std::string(ZELPO_TEST_DATA) + "/bw16/" + name);
  std::stringstream text;
  text << file.rdbuf();
  std::string crlf;
  for (const char ch : text.str()) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  return crlf;
}

// Gives the parser the reply text twice, as received and in ASCII upper case, so keys can match in
// any letter case while values come from the untouched text. A fresh store leaves every slot the
// replies do not fill empty.
ReadValueStore Parse(const std::string& replies) {
  ReadValueStore store;
  modules::bw16::ParseReplies(replies, modules::bw16::ToUpperAscii(replies), store);
  return store;
}

// One transcript and the slots it should fill, keyed by slot number; the name becomes the test's
// suffix.
struct TranscriptCase {
  const char* name;
  std::string replies;
  std::map<std::size_t, std::string> filled;  // every other slot stays empty
};

class Bw16TranscriptTest : public ::testing::TestWithParam<TranscriptCase> {};

// Walks all kSlotCount slots, not just the listed ones, so a reply that fills an unexpected slot
// also fails. The primary and the shown text must both match.
TEST_P(Bw16TranscriptTest, FillsExactlyTheseSlots) {
  const TranscriptCase& c = GetParam();
  const ReadValueStore store = Parse(c.replies);
  for (std::size_t slot = 0; slot < modules::bw16::kSlotCount; ++slot) {
    const auto it = c.filled.find(slot);
    const std::string expected = it == c.filled.end() ? "" : it->second;
    EXPECT_EQ(store.Primary(slot), expected) << "S" << slot;
    EXPECT_EQ(store.Shown(slot), expected) << "S" << slot << " shown";
  }
}

// Each case isolates one rule. A value counts only when OK follows its reply line directly, so
// ERROR or an event line in between leaves the slots empty. Single-value keys match in any letter
// case, but line keys such as +WJAP do not, and values keep their case. A bare LF ends a line's
// fields. The joined SSID is cut so that 193 of the 250 x's survive. The fixture file is read
// while this array is initialised.
const TranscriptCase kTranscripts[] = {
    {"FullReadWithEchoAndEvent",
     Fixture("full_read.txt"),
     {{0, "V4.0.3"},
      {1, "amebad_v6.0-AiThinker"},
      {2, "BW16-V4.0.3"},
      {3, "0"},
      {4, "3"},
      {5, "CN"},
      {6, "1"},
      {7, "0"},
      {8, "192.168.1.80"},
      {9, "255.255.255.0"},
      {10, "192.168.1.254"},
      {11, "1"},
      {12, "192.168.4.1"},
      {13, "192.168.4.2"},
      {14, "192.168.4.254"},
      {15, "Weigher-AP"},
      {16, "secret-ap-key"},
      {17, "WPA2 AES"},
      {18, "149"},
      {19, "2"},
      {20, "0"},
      {21, "00:00:00:00:00:00"},
      {22, "192.168.4.1"},
      {23, "192.168.4.1"},
      {24, "1"},
      {25, "Shop Floor"},
      {26, "secret-sta-key"},
      {27, "a0:b1:c2:d3:e4:f5"},
      {28, "WPA2 AES"},
      {29, "b4:e8:42:5a:10:c2"},
      {30, "11"},
      {31, "192.168.1.80"},
      {32, "192.168.1.254"}}},
    {"OnlyTheEchoOffAnswered", "\r\nOK\r\n", {}},
    {"StationAddressingRefusedWithoutOk",
     "\r\n+WMODE:1\r\nOK\r\n\r\n+WSDHCP:0,10.0.0.5,255.0.0.0,10.0.0.1\r\nERROR\r\n",
     {{4, "1"}}},
    {"StationAddressingOkTooFarAway",
     "\r\n+WSDHCP:1,10.0.0.5,255.0.0.0,10.0.0.1\r\n+EVENT:WIFI_DISCONNECTED_LONG\r\nOK\r\n",
     {}},
    {"AccessPointWithThreeFields",
     "\r\n+WAP:Hall,key12345,Open\r\nOK\r\n",
     {{15, "Hall"}, {16, "key12345"}, {17, "Open"}}},
    {"AccessPointRefused", "\r\n+WAP:19\r\nERROR\r\n", {}},
    {"ModeWithNothingAfterTheColon", "\r\n+WMODE:\r\nOK\r\n", {{4, ""}}},
    {"VersionsWithoutSlashKeepOnlyTheSdk",
     "\r\nat version:4.0.3\r\nsdk version:6.0\r\nfirmware version:4.0.3\r\nOK\r\n",
     {{1, "6.0"}}},
    {"SingleValuesIgnoreLetterCaseButKeepTheirs",
     "\r\n+wcountry:ru\r\nOK\r\n\r\n+WAutoConn:0\r\nOK\r\n",
     {{5, "ru"}, {6, "0"}}},
    {"LineKeysKeepTheirLetterCase", "\r\n+wjap:1,Net,pass\r\nOK\r\n", {}},
    {"LineFeedInsideALineEndsItsFields",
     "\r\n+WJAP:1,Net\nstray,more\r\nOK\r\n",
     {{24, "1"}, {25, "Net"}}},
    {"JoinedNetworkCutAtTwoHundredCharacters",
     "\r\n+WJAP:1," + std::string(250, 'x') + "\r\nOK\r\n",
     {{24, "1"}, {25, std::string(200 - 7, 'x')}}},
};

// Names each instance after its case, so a failure reports which transcript broke.
INSTANTIATE_TEST_SUITE_P(Transcripts, Bw16TranscriptTest, ::testing::ValuesIn(kTranscripts),
                         [](const auto& info) { return std::string(info.param.name); });

// Seventeen characters that are not all zero count as usable. The separator is not checked, so the
// dash form passes, while one character short (16) fails.
TEST(Bw16ReplyParser, UsableMacIsSeventeenCharactersNotAllZero) {
  const std::pair<const char*, bool> cases[] = {
      {"b4:e8:42:5a:10:c2", true},
      {"00:00:00:00:00:00", false},
      {"00:00:00:00:00:01", true},
      {"b4:e8:42:5a:10:c", false},
      {"", false},
      {"b4-e8-42-5a-10-c2", true},
  };
  for (const auto& [mac, usable] : cases) EXPECT_EQ(modules::bw16::IsUsableMac(mac), usable) << mac;
}

// Digits are read from the very first character, so a leading blank gives 0, and an over-long run
// of digits yields 1'000'000'000.
TEST(Bw16ReplyParser, LeadingNumberReadsDigitsUpToTheFirstOther) {
  const std::pair<const char*, long long> cases[] = {
      {"36", 36}, {"2abc", 2}, {"abc", 0},
      {"", 0},    {" 5", 0},   {"99999999999999999999", 1'000'000'000}};
  for (const auto& [text, number] : cases)
    EXPECT_EQ(modules::bw16::LeadingNumber(text), number) << text;
}

// Only a line that is ERROR on its own is a refusal; ERROR inside an echoed command, or an
// unknown-command reply, is not.
TEST(Bw16ReplyParser, AnErrorLineIsARefusalButAnEchoHoldingErrorIsNot) {
  EXPECT_TRUE(modules::bw16::HasErrorLine("AT+WAP=X\r\n\r\n+WAP:2\r\nERROR\r\n"));
  EXPECT_FALSE(modules::bw16::HasErrorLine("AT+WJAP=ERROR,PASS\r\n\r\nOK\r\n"));
  EXPECT_FALSE(modules::bw16::HasErrorLine("\r\nUNKNOWN CMD:AT+CWAUTOCONN=1\r\n"));
}

// The judging hooks on the worker's own reply buffer.
class Bw16JudgingTest : public ::testing::Test {
 protected:
  // Puts bytes into the worker's reply buffer as if the line had delivered them.
  void Receive(std::string_view replies) { rig.worker->AppendReceivedBytes(replies); }
  // Copies SnapshotCount bytes of the saved reply snapshot while holding ExchangeLock, the lock
  // that guards it.
  std::string Snapshot() {
    auto& r = rig.engine.replies;
    std::scoped_lock lock(r.ExchangeLock);
    return std::string(reinterpret_cast<const char*>(r.ReplySnapshot.data()), r.SnapshotCount);
  }

  support::WorkerRig rig;
  modules::bw16::Bw16Driver driver;
};

// A stale slot value must be gone after PrepareRead and a read whose only answer is the OK of
// echo-off. The read still counts as a success, and the snapshot holds the received text
// unchanged.
TEST_F(Bw16JudgingTest, ReadWithOnlyTheEchoOffAnsweredSucceedsWithEverySlotEmpty) {
  driver.values.Set(modules::bw16::kWifiMode, "stale");
  driver.PrepareRead();
  Receive("\r\nOK\r\n");
  EXPECT_TRUE(driver.ParseReadReplies(*rig.worker));
  for (std::size_t slot = 0; slot < modules::bw16::kSlotCount; ++slot) {
    EXPECT_EQ(driver.values.Shown(slot), "") << "S" << slot;
  }
  EXPECT_EQ(Snapshot(), "\r\nOK\r\n");
}

// With an empty reply buffer, the read, write and reset judgements all fail.
TEST_F(Bw16JudgingTest, NothingReceivedFailsEveryJudgement) {
  EXPECT_FALSE(driver.ParseReadReplies(*rig.worker));
  EXPECT_FALSE(driver.CheckWriteReplies(*rig.worker));
  EXPECT_FALSE(driver.CheckResetReplies(*rig.worker));
}

// The parser matches on an upper-case copy, but the shown SSID and the snapshot keep the module's
// own letters.
TEST_F(Bw16JudgingTest, ReadKeepsTheModulesLetterCaseInTheSnapshot) {
  Receive("\r\n+WJAP:1,Shop Floor,pw\r\nOK\r\n");
  ASSERT_TRUE(driver.ParseReadReplies(*rig.worker));
  EXPECT_EQ(driver.values.Shown(modules::bw16::kJoinedSsid), "Shop Floor");
  EXPECT_EQ(Snapshot(), "\r\n+WJAP:1,Shop Floor,pw\r\nOK\r\n");
}

// Each case is judged both as a write and as a reset. An unknown-command reply, or an echo
// containing "error", passes the write check but fails the reset check. An ERROR line fails both.
TEST(Bw16Judging, WriteAndRestoreVerdicts) {
  struct Case {
    const char* replies;
    bool write_ok;
    bool reset_ok;
  };
  const Case cases[] = {
      {"\r\nOK\r\n\r\nOK\r\n", true, true},
      {"\r\nOK\r\n\r\n+WAP:2\r\nERROR\r\n\r\nOK\r\n", false, false},
      {"\r\nUnknown cmd:AT+X\r\n", true, false},
      {"AT+WJAP=error-net,12345678\r\n\r\nOK\r\n", true, false},
  };
  for (const Case& c : cases) {
    support::WorkerRig rig;
    modules::bw16::Bw16Driver driver;
    rig.worker->AppendReceivedBytes(std::string_view(c.replies));
    EXPECT_EQ(driver.CheckWriteReplies(*rig.worker), c.write_ok) << c.replies;
    // A second rig gives the reset check its own copy of the same bytes, so nothing the write
    // check did to the first buffer reaches it.
    support::WorkerRig again;
    again.worker->AppendReceivedBytes(std::string_view(c.replies));
    EXPECT_EQ(driver.CheckResetReplies(*again.worker), c.reset_ok) << c.replies;
  }
}

}  // namespace
