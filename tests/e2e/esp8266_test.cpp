// The ESP8266 family end to end: the main window model drives a simulated ESP8266 over a
// real pseudo-terminal, directly and through a simulated terminal's pass-through. What
// a write stores is what the next read shows.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <tuple>

#include "modules/esp8266/Esp8266Page.h"
#include "sim/modules/Esp8266Module.h"
#include "support/Esp8266InService.h"
#include "support/WindowFixture.h"
#include "wifi/ModuleTypes.h"

namespace {

using namespace std::chrono_literals;
using modules::esp8266::Esp8266Page;
using Config = sim::Esp8266Module::Config;

constexpr auto kPatience = 60s;  // a bound for hung tests, never reached when all is well
// The pass-through window and the probe windows are wall-clock time at this speed: a busy
// machine must not stretch a dialogue past them.
constexpr int kSpeedup = 10;

app::Presets ShippedPresets() {
  app::Presets p;
  p.MakerNetworkPassPhrase = "velotrandem4k";
  p.Esp8266SoftApPassPhrase = "4702958163";
  return p;
}

class Esp8266Rig : public test::WindowTest {
 protected:
  Esp8266Rig() : WindowTest({kSpeedup, kPatience, 115200, 2}) {}

  bool direct() const { return direct_; }

  void Start(Config config) {
    auto emulator = std::make_unique<sim::Esp8266Module>(std::move(config),
                                                         sim::Esp8266Module::Durations{});
    module = emulator.get();
    StartSimulator(std::move(emulator), TerminalConfigFor(direct()));
    ASSERT_NO_FATAL_FAILURE(StartWindow(ShippedPresets()));
    ASSERT_NO_FATAL_FAILURE(FindPage(wifi::kESP8266, page));
  }

  std::string Read() { return Operate(form->controls.ReadButton); }
  std::string Write() { return Operate(form->controls.WriteButton); }
  std::string Reset() {
    host.queue_answer(true);
    return Operate(form->controls.ReSetWiFiButton);
  }

  // Everything the monitor and the exchange log show.
  std::string Shown() {
    std::string text;
    for (const auto& entry : form->monitor.COMM_PortMonitorRichEdit.entries()) text += entry.text + "\n";
    for (const auto& line : form->monitor.Lines()) text += line.bytes;
    form->controls.WIFI_Modules_ConfigVariablesView.click();
    for (const auto& line : form->exchange_log.WIFI_ModulesToMemo.lines()) text += line + "\n";
    for (const auto& line : form->exchange_log.WIFI_ModulesFromMemo.lines()) text += line + "\n";
    return text;
  }

  sim::Esp8266Module* module = nullptr;  // owned by the terminal
  Esp8266Page* page = nullptr;
  bool direct_ = true;
};

// Every operation both ways: directly and through the terminal's pass-through.
class Esp8266EndToEnd : public Esp8266Rig, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    direct_ = GetParam();
    Esp8266Rig::SetUp();
  }
};

// What does not depend on the path, directly.
using Esp8266Direct = Esp8266Rig;

TEST_P(Esp8266EndToEnd, ReadShowsTheModulesSettings) {
  ASSERT_NO_FATAL_FAILURE(Start(test::Esp8266InService()));
  ASSERT_EQ(Read(), kRead);
  const Esp8266Page& p = *page;
  EXPECT_EQ(form->controls.WIFI_ModulesTab.active_name(), "ESP8266");
  EXPECT_EQ(p.ESP8266_AT_Version.text(), "1.6.2.0");
  EXPECT_EQ(p.ESP8266_SDK_Version.text(), "2.2.1");
  EXPECT_EQ(p.ESP8266_MacAddress.text(), "5C:CF:7F:1A:2B:3C");
  EXPECT_EQ(p.ESP8266_AP_MacAddress.text(), "5E:CF:7F:1A:2B:3C");
  EXPECT_EQ(p.ESP8266_NetWorkType.selected_text(), "STA+AP");
  EXPECT_EQ(p.ESP8266_STA_SSID.text(), "Склад-2");
  EXPECT_EQ(p.ESP8266_STA_Addressing.selected_text(), "Static");
  EXPECT_EQ(p.ESP8266_STA_NetWorkAddress.text(), "10.1.2.30");
  EXPECT_EQ(p.ESP8266_STA_Gateway.text(), "10.1.2.1");
  EXPECT_EQ(p.ESP8266_STA_NetWorkMask.text(), "255.255.255.0");
  EXPECT_EQ(p.ESP8266_AP_SSID.text(), "KR-210");
  EXPECT_EQ(p.ESP8266_AP_Addressing.selected_text(), "DHCP");
  EXPECT_EQ(p.ESP8266_AP_Encryption.selected_text(), "WPA2");
  EXPECT_EQ(p.ESP8266_AP_FreqChannel.selected_text(), "№11: 2462 МГц");
  EXPECT_EQ(p.ESP8266_AP_NetWorkAddress.text(), "192.168.4.1");
  EXPECT_TRUE(p.ESP8266_STA_SSID.enabled());
  // The soft AP's pass phrase came with the replies, but is shown nowhere.
  EXPECT_EQ(Shown().find("terminal-key"), std::string::npos);
}

