// ESP8266 reply parsing: transcripts of a read's replies into the read-value store, the
// escaping of what the operator types, and pass phrases hidden in monitored lines.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "modules/esp8266/Esp8266Replies.h"
#include "modules/esp8266/Esp8266Syntax.h"
#include "ui/Text.h"

namespace {

using namespace modules::esp8266;

// A transcript: one reply line per file line (comments start with '#'), joined with CR LF
// and sent in Windows-1251 as the module does.
std::string Transcript(const std::string& name) {
  // The path starts from the test-data directory macro. A missing file fails the check but still
  // gives empty text.
  std::ifstream file(std::string(ZELPO_TEST_DATA) + "/esp8266/" + name);
  EXPECT_TRUE(file.is_open()) << name;
  std::string text;
  std::string line;
  while (std::getline(file, line)) {
    // Only lines starting with '#' are skipped, and an empty line still adds a CR LF.
    if (!line.empty() && line.front() == '#') continue;
    text += line + "\r\n";
  }
  // value() throws bad_optional_access if the text holds a character Windows-1251 lacks, which
  // fails the test.
  return ui::text::utf8_to_cp1251(text).value();
}

std::string Utf8(const std::string& module_bytes) { return ui::text::cp1251_to_utf8(module_bytes); }

// A label for failures, a getter that takes one value from the store and turns it into UTF-8, and
// the text it must give.
struct Expected {
  const char* what;
  std::string (*get)(const ReadStore&);
  std::string value;
};

std::string SlotOf(const ReadStore& s, Slot slot) { return Utf8(s[slot]); }

// These macros make capture-less lambdas, which convert to the plain function pointer in Expected.
// JOIN_DEF and SOFT_AP_DEF split the stored connection and soft-AP lines into their fields.
#define SLOT(name) [](const ReadStore& s) { return SlotOf(s, Slot::name); }
#define JOIN_DEF(f) [](const ReadStore& s) { return Utf8(Field(s.join_def, JoinField::f)); }
#define SOFT_AP_DEF(f) [](const ReadStore& s) { return Utf8(Field(s.soft_ap_def, SoftApField::f)); }

struct TranscriptCase {
  const char* file;
  std::vector<Expected> expected;
};

// A function-local static, built once on the first call.
const std::vector<TranscriptCase>& TranscriptCases() {
  static const std::vector<TranscriptCase> cases = {
      {"read_factory.txt",
       {
           {"AT version", SLOT(AtVersion), "1.6.2.0(Apr 13 2018 11:10:59)"},
           {"short AT version", [](const ReadStore& s) { return s.at_version_short; }, "1.6.2.0"},
           {"short SDK version", [](const ReadStore& s) { return s.sdk_version_short; }, "2.2.1"},
           {"compile time", SLOT(CompileTime), "Jun  7 2018 19:34:26"},
           {"station MAC without quotes", SLOT(StaMacCur), "5c:cf:7f:1a:2b:3c"},
           {"soft-AP MAC _DEF", SLOT(ApMacDef), "5e:cf:7f:1a:2b:3c"},
           {"lower-case address keys", SLOT(StaIpCur), "192.168.10.57"},
           {"gateway after the second colon", SLOT(StaGatewayCur), "192.168.10.1"},
           {"netmask", SLOT(StaNetmaskCur), "255.255.255.0"},
           {"_DEF address apart from _CUR", SLOT(StaIpDef), "0.0.0.0"},
           {"soft-AP address", SLOT(ApIpCur), "192.168.4.1"},
           {"CIFSR after its comma", SLOT(CifsrStaIp), "192.168.10.57"},
           {"CIFSR soft-AP MAC", SLOT(CifsrApMac), "5e:cf:7f:1a:2b:3c"},
           {"mode", SLOT(ModeDef), "3"},
           {"connection, quotes kept", SLOT(JoinDef), "\"Склад-2\",\"c8:3a:35:0e:51:20\",6,-57"},
           {"connection SSID", JOIN_DEF(Ssid), "Склад-2"},
           {"connection BSSID", JOIN_DEF(Bssid), "c8:3a:35:0e:51:20"},
           {"connection channel", JOIN_DEF(Channel), "6"},
           {"connection signal", JOIN_DEF(Signal), "-57"},
           {"soft-AP SSID", SOFT_AP_DEF(Ssid), "ESP_1A2B3C"},
           {"soft-AP empty pass phrase", SOFT_AP_DEF(PassPhrase), ""},
           {"soft-AP channel", SOFT_AP_DEF(Channel), "1"},
           {"soft-AP encryption", SOFT_AP_DEF(Encryption), "0"},
           {"soft-AP field 5", SOFT_AP_DEF(MaxConnections), "4"},
           {"soft-AP field 6", SOFT_AP_DEF(SsidHidden), "0"},
           {"DHCP", SLOT(DhcpDef), "2"},
           {"auto-connect", SLOT(AutoConnect), "1"},
           {"time-out", SLOT(CipSto), "180"},
       }},
      {"read_odd.txt",
       {
           {"AT version by the \"sion:\" fallback", SLOT(AtVersion), "3.0.0-dev(e1f4ab2)"},
           {"short AT version", [](const ReadStore& s) { return s.at_version_short; }, "3.0.0-dev"},
           {"SDK version from a lower-case key", SLOT(SdkVersion), "3.0.0-dev(e1f4ab2)"},
           {"value keeps the module's case", SLOT(StaMacCur), "18:FE:34:aa:bb:cc"},
           {"lower-case address key", SLOT(StaIpCur), "10.0.0.7"},
           {"first occurrence wins", SLOT(ModeDef), "1"},
           {"SSID cut at a comma", JOIN_DEF(Ssid), "ab"},
           {"soft-AP SSID cut at a quote", SOFT_AP_DEF(Ssid), "my"},
           {"soft-AP pass phrase after it", SOFT_AP_DEF(PassPhrase), "secret"},
           {"soft-AP encryption", SOFT_AP_DEF(Encryption), "3"},
           {"no field 5 after the last one", SOFT_AP_DEF(MaxConnections), ""},
           {"a key without its comma takes nothing from the next line", SLOT(CifsrStaIp), ""},
           {"the next line's own key", SLOT(CifsrStaMac), "18:fe:34:aa:bb:cc"},
           {"absent _CUR connection", SLOT(JoinCur), "No AP"},
       }},
      {"read_no_ap.txt",
       {
           {"old AT version", [](const ReadStore& s) { return s.at_version_short; }, "0.40.0.0"},
           {"no SDK version", SLOT(SdkVersion), ""},
           {"\"No AP\" for _DEF", SLOT(JoinDef), "No AP"},
           {"\"No AP\" for _CUR", SLOT(JoinCur), "No AP"},
           {"no SSID field in \"No AP\"", JOIN_DEF(Ssid), ""},
           {"no soft AP", SLOT(SoftApDef), ""},
           {"no soft-AP SSID", SOFT_AP_DEF(Ssid), ""},
       }},
      {"read_errors_only.txt",
       {
           {"no AT version", SLOT(AtVersion), ""},
           {"no mode", SLOT(ModeDef), ""},
           {"_DEF connection stays empty", SLOT(JoinDef), ""},
           {"_CUR connection is \"No AP\" all the same", SLOT(JoinCur), "No AP"},
           {"no DHCP", SLOT(DhcpDef), ""},
       }},
  };
  return cases;
}

TEST(Esp8266ParseReplies, TranscriptsGiveTheirValues) {
  for (const TranscriptCase& tc : TranscriptCases()) {
    // Each transcript is parsed once, and every getter of its case reads the same store.
    const ReadStore store = ParseReplies(Transcript(tc.file));
    for (const Expected& e : tc.expected) {
      EXPECT_EQ(e.get(store), e.value) << tc.file << ": " << e.what;
    }
  }
}

TEST(Esp8266ParseReplies, ValuesAreCutAtOneHundredCharactersDroppedQuotesIncluded) {
  // 150 characters overshoot the 100-character cut for each kind of value.
  const std::string long_text(150, '7');
  const ReadStore store = ParseReplies("+CIPSTO:" + long_text + "\r\n+CIPSTAMAC_CUR:\"" + long_text +
                                       "\"\r\n+CWJAP_DEF:\"" + long_text + "\",\"x\",1,-2\r\n");
  // A value without quotes keeps exactly its first 100 characters.
  EXPECT_EQ(store[Slot::CipSto], std::string(100, '7'));
  // The opening quote is skipped but walked.
  EXPECT_EQ(store[Slot::StaMacCur], std::string(99, '7'));
  EXPECT_EQ(store[Slot::JoinDef].size(), 100u);
  // The SSID field walks at most 100 characters of its value, the opening quote first.
  EXPECT_EQ(Field(store.join_def, JoinField::Ssid), std::string(99, '7'));
}

TEST(Esp8266ParseReplies, AValueEndsAtTheLineEnd) {
  // Three line endings: CR LF, LF alone, and CR alone at the very end. Each one ends its value.
  const ReadStore store = ParseReplies("+CWMODE_DEF:2\r\n+CWMODE_CUR:1\nAT version:1.7.0.0\r");
  EXPECT_EQ(store[Slot::ModeDef], "2");
  EXPECT_EQ(store[Slot::ModeCur], "1");
  EXPECT_EQ(store.at_version_short, "1.7.0.0");
}

TEST(Esp8266ParseReplies, ReplyWithoutAnyKeyLeavesEveryValueEmpty) {
  // Lines with no key at all, non-ASCII bytes included.
  const ReadStore store = ParseReplies("\r\nbusy p...\r\n\x8b\xe4ready\r\n");
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    // JoinCur is the exception: when absent it reads as No AP, as the expectation after the loop
    // checks.
    if (static_cast<Slot>(i) == Slot::JoinCur) continue;
    EXPECT_EQ(store.values[i], "") << "slot " << i;
  }
  EXPECT_EQ(store[Slot::JoinCur], "No AP");
}

