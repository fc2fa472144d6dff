// Pass phrases in BW16 dialogue lines, as the monitor and the exchange log may show them,
// and field texts as write arguments.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "modules/bw16/Bw16Arguments.h"
#include "modules/bw16/Bw16Driver.h"

namespace {

// The pass phrase field becomes one asterisk per character, nine for "shop-pass". A quoted phrase
// keeps its quotes and is counted between them with its escapes, so p\"q,r gives six. Commands
// match in either letter case. Lines with no pass field, or an empty one, pass unchanged.
TEST(Bw16Secrets, PassPhrasesBecomeAsterisksWhereverTheyTravel) {
  const std::pair<const char*, const char*> cases[] = {
      {"AT+WJAP=Shop,shop-pass", "AT+WJAP=Shop,*********"},
      {"AT+WAP=Hall,hall-pass,36,3,0", "AT+WAP=Hall,*********,36,3,0"},
      {R"(AT+WJAP="a,b","p\"q,r")", R"(AT+WJAP="a,b","******")"},
      {"at+wjap=Shop,shop-pass", "at+wjap=Shop,*********"},
      {"+WAP:Hall,hall-pass,WPA2 AES,36,3,0,mac,ip,gw",
       "+WAP:Hall,*********,WPA2 AES,36,3,0,mac,ip,gw"},
      {"+WJAP:1,Shop,shop-pass,bssid,WPA2 AES", "+WJAP:1,Shop,*********,bssid,WPA2 AES"},
      {"\r\n+WJAP:1,Shop,shop-pass\r\nOK\r\n", "\r\n+WJAP:1,Shop,*********\r\nOK\r\n"},
      {"AT+WJAP=Shop,", "AT+WJAP=Shop,"},
      {"+WAP:19", "+WAP:19"},
      {"AT+WSDHCP=0,10.0.0.5,255.0.0.0,10.0.0.1", "AT+WSDHCP=0,10.0.0.5,255.0.0.0,10.0.0.1"},
      {"AT+WMODE=2,1", "AT+WMODE=2,1"},
  };
  const modules::bw16::Bw16Driver driver;
  for (const auto& [line, shown] : cases) EXPECT_EQ(driver.MaskSecrets(line), shown) << line;
}

// Plain text and a lone backslash pass as they are. A field with a comma or quote is wrapped in
// quotes, with inner quotes and backslashes then escaped. CR, LF and NUL are refused with nullopt,
// and so is a character with no mapping, as in the last case.
TEST(Bw16Arguments, FieldsBecomeArgumentsOrAreRefused) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"Shop", "Shop"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", R"("say \"hi\"")"},
      {R"(back\slash)", R"(back\slash)"},
      {R"(a,b\c)", R"("a,b\\c")"},
      {"Склад", "\xD1\xEA\xEB\xE0\xE4"},
      {"line\r", std::nullopt},
      {"line\nbreak", std::nullopt},
      {std::string("nul\0x", 5), std::nullopt},
      {"中", std::nullopt},
  };
  for (const auto& [field, argument] : cases) {
    EXPECT_EQ(modules::bw16::WriteArgument(field), argument) << field;
  }
}

}  // namespace
