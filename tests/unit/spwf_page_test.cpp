// The SPWF page: what it shows of a read, what a write takes from it, the maker's network,
// and the fields it refuses.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FamilyPageRig.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "modules/spwf/SpwfDriver.h"
#include "modules/spwf/SpwfPage.h"
#include "ui/HeadlessHost.h"
#include "ui/Text.h"

namespace {

using namespace modules::spwf;
using testing_support::MakerPresets;

// Builds the SPWF page and its driver for the kSPWF family over maker presets whose pass phrase is
// optional; passing nullopt stands for a missing presets file, as PresetShowsTheMakersNetwork uses
// it.
struct PageRig : testing_support::FamilyPageRig<SpwfPage, SpwfDriver> {
  explicit PageRig(std::optional<std::string> pass_phrase = "maker-phrase")
      : FamilyPageRig(wifi::kSPWF, MakerPresets(std::move(pass_phrase))) {}

  // Rebuilds the lines a write would send: the command of each write-table entry the driver still
  // has enabled, joined with its value by WriteLine, in table order; entries disabled for a
  // refused field are left out.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < kWriteCount; ++i) {
      const WriteValue& value = driver->WriteValues()[i];
      if (value.enabled) lines.push_back(WriteLine(kWriteTable[i], value.value));
    }
    return lines;
  }
};

TEST(SpwfPage, IsRegisteredWithItsListsFilled) {
  PageRig rig;
  ASSERT_NE(rig.page, nullptr);
  ASSERT_NE(rig.driver, nullptr);
  // Fourteen items: the empty item at index 0, then channels 1 to 13 at their own index; channel
  // 14 has a caption but no item, so a read of 14 selects the empty item.
  const auto& channels = rig.page->list(SPWF_AP_FreqChannel).items();
  ASSERT_EQ(channels.size(), 14u);
  EXPECT_EQ(channels[0], "");
  // Captions step by 5 MHz from 2412: channel 13 is 2412 + 12 * 5 = 2472, and channel 14 continues
  // to 2477.
  EXPECT_EQ(channels[1], "№1: 2412 МГц");
  EXPECT_EQ(channels[13], "№13: 2472 МГц");
  EXPECT_EQ(ChannelCaption(14), "№14: 2477 МГц");
  EXPECT_EQ(rig.page->list(SPWF_NetWorkType).items(),
            (std::vector<std::string>{"", "ОТКЛЮЧЕНО", "Station", "IBSS", "Access Point"}));
  EXPECT_EQ(rig.page->list(SPWF_Privacy_Mode).items(),
            (std::vector<std::string>{"", "ОТКЛЮЧЕНО", "WEP", "WPA / WPA2 Personal",
                                      "WPA2-Enterprise"}));
  EXPECT_EQ(rig.page->list(SPWF_Addressing).items(),
            (std::vector<std::string>{"", "Static", "DHCP"}));
  EXPECT_EQ(rig.page->list(SPWF_Auth_type).items(),
            (std::vector<std::string>{"", "OpenSystem", "SharedKey"}));
  EXPECT_EQ(rig.page->label(SPWF_SSID)->text(), "Имя (SSID):");
  EXPECT_EQ(rig.page->edit(SPWF_SSID).hint(), "Имя (SSID) сети, к которой подключаемся");
  // SPWF_Model has no label control, so label() gives null for it.
  EXPECT_EQ(rig.page->label(SPWF_Model), nullptr);

  // Every control appears once in the layout.
  std::size_t rows = 0;
  // Rows are summed over all groups and compared with kControlCount.
  for (const auto& group : rig.page->Layout().groups) rows += group.rows.size();
  EXPECT_EQ(rows, static_cast<std::size_t>(kControlCount));
}

struct CollectCase {
  const char* name;
  std::string ssid;
  // Last read SSID, set on the driver before typing; an empty typed SSID takes it.
  std::string read_ssid;
  std::string password;
  // Item indexes of the five lists, 0 being the empty item.
  int network_type, channel, addressing, privacy, auth;
  std::string address, mask, gateway;
  // Expected lines, in write-table order.
  std::vector<std::string> lines;
};

class Collect : public ::testing::TestWithParam<CollectCase> {};