TEST(Esp8266HasErrorLine, OnlyALineThatIsErrorCounts) {
  const struct {
    const char* text;
    bool error;
  } cases[] = {
      {"\r\nOK\r\n\r\nERROR\r\n", true},
      {"ERROR", true},
      {"\r\nerror\r\n", true},
      {"AT+CWJAP_DEF=\"ERROR\",\"x\"\r\r\n\r\nOK\r\n", false},
      {"+CWJAP:3\r\n\r\nFAIL\r\n", false},
      {"ERRORS\r\n", false},
      {"", false},
  };
  // A text without line breaks counts as one line. ERROR as quoted text, FAIL, ERRORS and the
  // empty string all give false.
  for (const auto& tc : cases) EXPECT_EQ(HasErrorLine(tc.text), tc.error) << tc.text;
}

TEST(Esp8266QuotedArgument, EscapesSeparatorsAndRefusesWhatALineCannotCarry) {
  const struct {
    std::string field;
    std::optional<std::string> argument;
  } cases[] = {
      {"plain", "plain"},
      {"ab,c", "ab\\,c"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"back\\slash", "back\\\\slash"},
      {"Склад", ui::text::utf8_to_cp1251("Склад")},
      {"", ""},
      {"two\r\nlines", std::nullopt},
      {"line\n", std::nullopt},
      {std::string("nul\0byte", 8), std::nullopt},
      {"emoji 😀", std::nullopt},
      {"漢字", std::nullopt},
  };
  // Separators get a backslash and the text is converted to Windows-1251. A CR, an LF, a NUL byte
  // or a character Windows-1251 lacks gives nullopt, while an empty field gives an empty argument.
  // The length 8 keeps the NUL inside the string.
  for (const auto& tc : cases) EXPECT_EQ(QuotedArgument(tc.field), tc.argument) << tc.field;
}