TEST_P(Esp8266EndToEnd, WriteThenReadShowsWhatWasWritten) {
  ASSERT_NO_FATAL_FAILURE(Start(sim::Esp8266Module::FactoryConfig()));
  ASSERT_EQ(Read(), kRead);
  Esp8266Page& p = *page;
  p.ESP8266_NetWorkType.user_select(3);
  p.ESP8266_STA_SSID.user_edit("Цех \"3\",север");
  p.ESP8266_STA_SecurityKey.user_edit("key,with\\odd\"chars");
  p.ESP8266_STA_Addressing.user_select(2);
  p.ESP8266_STA_NetWorkAddress.user_edit("192.168.7.20");
  p.ESP8266_STA_Gateway.user_edit("192.168.7.1");
  p.ESP8266_STA_NetWorkMask.user_edit("255.255.255.0");
  p.ESP8266_AP_SSID.user_edit("Весы-7");
  p.ESP8266_AP_Encryption.user_select(4);
  p.ESP8266_AP_SecurityKey.user_edit("apkey-2024");
  p.ESP8266_AP_FreqChannel.user_select(9);
  p.ESP8266_AP_Addressing.user_select(1);
  p.ESP8266_AP_NetWorkAddress.user_edit("192.168.9.1");
  ASSERT_EQ(Write(), kWritten);

  const Config stored = module->stored();
  EXPECT_EQ(stored.mode, 3);
  EXPECT_EQ(stored.join_ssid, "\xD6\xE5\xF5 \"3\",\xF1\xE5\xE2\xE5\xF0");  // Windows-1251
  EXPECT_EQ(stored.join_pass_phrase, "key,with\\odd\"chars");
  EXPECT_EQ(stored.soft_ap.pass_phrase, "apkey-2024");
  EXPECT_EQ(stored.soft_ap.encryption, 4);
  EXPECT_EQ(stored.soft_ap.channel, 9);
  EXPECT_EQ(stored.dhcp, 1);  // static station, DHCP server on the soft AP
  EXPECT_EQ(stored.soft_ap_address.ip, "192.168.9.1");
  const std::string shown = Shown();
  EXPECT_EQ(shown.find("apkey-2024"), std::string::npos);
  EXPECT_EQ(shown.find("key,with"), std::string::npos);
  EXPECT_NE(shown.find("AT+CWJAP_DEF="), std::string::npos);

  p.ClearPage();
  ASSERT_EQ(Read(), kRead);
  // A comma or quote in an SSID comes back cut there: the module prints it unescaped.
  EXPECT_EQ(p.ESP8266_STA_SSID.text(), "Цех ");
  EXPECT_EQ(p.ESP8266_NetWorkType.selected_text(), "STA+AP");
  EXPECT_EQ(p.ESP8266_STA_Addressing.selected_text(), "Static");
  EXPECT_EQ(p.ESP8266_STA_NetWorkAddress.text(), "192.168.7.20");
  EXPECT_EQ(p.ESP8266_STA_Gateway.text(), "192.168.7.1");
  EXPECT_EQ(p.ESP8266_AP_SSID.text(), "Весы-7");
  EXPECT_EQ(p.ESP8266_AP_Encryption.selected_text(), "WPA+WPA2");
  EXPECT_EQ(p.ESP8266_AP_FreqChannel.selected(), 9);
  EXPECT_EQ(p.ESP8266_AP_Addressing.selected_text(), "DHCP");
  EXPECT_EQ(p.ESP8266_AP_NetWorkAddress.text(), "192.168.9.1");
}

