// A BW16 end to end: the main window model reads, writes and restores a simulated BW16
// over a pseudo-terminal, directly or through a simulated terminal's pass-through, and
// the module's stored configuration shows what arrived.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "modules/bw16/Bw16Driver.h"
#include "modules/bw16/Bw16Page.h"
#include "sim/modules/Bw16Module.h"
#include "support/InOrder.h"
#include "support/WindowFixture.h"
#include "ui/Text.h"

namespace {

using namespace std::chrono_literals;

// A full access-point write ends 0.25 s (nominal) before its budget; faster, the threads'
// scheduling on a loaded machine could eat that margin.
constexpr int kSpeedup = 4;
constexpr auto kPatience = 60s;  // a bound for hung tests, never reached when all is well
constexpr const char* kMakerPassPhrase = "maker-pass-1";
constexpr const char* kDefaultPassPhrase = "default-pass-2";

// A module that has joined the shop's network.
sim::Bw16Config JoinedFactory() {
  sim::Bw16Config config;
  config.wifi_mode = 1;
  config.join_ssid = "Shop Floor";
  config.join_pass_phrase = "shop-pass";
  return config;
}

class Bw16EndToEndTest : public test::WindowTest {
 protected:
  Bw16EndToEndTest() : WindowTest({kSpeedup, kPatience, 115200, 4}) {}

  void Start(bool direct, sim::Bw16Config factory = JoinedFactory()) {
    auto config = TerminalConfigFor(direct);
    // As long as a BW16 operation's budget: its dialogue runs up to 14 s after the hand-over
    // (an access-point write), and polling resumes when the budget is spent.
    config.pass_through = 15s;
    auto module = std::make_unique<sim::Bw16Module>(std::move(factory));
    module_ = module.get();
    StartSimulator(std::move(module), config);
    app::Presets presets;
    presets.MakerNetworkPassPhrase = kMakerPassPhrase;
    presets.Bw16DefaultPassPhrase = kDefaultPassPhrase;
    ASSERT_NO_FATAL_FAILURE(StartWindow(presets));
    ASSERT_NO_FATAL_FAILURE(FindPage(wifi::kBW16, page));
  }

  std::string ReadModule() { return Operate(form->controls.ReadButton); }
  std::string WriteModule() { return Operate(form->controls.WriteButton); }

  modules::bw16::Bw16Controls& c() { return page->controls; }

  sim::Bw16Module* module_ = nullptr;  // owned by the terminal
  modules::bw16::Bw16Page* page = nullptr;
};

using test::InOrder;

TEST_F(Bw16EndToEndTest, ReadShowsTheModulesConfiguration) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  ASSERT_EQ(ReadModule(), kRead);

  EXPECT_EQ(form->controls.WiFiModuleType.text(), "BW16 Ai-Thinker");
  EXPECT_EQ(c().Ai_Thinker_BW16_AT_Version.text(), "V4.0.3");
  EXPECT_EQ(c().Ai_Thinker_BW16_FIRM_Version.text(), "BW16-V4.0.3");
  EXPECT_EQ(c().Ai_Thinker_BW16_NetWorkType.selected_text(), "Station");
  EXPECT_EQ(c().Ai_Thinker_BW16_STA_SSID.text(), "Shop Floor");
  EXPECT_EQ(c().Ai_Thinker_BW16_STA_Addressing.selected_text(), "DHCP");
  EXPECT_EQ(c().Ai_Thinker_BW16_STA_NetWorkAddress.text(), sim::Bw16Module::kDhcpAddress);
  EXPECT_EQ(c().Ai_Thinker_BW16_STA_FreqChannel.text(), "№6: 2437 МГц");
  EXPECT_EQ(c().Ai_Thinker_BW16_MacAddress.text(), "b4:e8:42:5a:10:c2");
  EXPECT_EQ(c().Ai_Thinker_BW16_AP_SSID.text(), "") << "no access point in station mode";
  EXPECT_TRUE(c().Ai_Thinker_BW16_STA_SSID.enabled());

  // The read lines a second apart, then the restart. (When the collection time runs out
  // while a reply is on its way, the window restarts the module too: lines may be added.)
  EXPECT_TRUE(
      InOrder(module_->lines(), {"AT+BLEMAC?", "AT+WAUTOCONN=1", "ATE0", "AT+GMR", "AT+BLEMODE?",
                                 "AT+WMODE?", "AT+WAUTOCONN?", "AT+WCOUNTRY?", "AT+WSDHCP?",
                                 "AT+WAPDHCP?", "AT+WAP?", "AT+WJAP?", "AT+RST"}));
}

