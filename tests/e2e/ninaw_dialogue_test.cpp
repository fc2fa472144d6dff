// The NINA-W family end to end: the main window model drives a simulated NINA-W over a
// real pseudo-terminal, directly or through a simulated terminal's pass-through, and the
// module's stored configuration shows what a write really did.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "modules/ninaw/NinaWPage.h"
#include "sim/modules/NinaWModule.h"
#include "support/WindowFixture.h"
#include "wifi/ModuleTypes.h"

namespace {

using namespace std::chrono_literals;
using modules::ninaw::NinaWPage;

constexpr auto kPatience = 60s;  // a bound for hung tests, never reached when all is well
// "+++" leaves 0.2 s nominal between the module's answer and the reply test.
constexpr int kSpeedup = 4;
// Passed to the window as a preset; the maker's-network test expects the station's stored pass
// phrase to equal it, so the write takes it from the presets and not from any page field.
constexpr const char* kMakerPassPhrase = "maker-pass-1";

// A terminal's module with a station joined to "Office".
sim::NinaWConfiguration Joined() {
  // Several tests compare the module's stored configuration with a fresh Joined() after a read, so
  // this must build the same configuration on every call.
  auto c = sim::NinaWConfiguration::InTerminal();
  c.station.active = "1";
  c.station.ssid = "Office";
  c.station.authentication = "2";
  c.station.pass_phrase = "office-pass";
  c.host_name = "Crane-7";
  c.access_point.ssid = "Crane-7";
  return c;
}

class NinaWEndToEnd : public test::WindowTest {
 protected:
  NinaWEndToEnd() : WindowTest({kSpeedup, kPatience, 19200, 3}) {}

  // The direct flag picks the simulator's terminal configuration: true wires the module straight
  // to the line, false puts it behind the simulated terminal's pass-through.
  void Start(sim::NinaWConfiguration configuration, bool direct) {
    auto owned = std::make_unique<sim::NinaWModule>(sim::ModuleEmulator::Clock::now(),
                                                    std::move(configuration));
    // Taken before the move, since the unique_ptr is empty afterwards; the raw pointer stays valid
    // only while the simulator owns the module.
    module = owned.get();
    StartSimulator(std::move(owned), TerminalConfigFor(direct));
    ASSERT_NO_FATAL_FAILURE(StartWindow(app::Presets{kMakerPassPhrase, {}, {}}));
    ASSERT_NO_FATAL_FAILURE(FindPage(wifi::kNINA_W, page));
  }

  // Each returns the status text the operation ends with, compared against kRead, kWritten or
  // their error forms.
  std::string Read() { return Operate(form->controls.ReadButton); }
  std::string Write() { return Operate(form->controls.WriteButton); }

