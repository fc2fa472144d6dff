// A BW16 end to end: the main window model reads, writes and restores a simulated BW16
// over a pseudo-terminal, directly or through a simulated terminal's pass-through, and
// the module's stored configuration shows what arrived.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "modules/bw16/Bw16Driver.h"
#include "modules/bw16/Bw16Page.h"
#include "sim/TerminalSimulator.h"
#include "sim/modules/Bw16Module.h"
#include "support/InOrder.h"
#include "support/LineSettings.h"
#include "support/ScopedRuntimeDir.h"
#include "ui/HeadlessHost.h"
#include "ui/Text.h"
#include "ui/Timing.h"

namespace {

using namespace std::chrono_literals;

constexpr int kPort = 152;
constexpr std::uint8_t kAddress = 4;
// A full access-point write ends 0.25 s (nominal) before its budget; faster, the threads'
// scheduling on a loaded machine could eat that margin.
constexpr int kSpeedup = 4;
constexpr auto kPatience = 60s;  // a bound for hung tests, never reached when all is well
constexpr const char* kMakerPassPhrase = "maker-pass-1";
constexpr const char* kDefaultPassPhrase = "default-pass-2";

constexpr const char* kRead = "  Параметры Wi-Fi прочитаны";
constexpr const char* kWritten = "  Параметры Wi-Fi записаны";
constexpr const char* kWriteError = "  Ошибка записи параметров Wi-Fi";
constexpr const char* kRestored = "  Параметры Wi-Fi сброшены";

// A module that has joined the shop's network.
sim::Bw16Config JoinedFactory() {
  sim::Bw16Config config;
  config.wifi_mode = 1;
  config.join_ssid = "Shop Floor";
  config.join_pass_phrase = "shop-pass";
  return config;
}

class Bw16EndToEndTest : public ::testing::Test {
 protected:
  void TearDown() override {
    form.reset();
    terminal.reset();
    ui::timing::set_speedup(1);
  }

  void Start(bool direct, sim::Bw16Config factory = JoinedFactory()) {
    ui::timing::set_speedup(kSpeedup);
    settings = test::LineSettings(kPort, 115200, kAddress, direct);
    sim::TerminalConfig config;
    config.com_number = kPort;
    config.description.reset();
    config.direct = direct;
    config.address = kAddress;
    // As long as a BW16 operation's budget: its dialogue runs up to 14 s after the hand-over
    // (an access-point write), and polling resumes when the budget is spent.
    config.pass_through = 15s;
    auto module = std::make_unique<sim::Bw16Module>(std::move(factory));
    module_ = module.get();
    terminal = std::make_unique<sim::TerminalSimulator>(config, std::move(module));
    app::Presets presets;
    presets.MakerNetworkPassPhrase = kMakerPassPhrase;
    presets.Bw16DefaultPassPhrase = kDefaultPassPhrase;
    form = std::make_unique<app::MainForm>(host, settings, serial::MakeSystemPortSource(), presets);
    form->FormShow();
    ASSERT_EQ(form->controls.ComPortTestUnAvailable.text(), "открыт")
        << form->controls.ComPortTestUnAvailable.hint();
    page = dynamic_cast<modules::bw16::Bw16Page*>(form->drivers.Page(wifi::kBW16));
    ASSERT_NE(page, nullptr);
    if (!direct) {
      form->controls.RequestAddress.click();
      ASSERT_TRUE(RunUntil([&] { return !form->controls.SerialNumber.text().empty(); }));
    }
  }

  bool RunUntil(const std::function<bool()>& condition) {
    return host.run_until(condition, kPatience);
  }

  // Presses an operation's button and runs the operation to its end; the status line.
  std::string Operate(ui::Button& button) {
    auto& engine = form->engine;
    EXPECT_TRUE(RunUntil([&] { return button.enabled(); })) << button.name() << " stays disabled";
    button.click();
    EXPECT_NE(engine.CurrentOperation.load(), wifi::kNoOperation) << button.name() << " refused";
    EXPECT_TRUE(RunUntil([&] { return engine.CurrentOperation.load() == wifi::kNoOperation; }))
        << "never finished";
    return form->controls.WiFiMessage.text();
  }
  std::string ReadModule() { return Operate(form->controls.ReadButton); }
  std::string WriteModule() { return Operate(form->controls.WriteButton); }

  modules::bw16::Bw16Controls& c() { return page->controls; }

  test::ScopedRuntimeDir runtime_dir;  // first: the ports directory comes from it
  ui::HeadlessHost host;
  app::TProgramSettings settings;
  std::unique_ptr<sim::TerminalSimulator> terminal;
  std::unique_ptr<app::MainForm> form;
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
  ASSERT_EQ(Operate(form->controls.ReSetWiFiButton), kRestored);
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
