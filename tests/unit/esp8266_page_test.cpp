// The ESP8266 page inside the main window model: its lists, what a read shows, the lines
// a write sends for a page state, the maker's network, and locking.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FamilyPageRig.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "modules/esp8266/Esp8266Page.h"
#include "modules/esp8266/Esp8266Replies.h"
#include "ui/HeadlessHost.h"
#include "ui/Text.h"
#include "wifi/ModuleTypes.h"

namespace {

using namespace modules::esp8266;

// Both pass phrases are set, so tests can tell a field filled from the presets apart from an empty
// one. Tests passing app::Presets{} cover the case where no preset exists.
app::Presets ShippedPresets() {
  app::Presets p;
  p.MakerNetworkPassPhrase = "velotrandem4k";
  p.Esp8266SoftApPassPhrase = "4702958163";
  return p;
}

// Builds the window model for this family's code with the given presets, and gives the tests its
// page, driver, host and form.
struct Window : testing_support::FamilyPageRig<Esp8266Page, Esp8266Driver> {
  // Defaults to the shipped presets, so most tests only write Window w.
  explicit Window(app::Presets presets = ShippedPresets())
      : FamilyPageRig(wifi::kESP8266, std::move(presets)) {}
};

TEST(Esp8266Page, IsRegisteredAndFillsItsListsWithTheEmptyItemFirst) {
  Window w;
  ASSERT_NE(w.page, nullptr);
  ASSERT_NE(w.driver, nullptr);
  Esp8266Page& p = *w.page;
  // Item 0 of every list is the empty item, so a mode code n from a read lands on item n.
  EXPECT_EQ(p.ESP8266_NetWorkType.items(),
            (std::vector<std::string>{"", "Station", "Access Point", "STA+AP"}));
  EXPECT_EQ(p.ESP8266_STA_Addressing.items(), (std::vector<std::string>{"", "DHCP", "Static"}));
  EXPECT_EQ(p.ESP8266_AP_Encryption.items(),
            (std::vector<std::string>{"", "ОТКЛЮЧЕНО", "WPA", "WPA2", "WPA+WPA2"}));
  const auto& channels = p.ESP8266_AP_FreqChannel.items();
  // 14 items are the empty item plus channels 1 to 13, so channel n sits at item n and channel 14
  // has no item.
  ASSERT_EQ(channels.size(), 14u);
  EXPECT_EQ(channels[1], "№1: 2412 МГц");
  EXPECT_EQ(channels[13], "№13: 2472 МГц");
  for (const ui::ComboBox* list : {&p.ESP8266_NetWorkType, &p.ESP8266_STA_Addressing,
                                   &p.ESP8266_AP_Addressing, &p.ESP8266_AP_Encryption,
                                   &p.ESP8266_AP_FreqChannel}) {
    // A fresh page has the empty item selected in every list.
    EXPECT_EQ(list->selected(), 0) << list->name();
  }
  EXPECT_EQ(p.ESP8266_STA_NetWorkMaskLabel.text(), "Маска:");
  EXPECT_EQ(p.ESP8266_STA_NetWorkMaskLabel.hint(), "Маска поджсети в сети инфраструктуры");
  EXPECT_EQ(p.ESP8266_STA_NetWorkMask.hint(), "Маска подсети в сети инфраструктуры");
  EXPECT_EQ(p.ESP8266_AP_FreqChannellLabel.colour(), ui::colour::Yellow);
  EXPECT_EQ(p.ESP8266_AT_Version.colour(), ui::colour::White);
}

TEST(Esp8266Page, LayoutShowsEveryControlOnceWithStationAndSoftApApart) {
  Window w;
  const ui::PageLayout layout = w.page->Layout();
  std::vector<const ui::Control*> seen;
  std::vector<std::string> station_group;
  std::vector<std::string> soft_ap_group;
  // Walks every row of every group, collecting each control and, by name prefix, the title of the
  // group that holds each station and soft-AP control.
  for (const auto& group : layout.groups) {
    for (const auto& row : group.rows) {
      seen.push_back(row.field);
      const std::string name = row.field->name();
      if (name.starts_with("ESP8266_STA_")) station_group.push_back(group.title);
      if (name.starts_with("ESP8266_AP_")) soft_ap_group.push_back(group.title);
    }
  }
  EXPECT_EQ(seen.size(), 18u);
  std::sort(seen.begin(), seen.end());
  // After sorting, equal pointers would be neighbours. adjacent_find finding none means no control
  // appears twice.
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  ASSERT_FALSE(station_group.empty());
  ASSERT_FALSE(soft_ap_group.empty());
  // Every station control shares the first one's group title, and the same holds for the soft-AP
  // controls. The check below then requires the two titles to differ.
  EXPECT_EQ(std::count(station_group.begin(), station_group.end(), station_group[0]),
            static_cast<long>(station_group.size()));
  EXPECT_EQ(std::count(soft_ap_group.begin(), soft_ap_group.end(), soft_ap_group[0]),
            static_cast<long>(soft_ap_group.size()));
  EXPECT_NE(station_group[0], soft_ap_group[0]);
}

// --- ShowPage ---

ReadStore StoreWith(std::string dhcp, std::string channel, std::string encryption,
                    std::string join_ssid = "\"net\"") {
  // Three reply lines: the DHCP value, a soft-AP line whose third and fourth fields are the
  // channel and encryption codes, and a connection line with the given SSID.
  const std::string reply = "+CWDHCP_DEF:" + dhcp + "\r\n+CWSAP_DEF:\"ap\",\"k\"," + channel + "," +
                            encryption + ",4,0\r\n+CWJAP_DEF:" + join_ssid + ",\"b\",1,-1\r\n";
  return ParseReplies(reply);
}

TEST(Esp8266ShowPage, ListsFollowTheirCodesAndBits) {
  const struct {
    std::string dhcp, channel, encryption;
    int station_addressing, soft_ap_addressing, channel_item, encryption_item;
  } cases[] = {
      {"3", "1", "0", 1, 1, 1, 1},
      {"2", "13", "2", 1, 2, 13, 2},
      {"1", "6", "3", 2, 1, 6, 3},
      {"0", "14", "4", 2, 2, 0, 4},     // channel 14 is not offered
      {"", "0", "1", 2, 2, 0, 0},       // no DHCP value reads as Static; WEP is not offered
      {"2x", "06", "", 1, 2, 0, 0},     // leading digits only; codes compare whole
  };
  // The DHCP value is read as bits: 2 means station DHCP and 1 means soft-AP DHCP, and a clear bit
  // selects Static (item 2). For example, "1" gives a Static station and a DHCP soft AP, so items
  // 2 and 1. Encryption codes 0, 2, 3 and 4 map to items 1 to 4, and code 1 maps to the empty
  // item. Channel n maps to item n for 1 to 13, and "06" is not "6".
  for (const auto& tc : cases) {
    Window w;
    // Replaces the driver's read store directly, so ShowPage works from these values with no read
    // over a port.
    w.driver->read_values() = StoreWith(tc.dhcp, tc.channel, tc.encryption);
    w.page->ShowPage();
    // Used to label each failing case with its input.
    const std::string what = "dhcp " + tc.dhcp + ", channel " + tc.channel + ", ecn " + tc.encryption;
    EXPECT_EQ(w.page->ESP8266_STA_Addressing.selected(), tc.station_addressing) << what;
    EXPECT_EQ(w.page->ESP8266_AP_Addressing.selected(), tc.soft_ap_addressing) << what;
    EXPECT_EQ(w.page->ESP8266_AP_FreqChannel.selected(), tc.channel_item) << what;
    EXPECT_EQ(w.page->ESP8266_AP_Encryption.selected(), tc.encryption_item) << what;
  }
}

TEST(Esp8266ShowPage, MacsInUpperCaseSsidsAsTheyAreNoApAsNothing) {
  const struct {
    const char* join;
    const char* shown;
  } ssids[] = {{"\"Склад-2\"", "Склад-2"}, {"\"No AP\"", ""}, {"\"no ap\"", ""}, {"\"MixedCase\"", "MixedCase"}};
  for (const auto& tc : ssids) {
    Window w;
    const std::string reply = "+CIPSTAMAC_CUR:\"5c:cf:7f:1a:2b:3c\"\r\n+CIPAPMAC_CUR:\"5e:cf:7f:aa:bb:cc\"\r\n"
                              "+CWMODE_DEF:3\r\nAT version:1.6.2.0(Apr 13 2018)\r\n+CWJAP_DEF:" +
                              *ui::text::utf8_to_cp1251(tc.join) + "\r\n";
    w.driver->read_values() = ParseReplies(reply);
    // Typed before ShowPage, to check below that the read leaves it as it is.
    w.page->ESP8266_STA_SecurityKey.set_text("typed");
    w.page->ShowPage();
    EXPECT_EQ(w.page->ESP8266_STA_SSID.text(), tc.shown) << tc.join;
    // The read MACs are lower case, but the page shows them upper case.
    EXPECT_EQ(w.page->ESP8266_MacAddress.text(), "5C:CF:7F:1A:2B:3C");
    EXPECT_EQ(w.page->ESP8266_AP_MacAddress.text(), "5E:CF:7F:AA:BB:CC");
    // Mode 3 from the read lands on item 3.
    EXPECT_EQ(w.page->ESP8266_NetWorkType.selected(), 3);
    // Only the version before the parenthesis is shown.
    EXPECT_EQ(w.page->ESP8266_AT_Version.text(), "1.6.2.0");
    EXPECT_EQ(w.page->ESP8266_STA_SecurityKey.text(), "typed");  // pass phrases are never read
  }
}

// --- CollectPage: page state -> the exact lines of the write ---

struct PageState {
  // List fields are item indices, where 0 is the empty item. Text fields are UTF-8, as typed into
  // the edits.
  int type = 0;
  int station_addressing = 0;
  int soft_ap_addressing = 0;
  int encryption = 0;
  int channel = 0;
  std::string station_ssid = {};
  std::string station_key = {};
  std::string address = {};
  std::string gateway = {};
  std::string mask = {};
  std::string soft_ap_ssid = {};
  std::string soft_ap_key = {};
  std::string soft_ap_address = {};
};

// Sets every control the write reads, so each case starts from a fully known page state rather
// than from what the window left.
void Apply(Esp8266Page& p, const PageState& s) {
  p.ESP8266_NetWorkType.set_selected(s.type);
  p.ESP8266_STA_Addressing.set_selected(s.station_addressing);
  p.ESP8266_AP_Addressing.set_selected(s.soft_ap_addressing);
  p.ESP8266_AP_Encryption.set_selected(s.encryption);
  p.ESP8266_AP_FreqChannel.set_selected(s.channel);
  p.ESP8266_STA_SSID.set_text(s.station_ssid);
  p.ESP8266_STA_SecurityKey.set_text(s.station_key);
  p.ESP8266_STA_NetWorkAddress.set_text(s.address);
  p.ESP8266_STA_Gateway.set_text(s.gateway);
  p.ESP8266_STA_NetWorkMask.set_text(s.mask);
  p.ESP8266_AP_SSID.set_text(s.soft_ap_ssid);
  p.ESP8266_AP_SecurityKey.set_text(s.soft_ap_key);
  p.ESP8266_AP_NetWorkAddress.set_text(s.soft_ap_address);
}

// The page in the given state, collected; only the collection's beeps count.
void Collect(Window& w, const PageState& s) {
  Apply(*w.page, s);
  w.host.reset_beeps();
  w.page->CollectPage();
}

// Every write starts with the same two lines and ends with AT+RST. Only the middle lines vary, and
// each line gets its CR LF here.
std::vector<std::string> Lines(std::initializer_list<std::string> middle) {
  std::vector<std::string> lines{"ATE1\r\n", "AT+CWQAP\r\n"};
  for (const std::string& line : middle) lines.push_back(line + "\r\n");
  lines.push_back("AT+RST\r\n");
  return lines;
}

TEST(Esp8266CollectPage, PageStatesGiveTheirLines) {
  // An empty item falls back to a default: type to mode 1, addressing to DHCP, channel to 1,
  // encryption to code 0. Encryption items 1 to 4 send codes 0, 2, 3 and 4. One CWDHCP_DEF line
  // goes out per side; its first argument is 1 for the station and 0 for the soft AP, and its
  // second is 1 for DHCP and 0 for Static. With no type chosen both sides are written, but without
  // the soft-AP address line.
  const struct {
    const char* what;
    PageState state;
    // An empty station SSID is sent as No AP, and an empty soft-AP SSID as the maker's network
    // name followed by _WIFI_device. An encrypted soft AP with no pass phrase takes the soft-AP
    // preset, while an open one sends an empty pass phrase. Commas, quotes and backslashes get a
    // backslash before them, letter case is kept, and text goes out in Windows-1251.
    std::vector<std::string> lines;
  } cases[] = {
      {"Station with DHCP",
       {.type = 1, .station_addressing = 1, .station_ssid = "zelpo-k", .station_key = "velotrandem4k"},
       Lines({"AT+CWMODE_DEF=1", "AT+CWDHCP_DEF=1,1", "AT+CWJAP_DEF=\"zelpo-k\",\"velotrandem4k\""})},
      {"Access Point with an empty address",
       {.type = 2, .soft_ap_addressing = 1, .encryption = 1, .channel = 6, .soft_ap_ssid = "ap"},
       Lines({"AT+CWMODE_DEF=2", "AT+CWDHCP_DEF=0,1", "AT+CWSAP_DEF=\"ap\",\"\",6,0",
              "AT+CIPAP_DEF=\"192.168.4.1\""})},
      {"STA+AP, static station with an empty gateway, WPA2 without a pass phrase",
       {.type = 3, .station_addressing = 2, .soft_ap_addressing = 2, .encryption = 3,
        .station_ssid = "net", .station_key = "k", .address = "192.168.1.50", .mask = "255.255.255.0",
        .soft_ap_address = "0.0.0.0"},
       Lines({"AT+CWMODE_DEF=3", "AT+CWDHCP_DEF=1,0", "AT+CWDHCP_DEF=0,0",
              "AT+CWSAP_DEF=\"zelpo-k_WIFI_device\",\"4702958163\",1,3", "AT+CIPAP_DEF=\"192.168.4.1\"",
              "AT+CIPSTA_DEF=\"192.168.1.50\",\"0.0.0.0\",\"255.255.255.0\"",
              "AT+CWJAP_DEF=\"net\",\"k\""})},
      {"nothing chosen, empty SSIDs",
       {},
       Lines({"AT+CWMODE_DEF=1", "AT+CWDHCP_DEF=1,1", "AT+CWDHCP_DEF=0,1",
              "AT+CWSAP_DEF=\"zelpo-k_WIFI_device\",\"\",1,0", "AT+CWJAP_DEF=\"No AP\",\"\""})},
      {"no addressing chosen, a complete station address",
       {.type = 1, .station_ssid = "s", .address = "10.0.0.2", .gateway = "10.0.0.1", .mask = "255.0.0.0"},
       Lines({"AT+CWMODE_DEF=1", "AT+CWDHCP_DEF=1,1",
              "AT+CIPSTA_DEF=\"10.0.0.2\",\"10.0.0.1\",\"255.0.0.0\"", "AT+CWJAP_DEF=\"s\",\"\""})},
      {"no addressing chosen, one address field 0.0.0.0",
       {.type = 1, .station_ssid = "s", .address = "10.0.0.2", .gateway = "0.0.0.0", .mask = "255.0.0.0"},
       Lines({"AT+CWMODE_DEF=1", "AT+CWDHCP_DEF=1,1", "AT+CWJAP_DEF=\"s\",\"\""})},
      {"DHCP chosen, a complete station address is not sent",
       {.type = 1, .station_addressing = 1, .station_ssid = "s", .address = "10.0.0.2",
        .gateway = "10.0.0.1", .mask = "255.0.0.0"},
       Lines({"AT+CWMODE_DEF=1", "AT+CWDHCP_DEF=1,1", "AT+CWJAP_DEF=\"s\",\"\""})},
      {"encryption off with an empty pass phrase",
       {.type = 2, .encryption = 1, .channel = 13, .soft_ap_ssid = "Open"},
       Lines({"AT+CWMODE_DEF=2", "AT+CWDHCP_DEF=0,1", "AT+CWSAP_DEF=\"Open\",\"\",13,0",
              "AT+CIPAP_DEF=\"192.168.4.1\""})},
      {"separators escaped, letter case kept",
       {.type = 1, .station_ssid = "a,b\"C\\d", .station_key = "Pass,Word"},
       Lines({"AT+CWMODE_DEF=1", "AT+CWDHCP_DEF=1,1", "AT+CWJAP_DEF=\"a\\,b\\\"C\\\\d\",\"Pass\\,Word\""})},
      {"Cyrillic SSID in Windows-1251",
       {.type = 2, .encryption = 4, .soft_ap_ssid = "Склад", .soft_ap_key = "12345678",
        .soft_ap_address = "192.168.5.1"},
       Lines({"AT+CWMODE_DEF=2", "AT+CWDHCP_DEF=0,1",
              "AT+CWSAP_DEF=\"" + *ui::text::utf8_to_cp1251("Склад") + "\",\"12345678\",1,4",
              "AT+CIPAP_DEF=\"192.168.5.1\""})},
  };
  for (const auto& tc : cases) {
    Window w;
    Collect(w, tc.state);
    EXPECT_EQ(w.driver->WriteLines(), tc.lines) << tc.what;
    // Every field in these cases can be carried, so no case beeps.
    EXPECT_EQ(w.host.beeps(), 0) << tc.what;
  }
}

TEST(Esp8266CollectPage, AnEncryptedSoftApGetsTheDefaultPassPhraseInItsEdit) {
  Window w;
  // STA+AP with WPA (item 2) and an empty soft-AP pass phrase.
  Apply(*w.page, {.type = 3, .encryption = 2});
  w.page->CollectPage();
  // Collecting writes the preset into the edit itself, not only into the line it sends.
  EXPECT_EQ(w.page->ESP8266_AP_SecurityKey.text(), "4702958163");
  EXPECT_NE(w.page->ESP8266_AP_SecurityKey.colour(), ui::colour::Red);
}

TEST(Esp8266CollectPage, WithoutThePresetTheDefaultPassPhraseIsEmptyAndRed) {
  // With empty presets there is no pass phrase to fill in.
  Window w(app::Presets{});
  Apply(*w.page, {.type = 2, .encryption = 3, .soft_ap_ssid = "ap"});
  w.page->CollectPage();
  EXPECT_EQ(w.page->ESP8266_AP_SecurityKey.text(), "");
  // The red marks the missing pass phrase, yet the line below still goes out with an empty one.
  EXPECT_EQ(w.page->ESP8266_AP_SecurityKey.colour(), ui::colour::Red);
  // Index 4 is the soft-AP line: it follows the two opening lines, the mode line and the soft-AP
  // DHCP line.
  EXPECT_EQ(w.driver->WriteLines()[4], "AT+CWSAP_DEF=\"ap\",\"\",1,3\r\n");
}

// A field the line cannot carry keeps its own line back; the rest goes out.
TEST(Esp8266CollectPage, AFieldALineCannotCarryIsRefusedAndTheRestIsSent) {
  const struct {
    const char* what;
    PageState state;
    // A pointer to a member of Esp8266Controls, applied to the page below, so one loop can check
    // whichever edit each case breaks.
    ui::Edit Esp8266Controls::*refused;
    std::vector<std::string> lines;
  } cases[] = {
      {"line break in the station SSID",
       {.type = 1, .station_ssid = "a\nb", .station_key = "k"},
       &Esp8266Controls::ESP8266_STA_SSID,
       Lines({"AT+CWMODE_DEF=1", "AT+CWDHCP_DEF=1,1"})},
      {"character outside Windows-1251 in the soft-AP pass phrase",
       {.type = 3, .encryption = 3, .station_ssid = "s", .soft_ap_ssid = "ap", .soft_ap_key = "ключ😀123"},
       &Esp8266Controls::ESP8266_AP_SecurityKey,
       Lines({"AT+CWMODE_DEF=3", "AT+CWDHCP_DEF=1,1", "AT+CWDHCP_DEF=0,1", "AT+CIPAP_DEF=\"192.168.4.1\"",
              "AT+CWJAP_DEF=\"s\",\"\""})},
      {"carriage return in the station gateway",
       {.type = 1, .station_addressing = 2, .station_ssid = "s", .address = "10.0.0.2",
        .gateway = "10.0.0.1\r", .mask = "255.0.0.0"},
       &Esp8266Controls::ESP8266_STA_Gateway,
       Lines({"AT+CWMODE_DEF=1", "AT+CWDHCP_DEF=1,0", "AT+CWJAP_DEF=\"s\",\"\""})},
  };
  // Each refused field drops only the line it belongs to: the join line for the SSID, the soft-AP
  // line for its pass phrase, and the station address line for the gateway. All other lines still
  // go out in order.
  for (const auto& tc : cases) {
    Window w;
    Collect(w, tc.state);
    EXPECT_EQ(w.driver->WriteLines(), tc.lines) << tc.what;
    // The refused edit turns red and the host beeps once for the whole collection.
    EXPECT_EQ((w.page->*tc.refused).colour(), ui::colour::Red) << tc.what;
    EXPECT_EQ(w.host.beeps(), 1) << tc.what;
    // Corrected, the field goes out and loses its red.
    (w.page->*tc.refused).set_text("ok");
    w.page->CollectPage();
    EXPECT_NE((w.page->*tc.refused).colour(), ui::colour::Red) << tc.what;
    // Having more lines than the refused write shows that the dropped line now goes out.
    EXPECT_GT(w.driver->WriteLines().size(), tc.lines.size()) << tc.what;
  }
}

// --- the maker's network, through the button ---

void PressMakersNetwork(Window& w) {
  // Stores this family's code as the engine's module type and enables the button before the click,
  // so the click reaches this page.
  w.form->engine.ModuleType.store(wifi::kESP8266);
  w.form->controls.SetZelpo_K_Button.set_enabled(true);
  w.form->controls.SetZelpo_K_Button.click();
}

TEST(Esp8266PresetPage, FillsTheStationWithTheMakersNetworkAndKeepsTheLastRead) {
  const struct {
    int type_before;
    const char* mode_read;
    int type_after;
  } cases[] = {{1, "1", 1}, {3, "3", 3}, {2, "2", 1}, {0, "", 1}};
  for (const auto& tc : cases) {
    Window w;
    // The read gives the chosen mode, DHCP code 1 (soft AP only) and a soft AP on channel 5.
    w.driver->read_values() = ParseReplies(std::string("+CWMODE_DEF:") + tc.mode_read +
                                           "\r\n+CWDHCP_DEF:1\r\n+CWSAP_DEF:\"ap\",\"\",5,0,4,0\r\n");
    w.page->ShowPage();
    w.page->ESP8266_NetWorkType.set_selected(tc.type_before);
    // Edited after the read, so the test can tell whether the button goes back to the read or
    // keeps the edit.
    w.page->ESP8266_AP_SSID.set_text("edited since");
    w.page->ESP8266_AP_SecurityKey.set_text("kept");
    PressMakersNetwork(w);
    const Esp8266Page& p = *w.page;
    // The station gets the maker's network name and the shipped station pass phrase.
    EXPECT_EQ(p.ESP8266_STA_SSID.text(), "zelpo-k");
    EXPECT_EQ(p.ESP8266_STA_SecurityKey.text(), "velotrandem4k");
    EXPECT_EQ(p.ESP8266_STA_Addressing.selected(), 1);
    EXPECT_EQ(p.ESP8266_AP_Addressing.selected(), 1);  // 1 | 2 = 3: both DHCP
    EXPECT_EQ(p.ESP8266_NetWorkType.selected(), tc.type_after) << tc.type_before;
    // The soft-AP SSID returns to the last read's value, while its pass phrase keeps the edit
    // because pass phrases are never read.
    EXPECT_EQ(p.ESP8266_AP_SSID.text(), "ap");
    EXPECT_EQ(p.ESP8266_AP_FreqChannel.selected(), 5);
    EXPECT_EQ(p.ESP8266_AP_SecurityKey.text(), "kept");
    EXPECT_TRUE(p.ESP8266_STA_SSID.enabled());
    // The stored DHCP code goes from the read's 1 to 3, so the station bit is set in the read
    // store too.
    EXPECT_EQ(w.driver->read_values()[Slot::DhcpDef], "3");
  }
}

TEST(Esp8266PresetPage, WithoutThePresetTheStationPassPhraseIsEmptyAndRed) {
  Window w(app::Presets{});
  w.page->ESP8266_STA_SecurityKey.set_text("old");
  PressMakersNetwork(w);
  EXPECT_EQ(w.page->ESP8266_STA_SSID.text(), "zelpo-k");
  // Without a preset the old text is replaced by nothing, and the red flags the empty pass phrase.
  EXPECT_EQ(w.page->ESP8266_STA_SecurityKey.text(), "");
  EXPECT_EQ(w.page->ESP8266_STA_SecurityKey.colour(), ui::colour::Red);
}

TEST(Esp8266Page, LockDisablesTheFifteenEditorsAndUnlockEnablesThem) {
  Window w;
  Esp8266Page& p = *w.page;
  // The fifteen editors. ESP8266_STA_SSID_MAC is left out because lock and unlock leave it as it
  // was.
  const std::vector<ui::Control*> editors{
      &p.ESP8266_MacAddress, &p.ESP8266_NetWorkType, &p.ESP8266_STA_SSID, &p.ESP8266_STA_Addressing,
      &p.ESP8266_STA_NetWorkAddress, &p.ESP8266_STA_NetWorkMask, &p.ESP8266_STA_Gateway,
      &p.ESP8266_STA_SecurityKey, &p.ESP8266_AP_FreqChannel, &p.ESP8266_AP_SSID,
      &p.ESP8266_AP_Addressing, &p.ESP8266_AP_Encryption, &p.ESP8266_AP_SecurityKey,
      &p.ESP8266_AP_MacAddress, &p.ESP8266_AP_NetWorkAddress};
  // Enabled before the lock and disabled before the unlock, so any change by either call would
  // show.
  p.ESP8266_STA_SSID_MAC.set_enabled(true);
  p.LockPage();
  for (const ui::Control* c : editors) EXPECT_FALSE(c->enabled()) << c->name();
  EXPECT_TRUE(p.ESP8266_STA_SSID_MAC.enabled());
  p.ESP8266_STA_SSID_MAC.set_enabled(false);
  p.UnlockPage();
  for (const ui::Control* c : editors) EXPECT_TRUE(c->enabled()) << c->name();
  EXPECT_FALSE(p.ESP8266_STA_SSID_MAC.enabled());
}

}  // namespace
