// XB24 transcripts judged: what a read takes into each slot, when a read, write or
// reset fails, and how a pass phrase is hidden from the logs.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "modules/xb24/Xb24Driver.h"
#include "modules/xb24/Xb24Replies.h"

namespace {

using namespace modules::xb24;

// A module's answers to a whole read, one reply per text line: the "+++" answer, the 23
// read commands in order, then "ATCN".
std::vector<std::string> ReadFixture() {
  // Opened in binary so getline splits only at '\n' and keeps any '\r' inside a line. A missing
  // file gives no lines, so every test built on the fixture then sees an empty read.
  std::ifstream in(std::string(ZELPO_TEST_DATA) + "/xb24/read_replies.txt", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where the reply to a read command stands in the fixture.
std::size_t LineOf(std::string_view command) {
  for (std::size_t i = 0; i < kReadCommands.size(); ++i) {
    if (kReadCommands[i].line == command) return i + 1;
  }
  // An unknown command records a failure but still returns 0, the escape answer's line, so the
  // caller's edit lands on a valid index.
  ADD_FAILURE() << command;
  return 0;
}

std::string Transcript(const std::vector<std::string>& lines) {
  std::string bytes;
  // Every reply, the last one included, ends in a CR, and the fixture's own line endings are not
  // carried over.
  for (const auto& line : lines) bytes += line + "\r";
  return bytes;
}

// The span points into `text`'s buffer, so the string must outlive it. Every call here passes a
// string that lives until the end of the full expression holding the parse.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Xb24MacAddress, JoinsPadsCutsAndPairsTheTwoParts) {
  struct Case {
    const char* high;
    const char* low;
    const char* mac;
  };
  // The two parts are joined high then low, left-padded with zeros to twelve digits and cut to the
  // first twelve. For example, "13A200" + "40B7C89A" gives fourteen digits and keeps
  // "13A20040B7C8".
  const Case cases[] = {
      {"13A2", "40A1B2", "00-13-A2-40-A1-B2"},
      {"13", "A240B7C8", "00-13-A2-40-B7-C8"},
      {"13A200", "40B7C89A", "13-A2-00-40-B7-C8"},
      {"", "", "00-00-00-00-00-00"},
  };
  for (const auto& c : cases) EXPECT_EQ(MacAddressText(c.high, c.low), c.mac) << c.high << c.low;
}

TEST(Xb24ReadTranscript, TakesEveryReplyIntoItsSlot) {
  const ParsedRead read = ParseReadTranscript(Bytes(Transcript(ReadFixture())));
  ASSERT_TRUE(read.ok);
  const std::map<std::size_t, std::string> expected{
      {kSlotChannel, "B"},           {kSlotBitRate, "0"},
      {kSlotDestinationAddress, "192.168.1.200"},
      {kSlotOwnAddress, "192.168.1.50"},
      {kSlotMask, "255.255.255.0"},  {kSlotGateway, "192.168.1.1"},
      {kSlotMac, "00-13-A2-40-A1-B2"},
      {kSlotNodeIdentifier, "KR-210.30WIFI"},
      {kSlotDestinationPort, "2616"}, {kSlotServicePort, "2617"},
      {kSlotDeviceType, "1E240"},    {kSlotSsid, "zelpo-k"},
      {kSlotNetworkType, "2"},       {kSlotProtocol, "1"},
      {kSlotAddressing, "1"},        {kSlotEncryption, "2"},
      {kSlotPassPhrase, ""},         {kSlotAccessPoint, "0"},
      {kSlotClientTimeout, "64"},    {kSlotServerTimeout, "32"},
      {kSlotFirmware, "202D"},       {kSlotHardware, "1F42"},
  };
  // Keeps the table complete: a slot without an expectation would go unchecked.
  ASSERT_EQ(expected.size(), kReadSlotCount);
  for (const auto& [slot, value] : expected) EXPECT_EQ(read.values[slot], value) << "slot " << slot;
  // `upper` holds a slot's reply in upper case next to the value as taken.
  EXPECT_EQ(read.upper[kSlotSsid], "ZELPO-K");
}

TEST(Xb24ReadTranscript, JudgesEachReplyByItsSlotsRule) {
  struct Case {
    const char* name;
    std::function<void(std::vector<std::string>&)> edit;
    bool ok;
    std::size_t slot;
    const char* value;
  };
  const auto replace = [](std::string_view command, std::string reply) {
    return [command, reply](std::vector<std::string>& lines) { lines[LineOf(command)] = reply; };
  };
  // A failing case still fills its slot. "ERROR" as the MAC's high part pads to twelve characters
  // like any other text. A 50-character line is refused outright and leaves the slot empty, one
  // character past the 49 that are taken. Cutting the lines at ATHV's reply drops it and
  // everything after it, yet the firmware value is still expected.
  const Case cases[] = {
      {"OkIsAnEmptySsid", replace("ATID", "OK"), true, kSlotSsid, ""},
      {"OkIsAnEmptyFirmware", replace("ATVR", "OK"), true, kSlotFirmware, ""},
      {"OkIsKeptAsANodeIdentifier", replace("ATNI", "OK"), true, kSlotNodeIdentifier, "OK"},
      {"ErrorToleratedForBitRate", replace("ATBR", "ERROR"), true, kSlotBitRate, "ERROR"},
      {"ErrorToleratedForAccessPoint", replace("ATCE", "ERROR"), true, kSlotAccessPoint, "ERROR"},
      {"ErrorToleratedForServerTimeout", replace("ATTS", "ERROR"), true, kSlotServerTimeout, "ERROR"},
      {"ChannelIsNotExamined", replace("ATCH", "ERROR"), true, kSlotChannel, "ERROR"},
      {"ErrorFailsForPassPhrase", replace("ATPK", "ERROR"), false, kSlotPassPhrase, "ERROR"},
      {"ErrorInAnyCaseFailsForAddress", replace("ATDL", "error"), false, kSlotDestinationAddress,
       "error"},
      {"ErrorInTheMacsHighPartFails", replace("ATSH", "ERROR"), false, kSlotMac, "0E-RR-OR-40-A1-B2"},
      {"LineOf49CharactersIsTaken", replace("ATNI", std::string(49, 'n')), true, kSlotNodeIdentifier,
       "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
      {"LineOf50CharactersFails", replace("ATNI", std::string(50, 'n')), false, kSlotNodeIdentifier,
       ""},
      {"LoneCrIsJoinedToTheNextLine",
       [](auto& lines) { lines[LineOf("ATNI")].insert(0, "\r"); }, true, kSlotNodeIdentifier,
       "KR-210.30WIFI"},
      {"MissingLineFails",
       [](auto& lines) { lines.resize(LineOf("ATHV")); }, false, kSlotFirmware, "202D"},
  };
  // Each case edits a fresh copy of the fixture, so one case's change never reaches the next.
  for (const auto& c : cases) {
    auto lines = ReadFixture();
    c.edit(lines);
    const ParsedRead read = ParseReadTranscript(Bytes(Transcript(lines)));
    EXPECT_EQ(read.ok, c.ok) << c.name;
    EXPECT_EQ(read.values[c.slot], c.value) << c.name;
  }
}

TEST(Xb24ReadTranscript, NothingReceivedFails) {
  EXPECT_FALSE(ParseReadTranscript({}).ok);
  // The escape answer alone, without any of the read replies, is still a failed read.
  EXPECT_FALSE(ParseReadTranscript(Bytes("OK\r")).ok);
}

TEST(Xb24ReadTranscript, TheLineLimitCountsTheCrOfAJoinedEmptyLine) {
  // The leading CR joins an empty line to the reply and counts toward the limit. With 48 's' the
  // reply reaches 49 characters and passes; with 49 it reaches 50 and fails.
  for (const std::size_t length : {48u, 49u}) {
    auto lines = ReadFixture();
    lines[LineOf("ATID")] = "\r" + std::string(length, 's');
    const ParsedRead read = ParseReadTranscript(Bytes(Transcript(lines)));
    EXPECT_EQ(read.ok, length == 48) << length;
  }
}

// Write slots that are not named stay empty strings. The cases below treat such a slot as nothing
// to write.
std::array<std::string, kWriteSlotCount> WriteValues(std::map<std::size_t, std::string> set) {
  std::array<std::string, kWriteSlotCount> values{};
  for (auto& [k, value] : set) values[k] = value;
  return values;
}

TEST(Xb24WriteTranscript, MatchesRepliesToTheValuesSentLastFirst) {
  const auto values = WriteValues({{kWriteSsid, "net"}, {kWriteAccessPoint, "1"}, {kWriteServerTimeout, "32"}});
  struct Case {
    const char* name;
    const char* replies;  // after the "+++" answer: TS, CE, ID, then the closing five
    bool ok;
    const char* access_point_reply;
  };
  // In these cases only the replies to the three values sent must be present, two lines being too
  // few. The closing replies may be absent or refuse.
  const Case cases[] = {
      {"AllAccepted", "OK\rOK\rOK\rOK\rOK\rOK\rOK\rOK\r", true, "OK"},
      {"AccessPointRefusedIsTolerated", "OK\rerror\rOK\rOK\rOK\rOK\rOK\rOK\r", true, "ERROR"},
      {"ServerTimeoutRefusedIsTolerated", "ERROR\rOK\rOK\r", true, "OK"},
      {"SsidRefusedFails", "OK\rOK\rERROR\rOK\rOK\r", false, "OK"},
      {"ClosingRepliesAreNotExamined", "OK\rOK\rOK\rERROR\rERROR\r", true, "OK"},
      {"MissingLineFails", "OK\rOK\r", false, "OK"},
  };
  for (const auto& c : cases) {
    const CheckedWrite write = CheckWriteTranscript(Bytes(std::string("OK\r") + c.replies), values);
    EXPECT_EQ(write.ok, c.ok) << c.name;
    // A refused access point is tolerated, and its lower-case "error" is recorded upper-cased.
    EXPECT_EQ(write.upper[kWriteAccessPoint], c.access_point_reply) << c.name;
  }
}

TEST(Xb24WriteTranscript, NothingToWriteNeedsOnlyTheEscapeAnswer) {
  const auto none = WriteValues({});
  EXPECT_TRUE(CheckWriteTranscript(Bytes("OK\r"), none).ok);
  EXPECT_FALSE(CheckWriteTranscript({}, none).ok);
  // The escape answer counts only when it ends in a CR.
  EXPECT_FALSE(CheckWriteTranscript(Bytes("OK"), none).ok);
}

TEST(Xb24ResetTranscript, FailsOnNothingOrAnUpperCaseError) {
  // Only an upper-case "ERROR" reply fails; a lower-case "error" passes, and so does a short
  // transcript. A transcript with nothing in it fails.
  EXPECT_TRUE(CheckResetTranscript(Bytes("OK\rOK\rOK\rOK\rOK\rOK\rOK\r")));
  EXPECT_TRUE(CheckResetTranscript(Bytes("OK\rerror\r")));
  EXPECT_FALSE(CheckResetTranscript(Bytes("OK\rOK\rERROR\rOK\r")));
  EXPECT_FALSE(CheckResetTranscript({}));
}

TEST(Xb24MaskSecrets, HidesThePassPhraseOfAnAtpkLineOnly) {
  const Xb24Driver driver;
  // The "ATPK" prefix is matched in either case. Spaces straight after it are kept, and everything
  // from the first other character on becomes '*', inner spaces included. Any other line passes
  // unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"ATPK velotrandem4k", "ATPK " + std::string(13, '*')},
      {"atpk  a b", "atpk  ***"},
      {"ATPKsecret", "ATPK******"},
      {"ATPK", "ATPK"},
      {"ATID velotrandem4k", "ATID velotrandem4k"},
      {"OK", "OK"},
      {"", ""},
  };
  for (const auto& [line, shown] : cases) EXPECT_EQ(driver.MaskSecrets(line), shown) << line;
}

}  // namespace