  sim::NinaWModule* module = nullptr;  // owned by the terminal
  NinaWPage* page = nullptr;
};

TEST_F(NinaWEndToEnd, ReadShowsTheModuleAndLeavesItInDataMode) {
  ASSERT_NO_FATAL_FAILURE(Start(Joined(), true));
  ASSERT_EQ(Read(), kRead);
  EXPECT_EQ(form->controls.WiFiModuleType.text(), "NINA-W");
  const NinaWPage& g = *page;
  EXPECT_EQ(g.NINA_W_MacAddress.text(), "D4CA6EFD0A32");
  EXPECT_EQ(g.NINA_W_TCP_IP_Port.text(), "9750");
  EXPECT_EQ(g.NINA_W_Station_SSID.text(), "Office");
  EXPECT_EQ(g.NINA_W_Station_NetWorkAddress.text(), "192.168.1.20");
  EXPECT_EQ(g.NINA_W_Station_Gateway.text(), "192.168.1.1");
  EXPECT_EQ(g.NINA_W_AP_SSID.text(), "Crane-7");
  EXPECT_EQ(g.NINA_W_AP_NetWorkAddress.text(), "192.168.2.1");
  EXPECT_EQ(g.NINA_W_AP_Addressing.text(), "Static");
  EXPECT_EQ(g.NINA_W_NetWorkType.selected_text(), "Station");
  EXPECT_EQ(g.NINA_W_Station_Authentication.selected_text(), "WPA/WPA2 PSK");
  EXPECT_EQ(g.NINA_W_Station_IPv4_mode_Addressing.selected_text(), "DHCP");
  EXPECT_EQ(g.NINA_W_Number_of_allowed_TCP_linksComboBox.selected_text(), "2");
  EXPECT_EQ(g.NINA_W_AP_FreqChannel.selected_text(), "№6: 2437 МГц");
  // A read never fills the station's security key, which is why the write tests type both keys
  // before writing.
  EXPECT_EQ(g.NINA_W_STA_SecurityKey.text(), "");
  EXPECT_TRUE(g.NINA_W_Station_SSID.enabled());
  // The read ends in a restart, back in the start mode it found.
  EXPECT_TRUE(RunUntil([&] { return !module->in_command_mode(); }));
  // The stored configuration equal to the starting one shows the read wrote nothing.
  EXPECT_EQ(module->stored(), Joined());
}

TEST_F(NinaWEndToEnd, WriteThroughTheTerminalThenReadBack) {
  ASSERT_NO_FATAL_FAILURE(Start(Joined(), false));
  ASSERT_EQ(Read(), kRead);
  NinaWPage& p = *page;
  p.NINA_W_Station_SSID.user_edit("Склад");
  p.NINA_W_STA_SecurityKey.user_edit("store-pass-2");
  p.NINA_W_AP_SSID.user_edit("Crane-8");
  p.NINA_W_AP_SecurityKey.user_edit("ap-pass-99");
  // Index 3 is the access-point type, as the read back shows; the stored result is station active
  // "0" and access point active "1".
  p.NINA_W_NetWorkType.user_select(3);
  // Channel index 11 is stored as "11" and shown again as "№11: 2462 МГц".
  p.NINA_W_AP_FreqChannel.user_select(11);
  p.NINA_W_Number_of_allowed_TCP_linksComboBox.user_select(1);
  p.NINA_W_AP_Encryption.user_select(3);
  p.NINA_W_AP_Auth.user_select(2);
  // Index 1 is stored as ipv4_mode "1" and reads back as "Static".
  p.NINA_W_Station_IPv4_mode_Addressing.user_select(1);
  p.NINA_W_Station_NetWorkAddress.user_edit("10.1.2.3");
  p.NINA_W_Station_NetWorkMask.user_edit("255.255.0.0");
  p.NINA_W_Station_Gateway.user_edit("10.1.0.1");
  ASSERT_EQ(Write(), kWritten);

  const sim::NinaWConfiguration stored = module->stored();
  EXPECT_EQ(stored.station.ssid, "\xD1\xEA\xEB\xE0\xE4");  // Windows-1251 on the wire
  EXPECT_EQ(stored.station.pass_phrase, "store-pass-2");
  EXPECT_EQ(stored.station.active, "0");
  EXPECT_EQ(stored.station.ipv4_mode, "1");
  EXPECT_EQ(stored.station.address, "10.1.2.3");
  EXPECT_EQ(stored.access_point.active, "1");
  EXPECT_EQ(stored.access_point.ssid, "Crane-8");
  EXPECT_EQ(stored.access_point.pass_phrase, "ap-pass-99");
  EXPECT_EQ(stored.access_point.channel, "11");
  EXPECT_EQ(stored.access_point.encryption, "3");
  EXPECT_EQ(stored.access_point.authentication, "2");
  // Choosing the access-point type turns its DHCP server on, which the read back shows as the AP
  // addressing "DHCP".
  EXPECT_EQ(stored.access_point.dhcp_server, "1");
  // The host name follows the new access-point SSID, though no host-name field was edited.
  EXPECT_EQ(stored.host_name, "Crane-8");
  EXPECT_EQ(stored.tcp_links, "1");
  EXPECT_EQ(stored.start_mode, "1");

  ASSERT_EQ(Read(), kRead);
  EXPECT_EQ(p.NINA_W_Station_SSID.text(), "Склад");
  EXPECT_EQ(p.NINA_W_AP_SSID.text(), "Crane-8");
  EXPECT_EQ(p.NINA_W_NetWorkType.selected_text(), "Access Point");
  EXPECT_EQ(p.NINA_W_AP_FreqChannel.selected_text(), "№11: 2462 МГц");
  EXPECT_EQ(p.NINA_W_Number_of_allowed_TCP_linksComboBox.selected_text(), "1");
  EXPECT_EQ(p.NINA_W_AP_Encryption.selected_text(), "WPA/WPA2 Mixed mode");
  EXPECT_EQ(p.NINA_W_AP_Auth.selected_text(), "Pre shared key");
  EXPECT_EQ(p.NINA_W_Station_IPv4_mode_Addressing.selected_text(), "Static");
  EXPECT_EQ(p.NINA_W_AP_Addressing.text(), "DHCP");
  // One pass-through each for the read, the write and the second read.
  EXPECT_EQ(terminal->pass_throughs(), 3);
}

TEST_F(NinaWEndToEnd, ResetRestoresTheFactoryConfiguration) {
  ASSERT_NO_FATAL_FAILURE(Start(Joined(), true));
  ASSERT_EQ(Read(), kRead);
  // Queued before the click so the reset's question to the host is answered yes.
  host.queue_answer(true);
  ASSERT_EQ(Operate(form->controls.ReSetWiFiButton), kReset);
  // The stored configuration is already the factory one when the operation ends, but the running
  // one follows only after the module restarts, hence the wait below.
  EXPECT_EQ(module->stored(), sim::NinaWConfiguration::Factory());
  // The factory start mode is command mode, where "+++" is not answered.
  EXPECT_TRUE(RunUntil([&] { return module->running() == sim::NinaWConfiguration::Factory(); }));
  EXPECT_TRUE(module->in_command_mode());
}

TEST_F(NinaWEndToEnd, TheMakersNetworkIsWrittenWithThePresetPassPhrase) {
  ASSERT_NO_FATAL_FAILURE(Start(Joined(), true));
  ASSERT_EQ(Read(), kRead);
  // The button fills the station SSID; the write then sets authentication "2", ipv4_mode "2" and
  // the preset pass phrase, and switches the access point off.
  form->controls.SetZelpo_K_Button.click();
  EXPECT_EQ(page->NINA_W_Station_SSID.text(), "zelpo-k");
  page->NINA_W_AP_SecurityKey.user_edit("ap-pass-99");
  ASSERT_EQ(Write(), kWritten);
  const sim::NinaWConfiguration stored = module->stored();
  EXPECT_EQ(stored.station.ssid, "zelpo-k");
  EXPECT_EQ(stored.station.pass_phrase, kMakerPassPhrase);
  EXPECT_EQ(stored.station.authentication, "2");
  EXPECT_EQ(stored.station.ipv4_mode, "2");
  EXPECT_EQ(stored.station.active, "1");
  EXPECT_EQ(stored.access_point.active, "0");
}

TEST_F(NinaWEndToEnd, ARefusedLineMakesTheWriteFail) {
  ASSERT_NO_FATAL_FAILURE(Start(Joined(), true));
  ASSERT_EQ(Read(), kRead);
  page->NINA_W_STA_SecurityKey.user_edit("office-pass");
  page->NINA_W_AP_SecurityKey.user_edit("ap-pass-99");
  // Every line with this prefix is refused, so the write fails but does not stop at that line.
  module->RefuseLinesStartingWith("AT+UWAPC=0,4,");
  EXPECT_EQ(Write(), kWriteError);
  EXPECT_EQ(form->controls.WiFiMessage.colour(), ui::colour::Red);
  // The lines after the refused one still went out.
  const auto lines = module->lines();
  EXPECT_EQ(lines.back(), "AT+CPWROFF");
}

// Both station and access point active, channel 13, five TCP links and authentication 4 lie
// outside what the page's lists offer.
TEST_F(NinaWEndToEnd, AModeTheListsDoNotOfferIsWrittenBackUnchanged) {
  auto c = Joined();
  c.access_point.active = "1";
  c.access_point.channel = "13";
  c.tcp_links = "5";
  c.station.authentication = "4";  // PEAP
  ASSERT_NO_FATAL_FAILURE(Start(c, true));
  ASSERT_EQ(Read(), kRead);
  // A value the list lacks shows as index 0, yet the write keeps the module's own value rather
  // than the one that index stands for.
  EXPECT_EQ(page->NINA_W_NetWorkType.selected(), 0);
  EXPECT_EQ(page->NINA_W_AP_FreqChannel.selected(), 0);
  page->NINA_W_STA_SecurityKey.user_edit("office-pass");
  page->NINA_W_AP_SecurityKey.user_edit("ap-pass-99");
  ASSERT_EQ(Write(), kWritten);
  const sim::NinaWConfiguration stored = module->stored();
  EXPECT_EQ(stored.station.active, "1");
  EXPECT_EQ(stored.access_point.active, "1");
  EXPECT_EQ(stored.access_point.channel, "13");
  EXPECT_EQ(stored.tcp_links, "5");
  EXPECT_EQ(stored.station.authentication, "4");
}

TEST_F(NinaWEndToEnd, AModuleSilentMidDialogueFailsTheRead) {
  ASSERT_NO_FATAL_FAILURE(Start(Joined(), true));
  // After ten lines the module answers nothing more, so the read runs out of time mid-dialogue; a
  // failed read blanks the page and disables its fields.
  module->FallSilentAfter(10);
  EXPECT_EQ(Read(), kReadError);
  EXPECT_EQ(page->NINA_W_Station_SSID.text(), "");
  EXPECT_FALSE(page->NINA_W_Station_SSID.enabled());
}

}  // namespace