TEST(Esp8266MaskPassPhrases, HidesEveryPassPhraseSentOrReceived) {
  const struct {
    const char* line;
    const char* masked;
  } cases[] = {
      {"AT+CWJAP_DEF=\"zelpo-k\",\"velotrandem4k\"", "AT+CWJAP_DEF=\"zelpo-k\",\"*************\""},
      {"AT+CWSAP_DEF=\"ap\",\"4702958163\",1,3", "AT+CWSAP_DEF=\"ap\",\"**********\",1,3"},
      // Escapes inside the SSID and the pass phrase are honoured.
      {"AT+CWJAP_DEF=\"a\\\",\\\"b\",\"p\\\"w\"", "AT+CWJAP_DEF=\"a\\\",\\\"b\",\"****\""},
      {"at+cwjap_cur=\"x\",\"secret\"", "at+cwjap_cur=\"x\",\"******\""},
      {"+CWSAP_DEF:\"ap\",\"4702958163\",1,3,4,0", "+CWSAP_DEF:\"ap\",\"**********\",1,3,4,0"},
      {"+CWSAP_CUR:\"ap\",\"\",1,0,4,0", "+CWSAP_CUR:\"ap\",\"\",1,0,4,0"},
      // An answer is not escaped: a quote or comma in the pass phrase stays hidden.
      {"+CWSAP_DEF:\"ap\",\"a\",\"b\",6,3,4,0", "+CWSAP_DEF:\"ap\",\"*****\",6,3,4,0"},
      // What cannot be taken apart is hidden whole.
      {"AT+CWJAP_DEF=\"unterminated,secret", "AT+CWJAP_DEF=********************"},
      {"+CWSAP_DEF:garbled", "+CWSAP_DEF:*******"},
      // Lines without a pass phrase are left alone.
      {"+CWJAP_DEF:\"zelpo-k\",\"c8:3a:35:0e:51:20\",6,-57", "+CWJAP_DEF:\"zelpo-k\",\"c8:3a:35:0e:51:20\",6,-57"},
      {"AT+CWSAP_DEF?", "AT+CWSAP_DEF?"},
      {"AT+CWMODE_DEF=3", "AT+CWMODE_DEF=3"},
  };
  // A pass phrase becomes one star per raw character, escapes included, so p\"w gives four stars.
  // In a reply quotes are not escapes: the field runs to the last quote before the numbers, so
  // a","b gives five. When the line cannot be split, everything after = or : is starred, for
  // example 20 characters after the = and 7 after the colon. Lower-case commands count too.
  for (const auto& tc : cases) EXPECT_EQ(MaskPassPhrases(tc.line), tc.masked) << tc.line;
}

}  // namespace