TEST_P(Esp8266EndToEnd, MakersNetworkWrittenIsReadBack) {
  ASSERT_NO_FATAL_FAILURE(Start(sim::Esp8266Module::FactoryConfig()));
  ASSERT_EQ(Read(), kRead);
  ASSERT_EQ(page->ESP8266_NetWorkType.selected_text(), "Access Point");
  form->controls.SetZelpo_K_Button.click();
  EXPECT_EQ(page->ESP8266_STA_SSID.text(), "zelpo-k");
  EXPECT_EQ(page->ESP8266_NetWorkType.selected_text(), "Station");
  ASSERT_EQ(Write(), kWritten);
  const Config stored = module->stored();
  EXPECT_EQ(stored.mode, 1);
  EXPECT_EQ(stored.join_ssid, "zelpo-k");
  EXPECT_EQ(stored.join_pass_phrase, "velotrandem4k");
  EXPECT_EQ(stored.dhcp & 2, 2);
  EXPECT_EQ(Shown().find("velotrandem4k"), std::string::npos);

  page->ClearPage();
  ASSERT_EQ(Read(), kRead);
  EXPECT_EQ(page->ESP8266_STA_SSID.text(), "zelpo-k");
  EXPECT_EQ(page->ESP8266_NetWorkType.selected_text(), "Station");
  EXPECT_EQ(page->ESP8266_STA_Addressing.selected_text(), "DHCP");
  EXPECT_EQ(page->ESP8266_STA_NetWorkAddress.text(), "192.168.10.57");  // the lease
}

TEST_P(Esp8266EndToEnd, ResetThenReadShowsFactoryValues) {
  ASSERT_NO_FATAL_FAILURE(Start(test::Esp8266InService()));
  // Through the terminal, reset is offered once a read has shown the module.
  ASSERT_EQ(Read(), kRead);
  ASSERT_EQ(page->ESP8266_AP_SSID.text(), "KR-210");
  ASSERT_EQ(Reset(), kReset);
  EXPECT_EQ(module->stored(), sim::Esp8266Module::FactoryConfig());
  ASSERT_EQ(Read(), kRead);
  EXPECT_EQ(page->ESP8266_NetWorkType.selected_text(), "Access Point");
  EXPECT_EQ(page->ESP8266_AP_SSID.text(), "ESP_1A2B3C");
  EXPECT_EQ(page->ESP8266_AP_Encryption.selected_text(), "ОТКЛЮЧЕНО");
  EXPECT_EQ(page->ESP8266_AP_FreqChannel.selected(), 1);
  EXPECT_EQ(page->ESP8266_STA_SSID.text(), "");
  EXPECT_EQ(page->ESP8266_STA_Addressing.selected_text(), "DHCP");
}

TEST_P(Esp8266EndToEnd, ALineTheModuleRefusesFailsTheWrite) {
  ASSERT_NO_FATAL_FAILURE(Start(sim::Esp8266Module::FactoryConfig()));
  ASSERT_EQ(Read(), kRead);
  page->ESP8266_AP_Encryption.user_select(3);
  page->ESP8266_AP_SecurityKey.user_edit("short");  // WPA2 needs at least 8 characters
  page->ESP8266_AP_SSID.user_edit("NewName");
  ASSERT_EQ(Write(), kWriteError);
  EXPECT_EQ(form->controls.WiFiMessage.colour(), ui::colour::Red);
  // The lines before and after the refused one were taken.
  EXPECT_EQ(module->stored().soft_ap.ssid, "ESP_1A2B3C");
  EXPECT_EQ(module->stored().mode, 2);
  EXPECT_EQ(page->ESP8266_AP_SSID.text(), "");  // the failed write blanks the page
}

TEST_F(Esp8266Direct, AJoinThatFindsNoNetworkIsStillAWrite) {
  ASSERT_NO_FATAL_FAILURE(Start(sim::Esp8266Module::FactoryConfig()));
  module->set_station_reachable(false);
  ASSERT_EQ(Read(), kRead);
  page->ESP8266_NetWorkType.user_select(1);
  page->ESP8266_STA_SSID.user_edit("far-away");
  ASSERT_EQ(Write(), kWritten);
  EXPECT_EQ(module->stored().join_ssid, "far-away");
  ASSERT_EQ(Read(), kRead);
  EXPECT_EQ(page->ESP8266_STA_SSID.text(), "");  // not joined: "No AP"
}

INSTANTIATE_TEST_SUITE_P(Paths, Esp8266EndToEnd, ::testing::Bool(), [](const auto& info) {
  return info.param ? std::string("Direct") : std::string("ThroughTerminal");
});

}  // namespace
