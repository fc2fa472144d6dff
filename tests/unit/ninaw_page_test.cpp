// The NINA-W page: what CollectPage makes of the page (rows sent, fields refused), what
// ShowPage and PresetPage show, and values the lists do not offer kept for the write.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "FamilyPageRig.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "modules/ninaw/NinaWPage.h"
#include "ui/HeadlessHost.h"
#include "wifi/ModuleTypes.h"

namespace {

using modules::ninaw::NinaWDriver;
using modules::ninaw::NinaWPage;
using modules::ninaw::WriteLine;

// A page and driver rig for this module family. The first value of the presets is the pass phrase
// that PresetPage puts in the station key field.
struct Page : testing_support::FamilyPageRig<NinaWPage, NinaWDriver> {
  explicit Page(app::Presets presets = {"maker-pass-1", {}, {}})
      : FamilyPageRig(wifi::kNINA_W, std::move(presets)) {}

  // The lines a write would send, without their line ends, by write row.
  std::map<std::size_t, std::string> Sent() const {
    std::map<std::size_t, std::string> sent;
    for (std::size_t r = 0; r < driver->Writes().size(); ++r) {
      const auto& row = driver->Writes()[r];
      if (!row.enabled) continue;
      std::string line = WriteLine(row);
      // Drops the two-character line end that WriteLine adds. Disabled rows are skipped, so a
      // missing index means the row was left out of the write.
      sent[r] = line.substr(0, line.size() - 2);
    }
    return sent;
  }

