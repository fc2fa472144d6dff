// The NINA-W replies taken apart: a read's transcript cut into the read store, the
// verdicts on a write and a reset, the write lines, and pass phrases masked.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "modules/ninaw/NinaWDriver.h"
#include "modules/ninaw/NinaWReplies.h"

namespace {

using modules::ninaw::ParseReplies;
using modules::ninaw::ReadStore;

std::string Fixture(const std::string& name) {
  // Binary mode keeps the transcript's CR LF pairs as they are, which the parser's line cutting
  // depends on. If the file cannot be opened, the stream yields nothing and the result is an empty
  // string, so the test fails on its expectations rather than here.
  std::ifstream in(std::string(ZELPO_TEST_DATA) + "/ninaw/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every slot of `R` is checked, and a slot missing from the map must be empty, so a value landing
// in a wrong slot fails as well as a missing one. `X[0]` and `X[1]` come from splitting slot 31's
// "3,2".
TEST(NinaWParseReplies, AFullReadWithEchoOffFillsEverySlotItsReplyCarries) {
  const ReadStore s = ParseReplies(Fixture("read_echo_off.txt"));
  const std::map<std::size_t, std::string> expected{
      {0, "u-blox"},        {1, "NINA-W102"},     {2, "2.1.0-017"},      {4, "D4CA6EFD0A32"},  {5, "9750"},
      {6, "Zelpo_K"},       {7, "5"},              {8, "Office"},        {9, "D4CA6E000001"},
      {10, "6"},            {11, "2"},             {12, "1"},            {13, "1"},
      {14, "192.168.1.20"}, {15, "255.255.255.0"}, {16, "192.168.1.1"},  {19, "1"},
      {20, "Office"},       {21, "2"},             {22, "2"},            {23, "0.0.0.0"},
      {24, "0.0.0.0"},      {25, "0.0.0.0"},       {28, "1"},            {29, "Zelpo_K"},
      {30, "13"},           {31, "3,2"},           {32, "192.168.2.1"},  {33, "255.255.255.0"},
      {34, "192.168.2.1"},  {35, "1"}};
  for (std::size_t r = 0; r < s.R.size(); ++r) {
    const auto it = expected.find(r);
    // The maker's bare answer is read as the line of its own answer; the transcript holds
    // no serial number, and rows 17, 18, 26, 27 find no key with echo off.
    EXPECT_EQ(s.R[r], it == expected.end() ? "" : it->second) << "R" << r;
  }
  EXPECT_EQ(s.X[0], "3");
  EXPECT_EQ(s.X[1], "2");
  EXPECT_EQ(s.X[2], "");
  EXPECT_EQ(s.X[3], "");
}

// One parser row under test: `name` becomes the test's name, `replies` is the raw transcript,
// `slot` is the index into `R`, and `value` is what that slot must hold.
struct CutCase {
  const char* name;
  std::string replies;
  std::size_t slot;
  std::string value;
};

class NinaWCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(NinaWCut, TakesTheValueItsRowSays) {
  const CutCase& c = GetParam();
  EXPECT_EQ(ParseReplies(c.replies).R[c.slot], c.value);
}

// 150 characters, longer than the 100 that `CutAtAHundred` expects to survive.
const std::string kLong(150, 'a');

// The rows show these rules. An empty quoted value is stored as one space, so it differs from an
// absent key's "". A value is looked for only on its key's line: a comma or quote on a later line
// is not used. Only the first matching line counts. Unsolicited lines in between are skipped.
// Quoted text is cut to 100 characters and decoded from Windows-1251 bytes. Each name must be
// unique and a valid test name, because the generator uses it as given.
INSTANTIATE_TEST_SUITE_P(
    Rows, NinaWCut,
    ::testing::Values(
        CutCase{"QuotedKeepsCase", "\r\n+uwsc:0,2,\"MyNet\"\r\nOK\r\n", 20, "MyNet"},
        CutCase{"QuotedEmptyIsASpace", "\r\n+UWSC:0,2,\"\"\r\nOK\r\n", 20, " "},
        CutCase{"QuotedCommaInside", "\r\n+UWAPC:0,2,\"a,b\"\r\n", 29, "a,b"},
        CutCase{"QuoteMissingOnTheLine", "\r\n+UWSC:0,2,Net\r\n\"x\"\r\n", 20, ""},
        CutCase{"RestOfLine", "\r\n+UMLA:D4CA6EFD0A32\r\n", 4, "D4CA6EFD0A32"},
        CutCase{"AfterFirstComma", "\r\n+UDCFG:2,2\r\n", 7, "2"},
        CutCase{"FirstCommaMissing", "\r\n+UDCFG:2\r\n+X:1,7\r\n", 7, ""},
        CutCase{"AfterSecondComma", "\r\n+UWSC:0,100,2\r\n", 22, "2"},
        CutCase{"Address", "\r\n+UNSTAT:0,101,192.168.1.20\r\n", 14, "192.168.1.20"},
        CutCase{"PortField", "\r\n+UDSC:1,1,9750,0\r\n", 5, "9750"},
        CutCase{"PortFieldOfADisabledServer", "\r\n+UDSC:1,0\r\n", 5, ""},
        CutCase{"SecondLineAfterEchoedKey", "AT+UWSCA=0,4\r\n\r\nOK\r\n", 17, "OK"},
        CutCase{"EchoedKeyWithoutTwoLineFeeds", "AT+UWSCA=0,2\r\n", 18, ""},
        CutCase{"AbsentKey", "\r\nOK\r\n", 22, ""},
        CutCase{"FirstOccurrenceWins", "\r\n+UWSC:0,5,1\r\n+UWSC:0,5,2\r\n", 21, "1"},
        // "NSTAT:0,1" is the start of "NSTAT:0,101" too: the status row takes the address.
        CutCase{"StatusRowMatchesTheAddressLine", "\r\n+UNSTAT:0,101,10.0.0.5\r\n", 12,
                "10.0.0.5"},
        CutCase{"UnsolicitedCodeBetweenLines",
                "\r\n+UUWLD:0,D4CA6E000001,3\r\n\r\n+UWSC:0,0,1\r\nOK\r\n", 19, "1"},
        CutCase{"CutAtAHundred", "\r\n+UWSC:0,2,\"" + kLong + "\"\r\n", 20,
                std::string(100, 'a')},
        CutCase{"Windows1251Decoded", "\r\n+UWAPC:0,2,\"\xD1\xE5\xF2\xFC\"\r\n", 29,
                "Сеть"}),
    [](const auto& info) { return std::string(info.param.name); });

// Slot 31 keeps everything after the second comma. `X[0]` is its part before the next comma and
// `X[1]` the part after it. An empty part after a present comma becomes " ", so "+UWAPC:0,5,3,"
// gives "3,", "3" and " ".
TEST(NinaWCut, ApSecuritySplitsIntoEncryptionAndAuthentication) {
  struct Case {
    std::string line;
    std::string r31, x0, x1;
  };
  for (const Case& c : {Case{"+UWAPC:0,5,2,2", "2,2", "2", "2"},
                        Case{"+UWAPC:0,5,4", "4", "4", ""},
                        Case{"+UWAPC:0,5,3,", "3,", "3", " "},
                        Case{"+UWAPC:0,5", "", "", ""}}) {
    const ReadStore s = ParseReplies("\r\n" + c.line + "\r\nOK\r\n");
    EXPECT_EQ(s.R[31], c.r31) << c.line;
    EXPECT_EQ(s.X[0], c.x0) << c.line;
    EXPECT_EQ(s.X[1], c.x1) << c.line;
  }
}

// Writes and resets are judged the same way. Empty replies fail, and an OK in any letter case
// passes. One ERROR fails the whole transcript even between two OKs, and a line that is neither OK
// nor ERROR does not count as success.
TEST(NinaWJudging, AWriteOrResetFailsOnAnyRefusalAndNeedsAnOk) {
  struct Case {
    std::string replies;
    bool ok;
  };
  for (const Case& c : {Case{"", false}, Case{"\r\nOK\r\n", true}, Case{"\r\nok\r\n", true},
                        Case{"\r\nOK\r\n\r\nERROR\r\n\r\nOK\r\n", false},
                        Case{"\r\nERROR\r\n", false}, Case{"\r\n+STARTUP\r\n", false}}) {
    EXPECT_EQ(modules::ninaw::WriteSucceeded(c.replies), c.ok) << c.replies;
    EXPECT_EQ(modules::ninaw::ResetSucceeded(c.replies), c.ok) << c.replies;
  }
}

// The command part is upper-cased ("at&d" becomes "AT&D"). A comma is added only when both the
// argument and the value are non-empty, and the line always ends in CR LF.
TEST(NinaWWriteLine, CommaOnlyBetweenAnArgumentAndAValue) {
  using modules::ninaw::WriteLine;
  EXPECT_EQ(WriteLine({"AT+UWSC=", "0,2", "\"Net\"", true}), "AT+UWSC=0,2,\"Net\"\r\n");
  EXPECT_EQ(WriteLine({"at&d", "0", "", true}), "AT&D0\r\n");
  EXPECT_EQ(WriteLine({"AT+UWAPC=", "0,106,1", "", true}), "AT+UWAPC=0,106,1\r\n");
  EXPECT_EQ(WriteLine({"AT+X=", "", "5", true}), "AT+X=5\r\n");
}

// Only a parameter-8 line carrying a quoted value is masked, whether it is a command or a reply,
// in any letter case. Each character inside the quotes becomes one asterisk, so "a,b" gives three.
// Parameter 80, an unquoted value or a different command leaves the line as it was.
TEST(NinaWMaskSecrets, PassPhrasesBecomeAsterisksElseTheLineStays) {
  const modules::ninaw::NinaWDriver driver;
  struct Case {
    std::string line, shown;
  };
  for (const Case& c : {Case{"AT+UWSC=0,8,\"secret12\"", "AT+UWSC=0,8,\"********\""},
                        Case{"AT+UWAPC=0,8,\"a,b\"", "AT+UWAPC=0,8,\"***\""},
                        Case{"at+uwapc=0,8,\"abcdefgh\"", "at+uwapc=0,8,\"********\""},
                        Case{"+UWSC:0,8,\"abcdefgh\"", "+UWSC:0,8,\"********\""},
                        Case{"AT+UWSC=0,2,\"Office\"", "AT+UWSC=0,2,\"Office\""},
                        Case{"AT+UWSC=0,80,1", "AT+UWSC=0,80,1"},
                        Case{"AT+UWSCA=0,8", "AT+UWSCA=0,8"}}) {
    EXPECT_EQ(driver.MaskSecrets(c.line), c.shown) << c.line;
  }
}

}  // namespace
