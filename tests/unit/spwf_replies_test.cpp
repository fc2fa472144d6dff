// The SPWF replies as text: read values cut from collected transcripts, the write and
// reset verdicts, the write lines and the pass phrase hidden in dialogue lines.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "modules/spwf/SpwfReplies.h"

namespace {

using modules::spwf::kReadCount;
using modules::spwf::ReadValues;

// Upper-cases ASCII letters only and keeps the length, so bytes above 0x7F and positions stay as
// they were.
std::string Upper(std::string text) {
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return text;
}

// The parser gets the replies together with an upper-cased copy of the same length; the cases
// check that values keep their original case.
ReadValues Parse(const std::string& replies) {
  return modules::spwf::ParseReadValues(replies, Upper(replies));
}

// A transcript file: one reply line per text line, CR LF on the wire.
std::string Transcript(const std::string& name) {
  std::ifstream file(std::string(ZELPO_TEST_DATA) + "/spwf/" + name);
  // EXPECT rather than ASSERT: a missing file gives empty text, and the value checks then fail as
  // well.
  EXPECT_TRUE(file) << name;
  std::string text;
  std::string line;
  while (std::getline(file, line)) text += line + "\r\n";
  return text;
}

struct TranscriptCase {
  const char* file;
  ReadValues expected;
};

class ReadTranscript : public ::testing::TestWithParam<TranscriptCase> {};

TEST_P(ReadTranscript, GivesEveryValueWithItsCase) {
  const auto& c = GetParam();
  const ReadValues values = Parse(Transcript(c.file));
  // Compared index by index, so a failure names the index.
  for (std::size_t i = 0; i < kReadCount; ++i) {
    EXPECT_EQ(values[i], c.expected[i]) << "index " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Generations, ReadTranscript,
    ::testing::Values(
        // "#  name = value" replies, "+WIND:" lines between and inside replies, the SSID
        // after "twork:", the DHCP client through "hcpc", status values second.
        TranscriptCase{"spwf01_read.txt",
                       {"ST", "SPWF01SA.11", "1514A0023", "00:80:E1:B7:C8:9A", "140918-c9a9e51",
                        "3.5.3", "Power on", "iwm-B7-C8-9A", "11", "1", "0", "1", "Sklad Net", "2",
                        "Secret Pass", "1", "2", "192.168.0.50", "255.255.255.0", "192.168.0.1",
                        "192.168.0.1", "192.168.1.117", "255.255.0.0", "192.168.1.1", "8.8.8.8"}},
        // "AT-S.Var:name=value" replies.
        TranscriptCase{"spwf04_read.txt",
                       {"ST", "SPWF04SA", "2117B0042", "00:80:E1:B8:01:2F", "170216-fd39c59",
                        "1.0.0", "Power on", "SPWF04S-B8012F", "13", "3", "1", "0", "Office AP", "0",
                        "OpenSesame", "0", "0", "10.0.0.7", "255.0.0.0", "10.0.0.1", "10.0.0.2",
                        "10.0.0.7", "255.0.0.0", "10.0.0.1", "10.0.0.2"}}),
    [](const auto& info) { return std::string(info.param.file).substr(0, 6); });

struct EdgeCase {
  const char* name;
  std::string replies;
  // Only the indexes that should be filled are listed here.
  std::map<std::size_t, std::string> expected;  // indexes not listed are empty
};

class ReadEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(ReadEdge, CutsTheValues) {
  const auto& c = GetParam();
  const ReadValues values = Parse(c.replies);
  for (std::size_t i = 0; i < kReadCount; ++i) {
    const auto it = c.expected.find(i);
    EXPECT_EQ(values[i], it == c.expected.end() ? "" : it->second) << "index " << i;
  }
}

// Indexes used: 7 host name, 9 wifi_mode, 12 SSID, 16 DHCP client, 17 and 19 static address and
// gateway, 23 the gateway's second occurrence, which the status value takes. A value is cut to 100
// characters, a key with no "=" or no value leaves its slot empty, and a value may end the text
// without CR LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadEdge,
    ::testing::Values(
        EdgeCase{"OnePaddrLeavesTheStatusAddressEmpty",
                 "AT-S.Var:ip_ipaddr=192.168.0.50\r\nAT-S.OK\r\n",
                 {{17, "192.168.0.50"}}},
        EdgeCase{"DhcpClientThroughHcpc", "ip_use_dhcpc=2\r\n", {{16, "2"}}},
        EdgeCase{"DhcpClientWithBlanks", "#  ip_use_dhcpc = 2\r\n\r\nOK\r\n", {{16, "2"}}},
        EdgeCase{"ValueCutTo100Characters",
                 "#  ip_hostname = " + std::string(120, 'h') + "\r\n",
                 {{7, std::string(100, 'h')}}},
        EdgeCase{"SsidAfterTheFirstColonKeepsCaseQuotesAndColons",
                 "AT-S.Network:\"My:Net\"\r\nAT-S.OK\r\n", {{12, "\"My:Net\""}}},
        EdgeCase{"KeyWithoutEqualsIsPassedOver",
                 "+WIND:24:GW up\r\n#  ip_gw = 10.1.1.1\r\n", {{19, "10.1.1.1"}}},
        EdgeCase{"KeyWithoutValueAtTheEnd", "AT-S.Var:wifi_mode", {}},
        EdgeCase{"EmptyValue", "AT-S.Var:wifi_mode=\r\nAT-S.OK\r\n", {}},
        EdgeCase{"ValueAtTheEndOfTheText", "#  wifi_mode = 3", {{9, "3"}}},
        EdgeCase{"SecondOccurrenceWithBothForms",
                 "#  ip_gw = 1.1.1.1\r\nAT-S.Var:ip_gw=2.2.2.2\r\n",
                 {{19, "1.1.1.1"}, {23, "2.2.2.2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct VerdictCase {
  const char* name;
  std::string replies;
  bool write_ok;
  bool reset_ok;
};

class Verdict : public ::testing::TestWithParam<VerdictCase> {};

// Both verdicts are given the upper-cased replies, so "ok" counts as OK.
TEST_P(Verdict, JudgesWriteAndReset) {
  const auto& c = GetParam();
  const std::string upper = Upper(c.replies);
  EXPECT_EQ(modules::spwf::WriteRepliesSucceeded(upper), c.write_ok);
  EXPECT_EQ(modules::spwf::ResetRepliesSucceeded(upper), c.reset_ok);
}

// As these cases show, a write fails on an ERROR line or when no OK comes, but not on SPWF04 codes
// 17 and 18; code 170 is still a refusal, and ERROR inside a line is no refusal. Reset succeeds
// only in the cases with no ERROR anywhere.
INSTANTIATE_TEST_SUITE_P(
    Cases, Verdict,
    ::testing::Values(
        VerdictCase{"Spwf01AllOk", "\r\nOK\r\n\r\nOK\r\n+WIND:2:Reset\r\n", true, true},
        VerdictCase{"Spwf04AllOk", "AT-S.OK\r\nAT-S.OK\r\n", true, true},
        VerdictCase{"Spwf01Refusal", "\r\nOK\r\n\r\nERROR: Invalid argument\r\n\r\nOK\r\n", false,
                    false},
        VerdictCase{"Spwf04Refusal", "AT-S.OK\r\nAT-S.ERROR:2:Invalid parameter\r\nAT-S.OK\r\n",
                    false, false},
        VerdictCase{"Spwf04RadioAlreadyOffOrOn",
                    "AT-S.ERROR:18:Radio already off\r\nAT-S.OK\r\nAT-S.ERROR:17:x\r\n", true,
                    false},
        VerdictCase{"Spwf04CodeStartingWith17IsARefusal", "AT-S.ERROR:170:x\r\nAT-S.OK\r\n",
                    false, false},
        VerdictCase{"ErrorInsideALineIsNoRefusal", "+WIND:8:Hard Fault:ERROR\r\n\r\nOK\r\n",
                    true, false},
        VerdictCase{"NoOk", "+WIND:2:Reset\r\n", false, false},
        VerdictCase{"LowerCaseOk", "ok\r\n", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The prefix is upper-cased, the name kept as given, and a comma follows the name only when there
// is both a name and a value; each line ends in CR LF.
TEST(WriteLine, PrefixUpperCasedNameAsItIsCommaOnlyBetweenNameAndValue) {
  using modules::spwf::WriteCommand;
  const std::vector<std::tuple<WriteCommand, std::string, std::string>> cases = {
      {{"at+s.scfg=", "wifi_mode"}, "1", "AT+S.SCFG=wifi_mode,1\r\n"},
      {{"AT+S.SCFG=", "wifi_wpa_psk_text"}, "", "AT+S.SCFG=wifi_wpa_psk_text\r\n"},
      {{"at+s.ssidtxt=", ""}, "My,Net", "AT+S.SSIDTXT=My,Net\r\n"},
      {{"AT+S.SSIDTXT=", ""}, "", "AT+S.SSIDTXT=\r\n"},
  };
  for (const auto& [command, value, line] : cases) {
    EXPECT_EQ(modules::spwf::WriteLine(command, value), line);
  }
}

// Each pass phrase character becomes one star, so "se cret" gives 7, in the set command, the "#
// name = value" form and the AT-S.Var form, matching the name in any case. A get command or a name
// with no value is left as it is.
TEST(MaskPassPhrase, HidesThePassPhraseSentAndReceived) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"AT+S.SCFG=wifi_wpa_psk_text,se cret", "AT+S.SCFG=wifi_wpa_psk_text,*******"},
      {"AT+S.SCFG=wifi_wpa_psk_text", "AT+S.SCFG=wifi_wpa_psk_text"},
      {"#  wifi_wpa_psk_text = secret", "#  wifi_wpa_psk_text = ******"},
      {"AT-S.Var:WIFI_WPA_PSK_TEXT=abc", "AT-S.Var:WIFI_WPA_PSK_TEXT=***"},
      {"AT+S.GCFG=wifi_wpa_psk_text", "AT+S.GCFG=wifi_wpa_psk_text"},
      {"AT+S.SCFG=wifi_mode,1", "AT+S.SCFG=wifi_mode,1"},
  };
  for (const auto& [line, masked] : cases) {
    EXPECT_EQ(modules::spwf::MaskPassPhrase(line), masked) << line;
  }
}

}  // namespace