TEST_F(Bw16EndToEndTest, StationWriteThenReadBackThroughTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_EQ(ReadModule(), kRead);
  c().Ai_Thinker_BW16_STA_SSID.user_edit("Склад 2");
  c().Ai_Thinker_BW16_STA_SecurityKey.user_edit("new-pass-1");
  c().Ai_Thinker_BW16_STA_Addressing.user_select(1);
  c().Ai_Thinker_BW16_STA_NetWorkAddress.user_edit("192.168.1.90");
  c().Ai_Thinker_BW16_STA_NetWorkMask.user_edit("255.255.255.0");
  c().Ai_Thinker_BW16_STA_Gateway.user_edit("192.168.1.1");
  ASSERT_EQ(WriteModule(), kWritten);

  const sim::Bw16Config stored = module_->config();
  EXPECT_EQ(stored.join_ssid, *ui::text::utf8_to_cp1251("Склад 2"));
  EXPECT_EQ(stored.join_pass_phrase, "new-pass-1");
  EXPECT_FALSE(stored.station_dhcp);
  EXPECT_EQ(stored.station_address, "192.168.1.90");
  EXPECT_EQ(stored.wifi_mode, 1);

  c().Ai_Thinker_BW16_STA_SSID.user_edit("");
  ASSERT_EQ(ReadModule(), kRead);
  EXPECT_EQ(c().Ai_Thinker_BW16_STA_SSID.text(), "Склад 2");
  EXPECT_EQ(c().Ai_Thinker_BW16_STA_Addressing.selected_text(), "Static");
  EXPECT_EQ(c().Ai_Thinker_BW16_STA_NetWorkAddress.text(), "192.168.1.90");
  EXPECT_EQ(c().Ai_Thinker_BW16_STA_NetWorkMask.text(), "255.255.255.0");
}

TEST_F(Bw16EndToEndTest, AccessPointWriteThenReadBack) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  ASSERT_EQ(ReadModule(), kRead);
  c().Ai_Thinker_BW16_NetWorkType.user_select(3);
  c().Ai_Thinker_BW16_AP_SSID.user_edit("Hall \"East\"");
  c().Ai_Thinker_BW16_AP_SecurityKey.user_edit("hall-pass");
  c().Ai_Thinker_BW16_AP_FreqChannel.user_select(26);
  ASSERT_EQ(WriteModule(), kWritten);

  const sim::Bw16Config stored = module_->config();
  EXPECT_EQ(stored.wifi_mode, 2);
  EXPECT_EQ(stored.ap_ssid, "Hall \"East\"");
  EXPECT_EQ(stored.ap_pass_phrase, "hall-pass");
  EXPECT_EQ(stored.ap_channel, 149);
  // Closed by echo off and a restart.
  EXPECT_TRUE(
      InOrder(module_->lines(), {"AT+WMODE=2,1", R"(AT+WAP="Hall \"East\"",hall-pass,149,3,0)",
                                 "AT+WAUTOCONN=1", "ATE0", "AT+RST"}));

  ASSERT_EQ(ReadModule(), kRead);
  EXPECT_EQ(c().Ai_Thinker_BW16_NetWorkType.selected_text(), "Access Point");
  EXPECT_EQ(c().Ai_Thinker_BW16_AP_SSID.text(), "Hall \"East\"");
  EXPECT_EQ(c().Ai_Thinker_BW16_AP_FreqChannel.selected_text(), "№149: 5745 МГц");
  EXPECT_EQ(c().Ai_Thinker_BW16_AP_Encryption_Indicator.text(), "WPA2 AES");
}

TEST_F(Bw16EndToEndTest, MakersNetworkIsWrittenThenRestoreBringsBackTheFactory) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  ASSERT_EQ(ReadModule(), kRead);
  form->controls.SetZelpo_K_Button.click();
  EXPECT_EQ(c().Ai_Thinker_BW16_STA_SSID.text(), "zelpo-k");
  ASSERT_EQ(WriteModule(), kWritten);
  sim::Bw16Config stored = module_->config();
  EXPECT_EQ(stored.join_ssid, "zelpo-k");
  EXPECT_EQ(stored.join_pass_phrase, kMakerPassPhrase);
  EXPECT_TRUE(stored.station_dhcp);

  host.queue_answer(true);
  ASSERT_EQ(Operate(form->controls.ReSetWiFiButton), kReset);
  stored = module_->config();
  EXPECT_EQ(stored.join_ssid, "Shop Floor");
  EXPECT_EQ(stored.join_pass_phrase, "shop-pass");
  const auto lines = module_->lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "AT+WMODE=0,0");
  EXPECT_EQ(lines.back(), "AT+RESTORE");
}

TEST_F(Bw16EndToEndTest, RefusedLineReportsTheWriteError) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  ASSERT_EQ(ReadModule(), kRead);
  c().Ai_Thinker_BW16_NetWorkType.user_select(3);
  c().Ai_Thinker_BW16_AP_SSID.user_edit("Hall");
  c().Ai_Thinker_BW16_AP_SecurityKey.user_edit("short");  // the module wants 8 to 64
  c().Ai_Thinker_BW16_AP_FreqChannel.user_select(1);
  EXPECT_EQ(WriteModule(), kWriteError);
  EXPECT_EQ(module_->config().ap_ssid, "BW16_AP") << "the refused settings were not stored";
}

}  // namespace