  // A page as a successful read of a plain station leaves it.
  void FillValid() {
    NinaWPage& p = *page;
    p.NINA_W_Number_of_allowed_TCP_linksComboBox.set_selected(1);
    p.NINA_W_NetWorkType.set_selected(2);
    p.NINA_W_AP_FreqChannel.set_selected(11);
    p.NINA_W_AP_SSID.set_text("Crane-7");
    p.NINA_W_Station_SSID.set_text("Office");
    p.NINA_W_STA_SecurityKey.set_text("station-pass");
    p.NINA_W_AP_SecurityKey.set_text("ap-pass-99");
    p.NINA_W_AP_Encryption.set_selected(3);
    p.NINA_W_AP_Auth.set_selected(2);
    p.NINA_W_Station_Authentication.set_selected(2);
    p.NINA_W_Station_IPv4_mode_Addressing.set_selected(1);
    p.NINA_W_Station_NetWorkAddress.set_text("10.1.2.3");
    p.NINA_W_Station_NetWorkMask.set_text("255.255.0.0");
    p.NINA_W_Station_Gateway.set_text("10.1.0.1");
  }
};

// With a valid page, rows 0 to 25 are all sent except row 4, and nothing beeps.
TEST(NinaWCollectPage, AValidPageSendsEveryRowButTheStaleServer) {
  Page p;
  p.FillValid();
  p.page->CollectPage();
  const std::map<std::size_t, std::string> expected{
      {0, "AT&D0"},
      {1, "AT&S2"},
      {2, "AT+UMSM=1"},
      {3, "AT+UNHN=\"Crane-7\""},
      {5, "AT+UDSC=1,0"},
      {6, "AT+UDSC=1,1,9750,0"},
      {7, "AT+UDCFG=2,1"},
      {8, "AT+UWSCA=0,4"},
      {9, "AT+UWSC=0,0,1"},
      {10, "AT+UWSC=0,2,\"Office\""},
      {11, "AT+UWSC=0,5,2"},
      {12, "AT+UWSC=0,8,\"station-pass\""},
      {13, "AT+UWSC=0,100,1"},
      {14, "AT+UWSC=0,101,10.1.2.3"},
      {15, "AT+UWSC=0,102,255.255.0.0"},
      {16, "AT+UWSC=0,103,10.1.0.1"},
      {17, "AT+UWSCA=0,1"},
      {18, "AT+UWAPCA=0,4"},
      {19, "AT+UWAPC=0,0,0"},
      {20, "AT+UWAPC=0,2,\"Crane-7\""},
      {21, "AT+UWAPC=0,5,3,2"},
      {22, "AT+UWAPC=0,8,\"ap-pass-99\""},
      {23, "AT+UWAPC=0,4,11"},
      {24, "AT+UWAPC=0,106,1"},
      {25, "AT+UWAPCA=0,1"}};
  EXPECT_EQ(p.Sent(), expected);
  EXPECT_EQ(p.host.beeps(), 0);
}

// A page state, the rows it leaves out and the fields it marks red.
struct CollectCase {
  const char* name;
  std::function<void(NinaWPage&)> edit;
  std::set<std::size_t> left_out;
  std::set<std::string> marked;
  std::map<std::size_t, std::string> lines;  // rows whose line is checked
};

class NinaWCollectCases : public ::testing::TestWithParam<CollectCase> {};

TEST_P(NinaWCollectCases, LeavesOutRefusedRowsAndMarksTheirFields) {
  const CollectCase& c = GetParam();
  Page p;
  p.FillValid();
  c.edit(*p.page);
  p.page->CollectPage();
  const auto sent = p.Sent();
  std::set<std::size_t> left_out;
  // There are 26 write rows. Row 4 is added to the expected gaps because no case sends it.
  for (std::size_t r = 0; r < 26; ++r) {
    if (!sent.contains(r)) left_out.insert(r);
  }
  std::set<std::size_t> expected_out = c.left_out;
  expected_out.insert(4);
  EXPECT_EQ(left_out, expected_out);
  std::set<std::string> marked;
  // Only these seven editors can be marked red. Each marked editor beeps once, so the beep count
  // must equal the number marked.
  for (ui::Edit* edit : {&p.page->NINA_W_STA_SecurityKey, &p.page->NINA_W_AP_SecurityKey,
                         &p.page->NINA_W_Station_SSID, &p.page->NINA_W_AP_SSID,
                         &p.page->NINA_W_Station_NetWorkAddress,
                         &p.page->NINA_W_Station_NetWorkMask, &p.page->NINA_W_Station_Gateway}) {
    if (edit->colour() == ui::colour::Red) marked.insert(edit->name());
  }
  EXPECT_EQ(marked, c.marked);
  EXPECT_EQ(p.host.beeps(), static_cast<int>(c.marked.size()));
  for (const auto& [row, line] : c.lines) EXPECT_EQ(sent.at(row), line) << row;
}

INSTANTIATE_TEST_SUITE_P(
    States, NinaWCollectCases,
    ::testing::Values(
        CollectCase{"BothPassPhrasesEmpty",
                    [](NinaWPage& p) {
                      // Empty pass phrases leave out rows 12 and 22 and mark both fields.
                      p.NINA_W_STA_SecurityKey.set_text("");
                      p.NINA_W_AP_SecurityKey.set_text("");
                    },
                    {12, 22},
                    {"NINA_W_STA_SecurityKey", "NINA_W_AP_SecurityKey"},
                    {}},
        CollectCase{"PassPhraseLengths",
                    [](NinaWPage& p) {
                      // A 7-character station key is refused, while a 63-character access point
                      // key is sent.
                      p.NINA_W_STA_SecurityKey.set_text("1234567");
                      p.NINA_W_AP_SecurityKey.set_text(std::string(63, 'z'));
                    },
                    {12},
                    {"NINA_W_STA_SecurityKey"},
                    {}},
        CollectCase{"FiveCharacterStaticAddress",
                    [](NinaWPage& p) { p.NINA_W_Station_NetWorkAddress.set_text("1.2.3"); },
                    {14},
                    {"NINA_W_Station_NetWorkAddress"},
                    {{15, "AT+UWSC=0,102,255.255.0.0"}}},
        CollectCase{"DhcpLeavesOutTheAddresses",
                    [](NinaWPage& p) {
                      // Entry 2 is DHCP. The three address rows are left out whatever they hold,
                      // so the bad gateway marks nothing.
                      p.NINA_W_Station_IPv4_mode_Addressing.set_selected(2);
                      p.NINA_W_Station_Gateway.set_text("bad");
                    },
                    {14, 15, 16},
                    {},
                    {{13, "AT+UWSC=0,100,2"}}},
        CollectCase{"EmptyApSsidIsZelpoKAlsoAsHostName",
                    [](NinaWPage& p) { p.NINA_W_AP_SSID.set_text(""); },
                    {},
                    {},
                    {{3, "AT+UNHN=\"Zelpo_K\""}, {20, "AT+UWAPC=0,2,\"Zelpo_K\""}}},
        CollectCase{"BlankStationSsidIs23001",
                    [](NinaWPage& p) { p.NINA_W_Station_SSID.set_text(" "); },
                    {},
                    {},
                    {{10, "AT+UWSC=0,2,\"23001\""}}},
        CollectCase{"SsidOf33CharactersRefusedWithTheHostName",
                    [](NinaWPage& p) { p.NINA_W_AP_SSID.set_text(std::string(33, 's')); },
                    {3, 20},
                    {"NINA_W_AP_SSID"},
                    {}},
        CollectCase{"CyrillicSsidOf32CharactersGoesInWindows1251",
                    [](NinaWPage& p) {
                      // In UTF-8 these 32 Cyrillic letters take two bytes each, but after
                      // conversion each takes one, and the 32 converted bytes fit. The
                      // 33-character case shows that 33 is refused.
                      std::string ssid;
                      for (int i = 0; i < 32; ++i) ssid += "Ж";
                      p.NINA_W_Station_SSID.set_text(ssid);
                    },
                    {},
                    {},
                    {{10, "AT+UWSC=0,2,\"" + std::string(32, '\xC6') + "\""}}},
        CollectCase{"QuoteLineEndAndForeignCharacterRefused",
                    [](NinaWPage& p) {
                      // A quote, a line break, characters with no single-byte form and a comma in
                      // the gateway are all refused. A comma inside a quoted pass phrase is
                      // carried, as the next case shows.
                      p.NINA_W_Station_SSID.set_text("a\"b");
                      p.NINA_W_AP_SSID.set_text("Net\r\nAT&F");
                      p.NINA_W_STA_SecurityKey.set_text("pass€€€€😀");
                      p.NINA_W_Station_Gateway.set_text("10.1.0.1,5");
                    },
                    {3, 10, 12, 16, 20},
                    {"NINA_W_Station_SSID", "NINA_W_AP_SSID", "NINA_W_STA_SecurityKey",
                     "NINA_W_Station_Gateway"},
                    {}},
        CollectCase{"CommaInsideAQuotedPassPhraseIsCarried",
                    [](NinaWPage& p) { p.NINA_W_AP_SecurityKey.set_text("a,b,c,d,e"); },
                    {},
                    {},
                    {{22, "AT+UWAPC=0,8,\"a,b,c,d,e\""}}},
        CollectCase{"EmptyListsGiveTheDefaults",
                    [](NinaWPage& p) {
                      for (ui::ComboBox* list :
                           {&p.NINA_W_Number_of_allowed_TCP_linksComboBox, &p.NINA_W_NetWorkType,
                            &p.NINA_W_AP_FreqChannel, &p.NINA_W_AP_Encryption,
                            &p.NINA_W_Station_Authentication,
                            &p.NINA_W_Station_IPv4_mode_Addressing}) {
                        // Entry 0 is the empty entry of each list. With it, CollectPage sends its
                        // defaults: 2 TCP links, value 0 in rows 9 and 19, and channel 6. The
                        // addressing default is DHCP, which leaves out rows 14 to 16.
                        list->set_selected(0);
                      }
                    },
                    {14, 15, 16},
                    {},
                    {{7, "AT+UDCFG=2,2"},
                     {9, "AT+UWSC=0,0,0"},
                     {19, "AT+UWAPC=0,0,0"},
                     {23, "AT+UWAPC=0,4,6"},
                     {21, "AT+UWAPC=0,5,2,2"},
                     {11, "AT+UWSC=0,5,1"},
                     {13, "AT+UWSC=0,100,2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ShowPage copies read values into the editors and picks list entries from the read codes. R[20]
// holding a blank shows as an empty station SSID. A red mark left from an earlier collect is reset
// to white.
TEST(NinaWShowPage, ShowsTheReadStoreAndSelectsTheOfferedCodes) {
  Page p;
  auto& s = p.driver->Store();
  s.R[0] = "u-blox";
  s.R[1] = "NINA-W102";
  s.R[2] = "2.1.0-017";
  s.R[4] = "D4CA6EFD0A32";
  s.R[5] = "9750";
  s.R[7] = "2";
  s.R[14] = "192.168.1.20";
  s.R[19] = "0";
  s.R[20] = " ";
  s.R[21] = "2";
  s.R[22] = "2";
  s.R[28] = "1";
  s.R[29] = "Zelpo_K";
  s.R[30] = "6";
  s.R[32] = "192.168.2.1";
  s.R[35] = "1";
  s.X[0] = "2";
  s.X[1] = "1";
  p.page->NINA_W_AP_SecurityKey.set_colour(ui::colour::Red);
  p.page->ShowPage();
  const NinaWPage& g = *p.page;
  EXPECT_EQ(g.NINA_W_MakerID.text(), "u-blox");
  EXPECT_EQ(g.NINA_W_ModelID.text(), "NINA-W102");
  EXPECT_EQ(g.NINA_W_SoftwareID.text(), "2.1.0-017");
  EXPECT_EQ(g.NINA_W_MacAddress.text(), "D4CA6EFD0A32");
  EXPECT_EQ(g.NINA_W_TCP_IP_Port.text(), "9750");
  EXPECT_EQ(g.NINA_W_Number_of_allowed_TCP_links.text(), "2");
  EXPECT_EQ(g.NINA_W_Station_SSID.text(), "");
  EXPECT_EQ(g.NINA_W_Station_NetWorkAddress.text(), "192.168.1.20");
  EXPECT_EQ(g.NINA_W_AP_SSID.text(), "Zelpo_K");
  EXPECT_EQ(g.NINA_W_AP_NetWorkAddress.text(), "192.168.2.1");
  EXPECT_EQ(g.NINA_W_AP_Addressing.text(), "DHCP");
  EXPECT_EQ(g.NINA_W_AP_SecurityKey.colour(), ui::colour::White);
  EXPECT_EQ(g.NINA_W_Number_of_allowed_TCP_linksComboBox.selected(), 2);
  EXPECT_EQ(g.NINA_W_NetWorkType.selected_text(), "Access Point");
  EXPECT_EQ(g.NINA_W_AP_FreqChannel.selected_text(), "№6: 2437 МГц");
  EXPECT_EQ(g.NINA_W_AP_Encryption.selected_text(), "WPA2 (AES-CCMP)");
  EXPECT_EQ(g.NINA_W_AP_Auth.selected_text(), "Open");
  EXPECT_EQ(g.NINA_W_Station_IPv4_mode_Addressing.selected_text(), "DHCP");
  EXPECT_EQ(g.NINA_W_Station_Authentication.selected_text(), "WPA/WPA2 PSK");
}

// Some codes are not offered by the lists: 5 links, channel 13, code 4 for station authentication,
// and station and access point both on. These leave those lists on entry 0, yet CollectPage writes
// the read values back. Picking an entry overrides its kept value, and ClearPage drops every kept
// value so the defaults return.
TEST(NinaWShowPage, AModuleInAModeTheListsDoNotOfferIsWrittenBackUnchanged) {
  Page p;
  auto& s = p.driver->Store();
  s.R[7] = "5";
  s.R[19] = "1";
  s.R[28] = "1";
  s.R[30] = "13";
  s.R[21] = "4";
  p.page->ShowPage();
  const NinaWPage& g = *p.page;
  for (const ui::ComboBox* list :
       {&g.NINA_W_Number_of_allowed_TCP_linksComboBox, &g.NINA_W_NetWorkType,
        &g.NINA_W_AP_FreqChannel, &g.NINA_W_Station_Authentication}) {
    EXPECT_EQ(list->selected(), 0) << list->name();
  }
  p.page->CollectPage();
  auto sent = p.Sent();
  EXPECT_EQ(sent[7], "AT+UDCFG=2,5");
  EXPECT_EQ(sent[9], "AT+UWSC=0,0,1");
  EXPECT_EQ(sent[19], "AT+UWAPC=0,0,1");
  EXPECT_EQ(sent[23], "AT+UWAPC=0,4,13");
  EXPECT_EQ(sent[11], "AT+UWSC=0,5,4");

  // An entry the operator picks replaces the module's value.
  p.page->NINA_W_AP_FreqChannel.set_selected(3);
  p.page->NINA_W_NetWorkType.set_selected(2);
  p.page->CollectPage();
  sent = p.Sent();
  EXPECT_EQ(sent[23], "AT+UWAPC=0,4,3");
  EXPECT_EQ(sent[19], "AT+UWAPC=0,0,0");

  // A cleared page keeps nothing.
  p.page->ClearPage();
  p.page->CollectPage();
  sent = p.Sent();
  EXPECT_EQ(sent[7], "AT+UDCFG=2,2");
  EXPECT_EQ(sent[23], "AT+UWAPC=0,4,6");
}

// With nothing read, PresetPage sets up the station network: a fixed SSID, the preset pass phrase,
// DHCP, WPA/WPA2 PSK and Station mode. It leaves the identity and address fields empty.
TEST(NinaWPresetPage, TheMakersNetworkWithNoEarlierRead) {
  Page p;
  p.page->PresetPage();
  p.page->ShowPage();
  const NinaWPage& g = *p.page;
  EXPECT_EQ(g.NINA_W_Station_SSID.text(), "zelpo-k");
  EXPECT_EQ(g.NINA_W_STA_SecurityKey.text(), "maker-pass-1");
  EXPECT_EQ(g.NINA_W_STA_SecurityKey.colour(), ui::colour::White);
  EXPECT_EQ(g.NINA_W_Station_IPv4_mode_Addressing.selected_text(), "DHCP");
  EXPECT_EQ(g.NINA_W_Station_Authentication.selected_text(), "WPA/WPA2 PSK");
  EXPECT_EQ(g.NINA_W_NetWorkType.selected_text(), "Station");
  EXPECT_EQ(g.NINA_W_MakerID.text(), "");
  EXPECT_EQ(g.NINA_W_ModelID.text(), "");
  EXPECT_EQ(g.NINA_W_SoftwareID.text(), "");
  EXPECT_EQ(g.NINA_W_Station_NetWorkAddress.text(), "");
}

// With no preset pass phrase, the key stays empty and red. The mark lasts only until the next
// ShowPage.
TEST(NinaWPresetPage, AMissingPassPhraseLeavesTheFieldEmptyAndRed) {
  Page p(app::Presets{});
  p.page->PresetPage();
  p.page->ShowPage();
  EXPECT_EQ(p.page->NINA_W_STA_SecurityKey.text(), "");
  EXPECT_EQ(p.page->NINA_W_STA_SecurityKey.colour(), ui::colour::Red);
  // The next read's page is not marked.
  p.page->ShowPage();
  EXPECT_EQ(p.page->NINA_W_STA_SecurityKey.colour(), ui::colour::White);
}

// The preset follows a read with station and access point both on, and the write still sends 1 in
// both rows 9 and 19.
TEST(NinaWPresetPage, KeepsAnAccessPointRunningBesideTheStation) {
  Page p;
  p.driver->Store().R[19] = "1";
  p.driver->Store().R[28] = "1";
  p.page->ShowPage();
  p.page->PresetPage();
  p.page->ShowPage();
  p.page->CollectPage();
  auto sent = p.Sent();
  EXPECT_EQ(sent[9], "AT+UWSC=0,0,1");
  EXPECT_EQ(sent[19], "AT+UWAPC=0,0,1");
}

// The hidden Edit for the TCP link count stays out of the layout, and its combo box takes the row
// of its label. The channel list has 12 entries: an empty one, then channels 1 to 11.
TEST(NinaWPageSetUp, ListsTheHiddenEditAndTheCombBoxInItsRow) {
  Page p;
  const NinaWPage& g = *p.page;
  EXPECT_FALSE(g.NINA_W_Number_of_allowed_TCP_links.visible());
  EXPECT_TRUE(g.NINA_W_Number_of_allowed_TCP_linksComboBox.visible());
  EXPECT_EQ(g.NINA_W_STA_SecurityKey.password_char(), U'*');
  EXPECT_EQ(g.NINA_W_AP_SecurityKey.password_char(), U'*');
  EXPECT_EQ(g.NINA_W_AP_FreqChannel.items().size(), 12u);
  EXPECT_EQ(g.NINA_W_AP_FreqChannel.items()[1], "№1: 2412 МГц");
  EXPECT_EQ(g.NINA_W_AP_FreqChannel.items()[11], "№11: 2462 МГц");
  EXPECT_EQ(g.NINA_W_NetWorkType.items(),
            (std::vector<std::string>{"", "ОТКЛЮЧЕНО", "Station", "Access Point"}));
  bool combo_in_row = false;
  for (const auto& group : p.page->Layout().groups) {
    for (const auto& row : group.rows) {
      EXPECT_NE(row.field, &g.NINA_W_Number_of_allowed_TCP_links);
      if (row.caption == &g.NINA_W_Number_of_allowed_TCP_linksLabel) {
        combo_in_row = row.field == &g.NINA_W_Number_of_allowed_TCP_linksComboBox;
      }
    }
  }
  EXPECT_TRUE(combo_in_row);
}

// LockPage disables the editors the page shows. The hidden Edit stays enabled through it.
TEST(NinaWLockPage, LockAndUnlockTouchOnlyTheShownEditors) {
  Page p;
  p.page->LockPage();
  EXPECT_FALSE(p.page->NINA_W_Number_of_allowed_TCP_linksComboBox.enabled());
  EXPECT_FALSE(p.page->NINA_W_Station_Gateway.enabled());
  EXPECT_TRUE(p.page->NINA_W_Number_of_allowed_TCP_links.enabled());
  p.page->UnlockPage();
  EXPECT_TRUE(p.page->NINA_W_Number_of_allowed_TCP_linksComboBox.enabled());
  EXPECT_TRUE(p.page->NINA_W_Station_Gateway.enabled());
}

}  // namespace
