// The SPWF family end to end: the main window model reads, writes and resets a simulated
// SPWF01 or SPWF04 through a real pseudo-terminal, directly or through a simulated
// terminal's pass-through, and the module keeps what was written.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "modules/spwf/SpwfPage.h"
#include "sim/modules/Spwf01Module.h"
#include "sim/modules/Spwf04Module.h"
#include "support/WindowFixture.h"

namespace {

using namespace std::chrono_literals;
using namespace modules::spwf;

// A read's 27 lines take about 6 s of its 10 s collection time; at this speed the 4 s left
// are 0.5 s, enough for the pauses to overrun on a loaded machine.
constexpr int kSpeedup = 8;
constexpr auto kPatience = 30s;  // a bound for hung tests, never reached when all is well
constexpr const char* kMakerPhrase = "maker-phrase";

struct Generation {
  const char* name;
  bool spwf04;
  const char* model;
  const char* mac;
};

const Generation kGenerations[] = {
    {"Spwf01", false, "SPWF01SA.11", "00:80:E1:B7:C8:9A"},
    {"Spwf04", true, "SPWF04SA", "00:80:E1:B8:01:2F"},
};

class SpwfEndToEnd : public test::WindowTest, public ::testing::WithParamInterface<Generation> {
 protected:
  SpwfEndToEnd() : WindowTest({kSpeedup, kPatience, 115200, 4}) {}

  void Start(bool direct = true) {
    std::unique_ptr<sim::SpwfModule> made;
    if (GetParam().spwf04) {
      made = std::make_unique<sim::Spwf04Module>(direct);
    } else {
      made = std::make_unique<sim::Spwf01Module>(direct);
    }
    module = made.get();
    auto config = TerminalConfigFor(direct);
    // A pass-through long enough for the whole read: detection and 25 lines take about 8 s.
    config.pass_through = 15s;
    StartSimulator(std::move(made), config);
    app::Presets presets;
    presets.MakerNetworkPassPhrase = kMakerPhrase;
    ASSERT_NO_FATAL_FAILURE(StartWindow(presets));
    ASSERT_NO_FATAL_FAILURE(FindPage(wifi::kSPWF, page));
  }

  std::string Read() { return Operate(form->controls.ReadButton); }
  std::string Write() { return Operate(form->controls.WriteButton); }
  std::string Reset() {
    host.queue_answer(true);
    return Operate(form->controls.ReSetWiFiButton);
  }

  sim::SpwfModule* module = nullptr;  // owned by the terminal
  SpwfPage* page = nullptr;
};

TEST_P(SpwfEndToEnd, ReadsTheModuleDirectlyAndThroughTheTerminal) {
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "direct" : "through the terminal");
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(Start(direct));
    ASSERT_EQ(Read(), kRead);
    EXPECT_EQ(form->controls.WiFiModuleType.text(), GetParam().spwf04 ? "SPWF04" : "SPWF01");
    EXPECT_EQ(form->controls.WIFI_ModulesTab.active_name(), "SPWF0X");
    auto& p = *page;
    EXPECT_EQ(p.edit(SPWF_MacAddress).text(), GetParam().mac);
    EXPECT_EQ(p.value(SPWF_Model).text(), GetParam().model);
    EXPECT_EQ(p.edit(SPWF_SSID).text(), GetParam().spwf04 ? "ST_SPWF04" : "ST_SPWF01");
    EXPECT_EQ(p.list(SPWF_NetWorkType).selected_text(), "Station");
    EXPECT_EQ(p.list(SPWF_AP_FreqChannel).selected(), 6);
    EXPECT_EQ(p.list(SPWF_Addressing).selected_text(), "DHCP");
    EXPECT_EQ(p.list(SPWF_Privacy_Mode).selected_text(), "WPA / WPA2 Personal");
    EXPECT_EQ(p.list(SPWF_Auth_type).selected_text(), "OpenSystem");
    EXPECT_EQ(p.edit(SPWF_NetWorkAddress_Static).text(), "192.168.0.50");
    EXPECT_EQ(p.value(SPWF_NetWorkAddress_Current).text(), "192.168.1.117");
    EXPECT_EQ(p.value(SPWF_Gateway_Current).text(), "192.168.1.1");
    EXPECT_TRUE(p.edit(SPWF_SSID).enabled());
    EXPECT_TRUE(form->controls.WriteButton.enabled());
  }
}

