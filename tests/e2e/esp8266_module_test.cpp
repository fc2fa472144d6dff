// The ESP8266 emulator on its own: the answers of the AT firmware it plays, with the time
// given by the test.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "sim/modules/Esp8266Module.h"
#include "ui/Timing.h"

namespace {

using namespace std::chrono_literals;
using sim::Esp8266Module;
using Clock = Esp8266Module::Clock;

struct Dialogue {
  Esp8266Module module;
  Clock::time_point now = Clock::now();

  // Sends a line; what the module answers at once and within `wait`.
  std::string Say(const std::string& line, std::chrono::milliseconds wait = 0ms) {
    std::string answer = module.Receive(line + "\r\n", now);
    now += wait;
    return answer + module.Poll(now);
  }
};

TEST(Esp8266Module, AnswersInTheFirmwaresForms) {
  Dialogue d;
  EXPECT_EQ(d.Say("AT"), "AT\r\r\n\r\nOK\r\n");  // echo on after boot
  const struct {
    const char* line;
    const char* answer;
  } cases[] = {
      {"ATE0", "ATE0\r\r\n\r\nOK\r\n"},  // echoed before it takes effect
      {"AT+CWMODE_CUR?", "+CWMODE_CUR:2\r\n\r\nOK\r\n"},
      {"at+cwmode_def?", "+CWMODE_DEF:2\r\n\r\nOK\r\n"},
      {"AT+CIPSTAMAC_CUR?", "+CIPSTAMAC_CUR:\"5c:cf:7f:1a:2b:3c\"\r\n\r\nOK\r\n"},
      {"AT+CIPAP_CUR?", "+CIPAP_CUR:ip:\"192.168.4.1\"\r\n+CIPAP_CUR:gateway:\"192.168.4.1\"\r\n"
                        "+CIPAP_CUR:netmask:\"255.255.255.0\"\r\n\r\nOK\r\n"},
      {"AT+CIFSR", "+CIFSR:APIP,\"192.168.4.1\"\r\n+CIFSR:APMAC,\"5e:cf:7f:1a:2b:3c\"\r\n\r\nOK\r\n"},
      {"AT+CWJAP_DEF?", "No AP\r\n\r\nOK\r\n"},
      {"AT+CWSAP_DEF?", "+CWSAP_DEF:\"ESP_1A2B3C\",\"\",1,0,4,0\r\n\r\nOK\r\n"},
      {"AT+CWDHCP_CUR?", "+CWDHCP_CUR:3\r\n\r\nOK\r\n"},
      {"AT+CIPSTO?", "+CIPSTO:180\r\n\r\nOK\r\n"},
      {"AT+BLEMAC?", "\r\nERROR\r\n"},
      // Set commands: malformed or refused arguments.
      {"AT+CWMODE_DEF=4", "\r\nERROR\r\n"},
      {"AT+CWSAP_DEF=\"ap\",\"short\",1,3", "\r\nERROR\r\n"},  // WPA2 needs 8 characters
      {"AT+CWSAP_DEF=\"ap\",\"\",1,1", "\r\nERROR\r\n"},       // no WEP
      {"AT+CWSAP_DEF=\"ap\",\"\",14,0", "\r\nERROR\r\n"},
      {"AT+CWSAP_DEF=\"ap,\"\",1,0", "\r\nERROR\r\n"},         // unterminated
      {"AT+CIPAP_DEF=\"192.168.4.256\"", "\r\nERROR\r\n"},
      {"AT+CIPSTA_DEF=\"10.0.0.1\",\"10.0.0\",\"255.0.0.0\"", "\r\nERROR\r\n"},
      {"AT+CWJAP_DEF=\"net\",\"key\"", "\r\nERROR\r\n"},  // soft AP only: no station
      // Accepted ones.
      {"AT+CWSAP_DEF=\"a\\,b\\\"c\",\"pass\\\\word\",6,3", "\r\nOK\r\n"},
      {"AT+CWSAP_CUR?", "+CWSAP_CUR:\"a,b\"c\",\"pass\\word\",6,3,4,0\r\n\r\nOK\r\n"},
      {"AT+CWMODE_CUR=1", "\r\nOK\r\n"},
      {"AT+CWMODE_DEF?", "+CWMODE_DEF:2\r\n\r\nOK\r\n"},  // _CUR is not stored
      {"AT+CWSAP_CUR?", "\r\nERROR\r\n"},                 // no soft AP in station mode
  };
  for (const auto& tc : cases) EXPECT_EQ(d.Say(tc.line), tc.answer) << tc.line;
  EXPECT_EQ(d.module.stored().soft_ap.ssid, "a,b\"c");
  EXPECT_EQ(d.module.current().mode, 1);
}

TEST(Esp8266Module, AJoinKeepsTheModuleBusyThenConnectsOrFails) {
  ui::timing::set_speedup(1);
  for (const bool reachable : {true, false}) {
    Dialogue d;
    d.module.set_station_reachable(reachable);
    d.Say("ATE0");
    ASSERT_EQ(d.Say("AT+CWMODE_DEF=3"), "\r\nOK\r\n");
    EXPECT_EQ(d.Say("AT+CWJAP_DEF=\"zelpo-k\",\"velotrandem4k\""), "");
    EXPECT_EQ(d.Say("AT+CWJAP_CUR?"), "busy p...\r\n");
    EXPECT_EQ(d.Say("AT", 400ms), reachable ? "busy p...\r\nWIFI CONNECTED\r\nWIFI GOT IP\r\n\r\nOK\r\n"
                                            : "busy p...\r\n+CWJAP:3\r\n\r\nFAIL\r\n");
    // The settings are kept either way; only a joined station reports its network.
    EXPECT_EQ(d.module.stored().join_ssid, "zelpo-k");
    EXPECT_EQ(d.Say("AT+CWJAP_DEF?"),
              reachable ? "+CWJAP_DEF:\"zelpo-k\",\"c8:3a:35:0e:51:20\",6,-57\r\n\r\nOK\r\n"
                        : "No AP\r\n\r\nOK\r\n");
  }
}

TEST(Esp8266Module, RestartIsDeafThenReadyFromTheStoredSettingsWithEchoOn) {
  ui::timing::set_speedup(1);
  Dialogue d;
  d.Say("ATE0");
  d.Say("AT+CWMODE_CUR=3");
  ASSERT_EQ(d.Say("AT+RST"), "\r\nOK\r\n");
  EXPECT_EQ(d.Say("AT", 100ms), "");  // not heard
  const std::string boot = d.module.Poll(d.now += 300ms);
  EXPECT_TRUE(boot.ends_with("\r\nready\r\n")) << boot;
  EXPECT_GT(boot.size(), std::string("\r\nready\r\n").size());  // the noise before it
  EXPECT_EQ(boot.find("OK"), std::string::npos);
  EXPECT_EQ(d.Say("AT+CWMODE_CUR?"), "AT+CWMODE_CUR?\r\r\n+CWMODE_CUR:2\r\n\r\nOK\r\n");
}

TEST(Esp8266Module, RestoreBringsBackTheFactorySettings) {
  ui::timing::set_speedup(1);
  Dialogue d;
  d.Say("ATE0");
  d.Say("AT+CWMODE_DEF=1");
  d.Say("AT+CWDHCP_DEF=1,0");
  d.Say("AT+CIPSTA_DEF=\"10.0.0.2\",\"10.0.0.1\",\"255.0.0.0\"");
  ASSERT_NE(d.module.stored(), Esp8266Module::FactoryConfig());
  ASSERT_EQ(d.Say("AT+RESTORE", 400ms).substr(0, 6), "\r\nOK\r\n");
  EXPECT_EQ(d.module.stored(), Esp8266Module::FactoryConfig());
  EXPECT_EQ(d.module.current(), Esp8266Module::FactoryConfig());
  EXPECT_TRUE(d.module.echo());
}

}  // namespace