// Fills every control from the case, collects, and expects the exact lines with no beep, since
// none of these inputs is refused.
TEST_P(Collect, GivesTheExactLines) {
  const auto& c = GetParam();
  PageRig rig;
  auto& p = *rig.page;
  rig.driver->SetReadValue(kSsid, c.read_ssid);
  p.edit(SPWF_SSID).set_text(c.ssid);
  p.edit(SPWF_Password).set_text(c.password);
  p.list(SPWF_NetWorkType).set_selected(c.network_type);
  p.list(SPWF_AP_FreqChannel).set_selected(c.channel);
  p.list(SPWF_Addressing).set_selected(c.addressing);
  p.list(SPWF_Privacy_Mode).set_selected(c.privacy);
  p.list(SPWF_Auth_type).set_selected(c.auth);
  p.edit(SPWF_NetWorkAddress_Static).set_text(c.address);
  p.edit(SPWF_NetWorkMask_Static).set_text(c.mask);
  p.edit(SPWF_Gateway_Static).set_text(c.gateway);

  p.CollectPage();
  EXPECT_EQ(rig.Lines(), c.lines);
  EXPECT_EQ(rig.host.beeps(), 0);
}

// The list mappings these cases show: network type items 0 and 1 give wifi_mode 1, IBSS 2, Access
// Point 3; addressing Static gives dhcpd 0 and dhcpc 0, while empty or DHCP give 1 and 2; privacy
// items 0 and 1 give 0, WPA 2, Enterprise 3; auth items 0 and OpenSystem give 0, SharedKey 1;
// channel item 0 gives 6, others their number. An empty password drops the comma, commas inside
// values pass unchanged, and a blank SSID with a blank read uses a fixed default.
INSTANTIATE_TEST_SUITE_P(
    States, Collect,
    ::testing::Values(
        CollectCase{"EmptyPageGivesTheDefaults", "", "", "", 0, 0, 0, 0, 0, "", "", "",
                    {"AT+S.SSIDTXT=YVwbqr\r\n", "AT+S.SCFG=wifi_mode,1\r\n",
                     "AT+S.SCFG=wifi_wpa_psk_text\r\n", "AT+S.SCFG=ip_use_dhcpd,1\r\n",
                     "AT+S.SCFG=ip_use_dhcpc,2\r\n", "AT+S.SCFG=wifi_priv_mode,0\r\n",
                     "AT+S.SCFG=wifi_auth_type,0\r\n", "AT+S.SCFG=ip_ipaddr,192.168.0.50\r\n",
                     "AT+S.SCFG=ip_netmask,255.255.255.0\r\n", "AT+S.SCFG=ip_gw,192.168.0.1\r\n",
                     "AT+S.SCFG=wifi_channelnum,6\r\n"}},
        CollectCase{"EmptySsidTakesTheLastRead", "", "Read Net", "p,w", 1, 13, 1, 1, 1,
                    "0.0.0.0", "0.0.0.0", "0.0.0.0",
                    {"AT+S.SSIDTXT=Read Net\r\n", "AT+S.SCFG=wifi_mode,1\r\n",
                     "AT+S.SCFG=wifi_wpa_psk_text,p,w\r\n", "AT+S.SCFG=ip_use_dhcpd,0\r\n",
                     "AT+S.SCFG=ip_use_dhcpc,0\r\n", "AT+S.SCFG=wifi_priv_mode,0\r\n",
                     "AT+S.SCFG=wifi_auth_type,0\r\n", "AT+S.SCFG=ip_ipaddr,192.168.0.50\r\n",
                     "AT+S.SCFG=ip_netmask,255.255.255.0\r\n", "AT+S.SCFG=ip_gw,192.168.0.1\r\n",
                     "AT+S.SCFG=wifi_channelnum,13\r\n"}},
        CollectCase{"EditedPage", "Склад 2", "Read Net", "secret", 4, 1, 2, 4, 2, "10.0.0.7",
                    "255.0.0.0", "10.0.0.1",
                    {"AT+S.SSIDTXT=\xD1\xEA\xEB\xE0\xE4 2\r\n", "AT+S.SCFG=wifi_mode,3\r\n",
                     "AT+S.SCFG=wifi_wpa_psk_text,secret\r\n", "AT+S.SCFG=ip_use_dhcpd,1\r\n",
                     "AT+S.SCFG=ip_use_dhcpc,2\r\n", "AT+S.SCFG=wifi_priv_mode,3\r\n",
                     "AT+S.SCFG=wifi_auth_type,1\r\n", "AT+S.SCFG=ip_ipaddr,10.0.0.7\r\n",
                     "AT+S.SCFG=ip_netmask,255.0.0.0\r\n", "AT+S.SCFG=ip_gw,10.0.0.1\r\n",
                     "AT+S.SCFG=wifi_channelnum,1\r\n"}},
        CollectCase{"IbssAndWpa", "Net", "", "x", 3, 6, 0, 3, 0, "1.2.3.4", "", "0.0.0.0",
                    {"AT+S.SSIDTXT=Net\r\n", "AT+S.SCFG=wifi_mode,2\r\n",
                     "AT+S.SCFG=wifi_wpa_psk_text,x\r\n", "AT+S.SCFG=ip_use_dhcpd,1\r\n",
                     "AT+S.SCFG=ip_use_dhcpc,2\r\n", "AT+S.SCFG=wifi_priv_mode,2\r\n",
                     "AT+S.SCFG=wifi_auth_type,0\r\n", "AT+S.SCFG=ip_ipaddr,1.2.3.4\r\n",
                     "AT+S.SCFG=ip_netmask,255.255.255.0\r\n", "AT+S.SCFG=ip_gw,192.168.0.1\r\n",
                     "AT+S.SCFG=wifi_channelnum,6\r\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case types one text the page must refuse: line breaks, a NUL byte, or characters outside
// what the field accepts.
TEST(SpwfPage, RefusedFieldsTurnRedBeepAndAreNotSent) {
  struct Case {
    SpwfControl field;
    std::string text;
    // Write-table index that must be disabled while the field is refused.
    std::size_t entry;
  };
  const std::vector<Case> cases = {
      {SPWF_SSID, "Net\r\nAT+S.FCFG", kWriteSsid},
      {SPWF_SSID, std::string("a\0b", 3), kWriteSsid},
      {SPWF_Password, "pass\nword", kWritePassPhrase},
      {SPWF_Password, "пароль✓", kWritePassPhrase},
      {SPWF_NetWorkAddress_Static, "10.0.0.1\r", kWriteStaticAddress},
      {SPWF_Gateway_Static, "☃", kWriteStaticGateway},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh rig for each case, so the beep count starts at zero.
    PageRig rig;
    rig.page->edit(c.field).set_text(c.text);
    rig.page->CollectPage();
    EXPECT_EQ(rig.page->edit(c.field).colour(), ui::colour::Red);
    EXPECT_EQ(rig.host.beeps(), 1);
    // Only the refused field's write entry is disabled; every other entry still goes out.
    for (std::size_t i = 0; i < kWriteCount; ++i) {
      EXPECT_EQ(rig.driver->WriteValues()[i].enabled, i != c.entry) << i;
    }
    // Mended, the field is taken again and loses its red.
    rig.page->edit(c.field).set_text("ok");
    rig.page->CollectPage();
    EXPECT_NE(rig.page->edit(c.field).colour(), ui::colour::Red);
    EXPECT_TRUE(rig.driver->WriteValues()[c.entry].enabled);
  }
}

// ShowPage turns each read value into its control: numbers select list items, the SSID bytes are
// converted to display text, and status values fill the read-only value controls.
TEST(SpwfPage, ShowPutsTheReadValuesIntoTheControls) {
  PageRig rig;
  auto& p = *rig.page;
  // Mode 3 selects Access Point, DHCP server 0 selects Static, privacy 2 selects WPA, auth 1
  // selects SharedKey, and channel 11 selects item 11.
  const std::vector<std::pair<std::size_t, std::string>> read = {
      {kMacAddress, "00:80:E1:B7:C8:9A"}, {kSsid, "\xD1\xEA\xEB\xE0\xE4"}, {kModel, "SPWF01SA.11"},
      {kSerial, "1514A0023"}, {kNetworkMode, "3"}, {kChannel, "11"}, {kDhcpServer, "0"},
      {kPrivacyMode, "2"}, {kAuthType, "1"}, {kStaticAddress, "10.0.0.7"},
      {kStaticMask, "255.0.0.0"}, {kStaticGateway, "10.0.0.1"}, {kCurrentAddress, "10.0.0.8"},
      {kCurrentMask, "255.255.0.0"}, {kCurrentGateway, "10.0.0.9"}, {kPassPhrase, "hidden"}};
  for (const auto& [index, value] : read) rig.driver->SetReadValue(index, value);
  p.ShowPage();
  EXPECT_EQ(p.edit(SPWF_MacAddress).text(), "00:80:E1:B7:C8:9A");
  EXPECT_EQ(p.edit(SPWF_SSID).text(), "Склад");
  EXPECT_EQ(p.value(SPWF_Model).text(), "SPWF01SA.11");
  EXPECT_EQ(p.value(SPWF_Serial).text(), "1514A0023");
  EXPECT_EQ(p.list(SPWF_NetWorkType).selected_text(), "Access Point");
  EXPECT_EQ(p.list(SPWF_AP_FreqChannel).selected(), 11);
  EXPECT_EQ(p.list(SPWF_Addressing).selected_text(), "Static");
  EXPECT_EQ(p.list(SPWF_Privacy_Mode).selected_text(), "WPA / WPA2 Personal");
  EXPECT_EQ(p.list(SPWF_Auth_type).selected_text(), "SharedKey");
  EXPECT_EQ(p.edit(SPWF_NetWorkAddress_Static).text(), "10.0.0.7");
  EXPECT_EQ(p.edit(SPWF_NetWorkMask_Static).text(), "255.0.0.0");
  EXPECT_EQ(p.edit(SPWF_Gateway_Static).text(), "10.0.0.1");
  EXPECT_EQ(p.value(SPWF_NetWorkAddress_Current).text(), "10.0.0.8");
  EXPECT_EQ(p.value(SPWF_NetWorkMask_Current).text(), "255.255.0.0");
  EXPECT_EQ(p.value(SPWF_Gateway_Current).text(), "10.0.0.9");
  EXPECT_EQ(p.edit(SPWF_Password).text(), "");  // the read pass phrase is not shown
}

TEST(SpwfPage, ListsShowTheEmptyItemForValuesWithoutOne) {
  struct Case {
    std::string mode, channel, dhcp, privacy, auth;
    int mode_item, channel_item, dhcp_item, privacy_item, auth_item;
  };
  // Mode "" selects item 0 while "0" selects item 1; for addressing, privacy and auth "" acts as
  // 0, selecting Static, ОТКЛЮЧЕНО and OpenSystem; "0x" reads as 0 and " 1" as 1.
  const std::vector<Case> cases = {
      // Channel 14 and DHCP server 2 have no item; the number lists read "" as 0.
      {"4", "14", "2", "4", "2", 0, 0, 0, 0, 0},
      {"", "", "", "", "", 0, 0, 1, 1, 1},
      {"0", "1", "1", "0x", " 1", 1, 1, 2, 1, 2},
  };
  for (const auto& c : cases) {
    PageRig rig;
    auto& p = *rig.page;
    rig.driver->SetReadValue(kNetworkMode, c.mode);
    rig.driver->SetReadValue(kChannel, c.channel);
    rig.driver->SetReadValue(kDhcpServer, c.dhcp);
    rig.driver->SetReadValue(kPrivacyMode, c.privacy);
    rig.driver->SetReadValue(kAuthType, c.auth);
    p.ShowPage();
    EXPECT_EQ(p.list(SPWF_NetWorkType).selected(), c.mode_item) << c.mode;
    EXPECT_EQ(p.list(SPWF_AP_FreqChannel).selected(), c.channel_item) << c.channel;
    EXPECT_EQ(p.list(SPWF_Addressing).selected(), c.dhcp_item) << c.dhcp;
    EXPECT_EQ(p.list(SPWF_Privacy_Mode).selected(), c.privacy_item) << c.privacy;
    EXPECT_EQ(p.list(SPWF_Auth_type).selected(), c.auth_item) << c.auth;
  }
}

// Channel 14 and DHCP server 2 show the empty items, which collect writes as the same defaults as
// an empty page: channel 6, dhcpd 1, dhcpc 2.
TEST(SpwfPage, ReadChannel14AndDhcp2AreWrittenAsTheDefaults) {
  PageRig rig;
  rig.driver->SetReadValue(kChannel, "14");
  rig.driver->SetReadValue(kDhcpServer, "2");
  rig.page->ShowPage();
  rig.page->CollectPage();
  const auto& values = rig.driver->WriteValues();
  EXPECT_EQ(values[kWriteChannel].value, "6");
  EXPECT_EQ(values[kWriteDhcpServer].value, "1");
  EXPECT_EQ(values[kWriteDhcpClient].value, "2");
}

TEST(SpwfPage, ClearLeavesTheAddressingListAsItWas) {
  PageRig rig;
  auto& p = *rig.page;
  // Every read value set to "1" makes the DHCP server select DHCP, which ClearPage must keep.
  for (std::size_t i = 0; i < kReadCount; ++i) rig.driver->SetReadValue(i, "1");
  p.ShowPage();
  p.edit(SPWF_Password).set_text("x");
  // ClearPage empties edits and values and puts lists back on item 0, all but Addressing.
  p.ClearPage();
  for (const SpwfControl edit : {SPWF_MacAddress, SPWF_SSID, SPWF_Password,
                                 SPWF_NetWorkAddress_Static, SPWF_NetWorkMask_Static,
                                 SPWF_Gateway_Static}) {
    EXPECT_EQ(p.edit(edit).text(), "");
  }
  for (const SpwfControl value : {SPWF_Model, SPWF_Serial, SPWF_NetWorkAddress_Current,
                                  SPWF_NetWorkMask_Current, SPWF_Gateway_Current}) {
    EXPECT_EQ(p.value(value).text(), "");
  }
  for (const SpwfControl list :
       {SPWF_NetWorkType, SPWF_AP_FreqChannel, SPWF_Privacy_Mode, SPWF_Auth_type}) {
    EXPECT_EQ(p.list(list).selected(), 0);
  }
  EXPECT_EQ(p.list(SPWF_Addressing).selected_text(), "DHCP");
}

// LockPage disables every edit and list but leaves value controls enabled.
TEST(SpwfPage, LockAndUnlockEveryEditorButNotTheValues) {
  PageRig rig;
  auto& p = *rig.page;
  p.LockPage();
  for (std::size_t i = 0; i < kControlCount; ++i) {
    const auto control = static_cast<SpwfControl>(i);
    const bool editor = kControls[i].kind != ControlKind::kValue;
    // Each accessor returns its own control type, so the edit is cast to ui::Control& to give the
    // conditional one common type.
    const ui::Control& field = editor ? (kControls[i].kind == ControlKind::kEdit
                                             ? static_cast<ui::Control&>(p.edit(control))
                                             : p.list(control))
                                      : p.value(control);
    EXPECT_EQ(field.enabled(), !editor) << kControls[i].name;
  }
  // UnlockPage is checked on one edit and one list.
  p.UnlockPage();
  EXPECT_TRUE(p.edit(SPWF_MacAddress).enabled());
  EXPECT_TRUE(p.list(SPWF_Auth_type).enabled());
}

TEST(SpwfPage, PresetShowsTheMakersNetwork) {
  for (const bool known : {true, false}) {
    // nullopt stands for a missing presets file.
    PageRig rig(known ? std::optional<std::string>("maker-phrase") : std::nullopt);
    auto& p = *rig.page;
    rig.driver->SetReadValue(kChannel, "11");
    // The preset values survive the ShowPage that follows, while the channel keeps the value read
    // before.
    p.PresetPage();
    p.ShowPage();
    EXPECT_EQ(p.edit(SPWF_SSID).text(), "zelpo-k");
    EXPECT_EQ(p.list(SPWF_NetWorkType).selected_text(), "Station");
    EXPECT_EQ(p.list(SPWF_Addressing).selected_text(), "DHCP");
    EXPECT_EQ(p.list(SPWF_Privacy_Mode).selected_text(), "WPA / WPA2 Personal");
    EXPECT_EQ(p.list(SPWF_Auth_type).selected_text(), "OpenSystem");
    EXPECT_EQ(p.list(SPWF_AP_FreqChannel).selected(), 11);  // the last read's
    // Without the presets file the pass phrase is empty and asks to be typed.
    EXPECT_EQ(p.edit(SPWF_Password).text(), known ? "maker-phrase" : "");
    // The empty pass phrase is marked red so it gets typed; a known one is not.
    EXPECT_EQ(p.edit(SPWF_Password).colour() == ui::colour::Red, !known);
  }
}

}  // namespace