TEST_P(SpwfEndToEnd, WriteIsReadBackThenTheMakersNetworkThenTheFactoryValues) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(Read(), kRead);
  auto& p = *page;
  p.edit(SPWF_SSID).user_edit("Склад 2");
  p.edit(SPWF_Password).user_edit("new, pass");
  p.list(SPWF_NetWorkType).user_select(4);     // Access Point
  p.list(SPWF_AP_FreqChannel).user_select(11);
  p.list(SPWF_Addressing).user_select(1);      // Static
  p.list(SPWF_Auth_type).user_select(2);       // SharedKey
  p.edit(SPWF_NetWorkAddress_Static).user_edit("10.0.0.7");
  p.edit(SPWF_NetWorkMask_Static).user_edit("255.0.0.0");
  p.edit(SPWF_Gateway_Static).user_edit("10.0.0.1");
  ASSERT_EQ(Write(), kWritten);

  // Saved in the module, so it survives the restart that ends the write.
  EXPECT_EQ(module->SavedSsid(), "\xD1\xEA\xEB\xE0\xE4 2");
  EXPECT_EQ(module->SavedConfiguration().at("wifi_wpa_psk_text"), "new, pass");

  p.ClearPage();
  ASSERT_EQ(Read(), kRead);
  EXPECT_EQ(p.edit(SPWF_SSID).text(), "Склад 2");
  EXPECT_EQ(p.list(SPWF_NetWorkType).selected_text(), "Access Point");
  EXPECT_EQ(p.list(SPWF_AP_FreqChannel).selected(), 11);
  EXPECT_EQ(p.list(SPWF_Addressing).selected_text(), "Static");
  EXPECT_EQ(p.list(SPWF_Auth_type).selected_text(), "SharedKey");
  EXPECT_EQ(p.edit(SPWF_NetWorkAddress_Static).text(), "10.0.0.7");
  EXPECT_EQ(p.edit(SPWF_NetWorkMask_Static).text(), "255.0.0.0");
  // Without a DHCP client the address in use is the static one.
  EXPECT_EQ(p.value(SPWF_NetWorkAddress_Current).text(), "10.0.0.7");
  EXPECT_EQ(p.value(SPWF_Gateway_Current).text(), "10.0.0.1");

  // The maker's network, with the pass phrase from the presets file.
  form->controls.SetZelpo_K_Button.click();
  EXPECT_EQ(p.edit(SPWF_SSID).text(), "zelpo-k");
  EXPECT_EQ(p.edit(SPWF_Password).text(), kMakerPhrase);
  ASSERT_EQ(Write(), kWritten);
  EXPECT_EQ(module->SavedSsid(), "zelpo-k");
  const auto saved = module->SavedConfiguration();
  EXPECT_EQ(saved.at("wifi_wpa_psk_text"), kMakerPhrase);
  EXPECT_EQ(saved.at("wifi_mode"), "1");
  EXPECT_EQ(saved.at("wifi_priv_mode"), "2");
  EXPECT_EQ(saved.at("wifi_auth_type"), "0");
  EXPECT_EQ(saved.at("ip_use_dhcpd"), "1");
  EXPECT_EQ(saved.at("ip_use_dhcpc"), "2");
  EXPECT_EQ(saved.at("wifi_channelnum"), "11");  // the last read's

  ASSERT_EQ(Reset(), kReset);
  ASSERT_EQ(Read(), kRead);
  EXPECT_EQ(p.edit(SPWF_SSID).text(), GetParam().spwf04 ? "ST_SPWF04" : "ST_SPWF01");
  EXPECT_EQ(p.list(SPWF_NetWorkType).selected_text(), "Station");
  EXPECT_EQ(p.list(SPWF_AP_FreqChannel).selected(), 6);
  EXPECT_EQ(p.edit(SPWF_NetWorkAddress_Static).text(), "192.168.0.50");
}

TEST_P(SpwfEndToEnd, RefusedLineReportsTheWriteError) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(Read(), kRead);
  // The module takes SSIDs of up to 32 bytes.
  page->edit(SPWF_SSID).user_edit(std::string(40, 's'));
  EXPECT_EQ(Write(), kWriteError);
  EXPECT_EQ(form->controls.WiFiMessage.colour(), ui::colour::Red);
  EXPECT_FALSE(form->controls.WriteButton.enabled());
  EXPECT_EQ(module->SavedSsid(), GetParam().spwf04 ? "ST_SPWF04" : "ST_SPWF01");
}

TEST_P(SpwfEndToEnd, ReadsAModuleLeftInDataModeThroughIndicationsBetweenItsLines) {
  ASSERT_NO_FATAL_FAILURE(Start());
  module->set_data_mode(true);
  module->set_wind_noise(true);
  ASSERT_EQ(Read(), kRead);
  EXPECT_FALSE(module->data_mode());  // the escape brought it back
  {
    // Everything fitted into the reply buffer, indications and all.
    std::scoped_lock lock(form->engine.replies.ExchangeLock);
    const std::string replies(reinterpret_cast<const char*>(form->engine.replies.ReplySnapshot.data()),
                              form->engine.replies.SnapshotCount);
    EXPECT_NE(replies.find("+WIND:33:"), std::string::npos);
    EXPECT_LT(replies.size(), wifi::kReplyBufferLimit - 100);
  }
  EXPECT_EQ(page->edit(SPWF_MacAddress).text(), GetParam().mac);
  EXPECT_EQ(page->value(SPWF_NetWorkMask_Current).text(), "255.255.255.0");
  EXPECT_EQ(page->list(SPWF_Privacy_Mode).selected_text(), "WPA / WPA2 Personal");
}

INSTANTIATE_TEST_SUITE_P(Generations, SpwfEndToEnd, ::testing::ValuesIn(kGenerations),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
