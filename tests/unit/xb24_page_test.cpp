// The XB24 page on the main window's model: what it shows of a read, what it sends of
// the operator's edits, the rules between its lists, and the maker's preset.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FamilyPageRig.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "modules/xb24/Xb24Driver.h"
#include "modules/xb24/Xb24Page.h"
#include "ui/HeadlessHost.h"

namespace {

using namespace modules::xb24;
using testing_support::MakerPresets;

// Settings with direct module handling on, passed to every page rig.
app::TProgramSettings DirectHandling() {
  app::TProgramSettings settings;
  settings.WIFI_ModuleDirectHandling = 1;
  return settings;
}

// Builds an XB24 page and driver on the main window model; by default the maker presets carry the
// pass phrase the preset test expects back.
struct PageRig : testing_support::FamilyPageRig<Xb24Page, Xb24Driver> {
  explicit PageRig(app::Presets presets = MakerPresets("velotrandem4k"))
      : FamilyPageRig(wifi::kXB24, std::move(presets), DirectHandling()) {}

  // A page as an operator leaves it before a write: static addresses, TCP, WPA2.
  void FillTypicalPage() {
    // IpProtocol item 2 is TCP, and the device type and client timeout are read values that
    // CollectPage passes through unchanged.
    Xb24Page& p = *page;
    p.NetWorkType.set_selected(kInfrastructureItem);
    p.IpAddressing.set_selected(kStaticItem);
    p.IpProtocol.set_selected(2);
    p.Encryption.set_selected(kWpa2Item);
    p.FreqChannel.set_selected(6);
    p.SSID.set_text("zelpo");
    p.SecurityKey.set_text("secret12");
    p.IpNetWorkAddress.set_text("192.168.1.50");
    p.IpAddressMask.set_text("255.255.255.0");
    p.IpGatewayAddress.set_text("192.168.1.1");
    p.IpDestinationAddress.set_text("192.168.1.200");
    p.DestinationPort.set_text("9750");
    p.SerialServicePort.set_text("9751");
    p.NodeIdentifier.set_text("KR");
    driver->ReadValues[kSlotDeviceType] = "1E240";
    driver->ReadValues[kSlotClientTimeout] = "64";
  }
};

// List item 0 is the empty entry, so network type items 1 to 4 are Joiner, Creator, Infrastructure
// and Access Point.
TEST(Xb24Page, IsRegisteredForItsFamily) {
  PageRig rig;
  ASSERT_NE(rig.page, nullptr);
  ASSERT_NE(rig.driver, nullptr);
  EXPECT_EQ(rig.page->NetWorkType.items(),
            (std::vector<std::string>{"", "Joiner", "Creator", "Infrastructure", "Access Point"}));
  EXPECT_EQ(rig.page->FreqChannel.items().size(), 16u);
  EXPECT_EQ(rig.page->FreqChannel.items()[10], "№10: 2457 МГц");
  EXPECT_EQ(rig.page->SecurityKey.password_char(), U'*');
  EXPECT_FALSE(rig.page->DeviceIdentifier.visible());
}

using Values = std::map<std::size_t, std::string>;

// What the typical page sends: everything but the channel and the bit rate.
const Values kTypicalWrite{
    {kWriteDestinationAddress, "192.168.1.200"}, {kWriteOwnAddress, "192.168.1.50"},
    {kWriteMask, "255.255.255.0"},              {kWriteGateway, "192.168.1.1"},
    {kWriteNodeIdentifier, "KR"},               {kWriteDestinationPort, "2616"},
    {kWriteServicePort, "2617"},                {kWriteDeviceType, "1E240"},
    {kWriteSsid, "zelpo"},                      {kWriteNetworkType, "2"},
    {kWriteProtocol, "1"},                      {kWriteAddressing, "1"},
    {kWriteEncryption, "2"},                    {kWritePassPhrase, "secret12"},
    {kWriteAccessPoint, "2"},                   {kWriteClientTimeout, "64"},
    {kWriteServerTimeout, "32"},
};

// changed overrides kTypicalWrite slot by slot; "" means the slot stays empty and nothing is sent
// for it.
struct CollectCase {
  const char* name;
  std::function<void(Xb24Page&)> edit;
  Values changed;  // from the typical write; "" for not sent
  int beeps;
  std::vector<std::string> red;  // fields refused
};

// In kTypicalWrite list choices go out as item index minus 1 (TCP item 2 as "1", Infrastructure as
// "2"), and ports as hexadecimal: 9750 gives "2616" and 9751 gives "2617".
TEST(Xb24CollectPage, TurnsThePageIntoTheLinesToSend) {
  const std::string long_name(25, 'n');
  const CollectCase cases[] = {
      {"Typical", [](Xb24Page&) {}, {}, 0, {}},
      {"DhcpLeavesOutTheOwnAddresses", [](Xb24Page& p) { p.IpAddressing.set_selected(kDhcpItem); },
       {{kWriteAddressing, "0"}, {kWriteOwnAddress, ""}, {kWriteMask, ""}, {kWriteGateway, ""}}, 0, {}},
      {"CreatorSendsChannelAndBitRate", [](Xb24Page& p) { p.NetWorkType.set_selected(kCreatorItem); },
       {{kWriteNetworkType, "1"}, {kWriteChannel, "6"}, {kWriteBitRate, "1"}}, 0, {}},
      {"JoinerLeavesOutChannelAndBitRate", [](Xb24Page& p) { p.NetWorkType.set_selected(1); },
       {{kWriteNetworkType, "0"}}, 0, {}},
      {"AccessPointIsInfrastructureWithAccessPointMode",
       [](Xb24Page& p) { p.NetWorkType.set_selected(kAccessPointItem); },
       {{kWriteNetworkType, "2"}, {kWriteAccessPoint, "1"}}, 0, {}},
      {"PortAboveTheRangeBecomes9750",
       [](Xb24Page& p) {
         // Both values exceed 65535, so each becomes 9750 ("2616") with one beep, two in all.
         p.DestinationPort.set_text("70000");
         p.SerialServicePort.set_text("123456789012345678901234567890");
       },
       {{kWriteDestinationPort, "2616"}, {kWriteServicePort, "2616"}}, 2, {}},
      {"PortWithoutDigitsIs9750", [](Xb24Page& p) { p.SerialServicePort.set_text("порт"); },
       {{kWriteServicePort, "2616"}}, 0, {}},
      {"PortKeepsOnlyItsDigits", [](Xb24Page& p) { p.DestinationPort.set_text(" 65 535 "); },
       {{kWriteDestinationPort, "FFFF"}}, 0, {}},
      {"AddressesWithoutDigitsFallBack",
       [](Xb24Page& p) {
         p.IpNetWorkAddress.set_text("нет");
         p.IpDestinationAddress.set_text("");
         p.IpAddressMask.set_text("255.255.x.0");
       },
       {{kWriteOwnAddress, "0.0.0.0"}, {kWriteDestinationAddress, "255.255.255.255"},
        {kWriteMask, "255.255..0"}},
       0, {}},
      {"SsidIsTrimmed", [](Xb24Page& p) { p.SSID.set_text("  zelpo net  "); },
       {{kWriteSsid, "zelpo net"}}, 0, {}},
      {"LongSsidIsCutTo31", [](Xb24Page& p) { p.SSID.set_text(std::string(40, 's')); },
       {{kWriteSsid, std::string(31, 's')}}, 0, {}},
      {"EmptySsidIsNotSent", [](Xb24Page& p) { p.SSID.set_text("   "); }, {{kWriteSsid, ""}}, 0, {}},
      {"CyrillicSsidGoesAsWindows1251", [](Xb24Page& p) { p.SSID.set_text("Сеть"); },
       {{kWriteSsid, "\xD1\xE5\xF2\xFC"}}, 0, {}},
      {"NodeIdentifierIsCutTo20",
       [&](Xb24Page& p) { p.NodeIdentifier.set_text(" " + long_name + " "); },
       {{kWriteNodeIdentifier, std::string(20, 'n')}}, 0, {}},
      {"BlankNodeIdentifierIs0", [](Xb24Page& p) { p.NodeIdentifier.set_text("  "); },
       {{kWriteNodeIdentifier, "0"}}, 0, {}},
      {"PassPhraseKeepsItsBlanks", [](Xb24Page& p) { p.SecurityKey.set_text(" pass word "); },
       {{kWritePassPhrase, " pass word "}}, 0, {}},
      {"EmptyPassPhraseIsNotSent", [](Xb24Page& p) { p.SecurityKey.set_text(""); },
       {{kWritePassPhrase, ""}}, 0, {}},
      {"CommaInSsidIsRefused", [](Xb24Page& p) { p.SSID.set_text("zelpo,k"); },
       {{kWriteSsid, ""}}, 1, {"SSID"}},
      {"CrInPassPhraseIsRefused", [](Xb24Page& p) { p.SecurityKey.set_text("pass\rATRE"); },
       {{kWritePassPhrase, ""}}, 1, {"SecurityKey"}},
      {"NulInNodeIdentifierIsRefused",
       [](Xb24Page& p) { p.NodeIdentifier.set_text(std::string("KR\0x", 4)); },
       {{kWriteNodeIdentifier, ""}}, 1, {"NodeIdentifier"}},
      {"CharacterWithoutWindows1251IsRefused",
       [](Xb24Page& p) {
         // These characters have no Windows-1251 code, so the SSID is refused; the node
         // identifier's characters do have one and it is sent encoded.
         p.SSID.set_text("网络");
         p.NodeIdentifier.set_text("Весы №1 €");  // both in Windows-1251
       },
       {{kWriteSsid, ""}, {kWriteNodeIdentifier, "\xC2\xE5\xF1\xFB \xB9\x31 \x88"}}, 1, {"SSID"}},
      {"ListOnItsEmptyEntrySendsNothing", [](Xb24Page& p) { p.IpProtocol.set_selected(0); },
       {{kWriteProtocol, ""}}, 0, {}},
  };
  // A fresh rig per case; beeps are reset after the edit so only CollectPage's beeps are counted.
  for (const auto& c : cases) {
    PageRig rig;
    rig.FillTypicalPage();
    c.edit(*rig.page);
    rig.host.reset_beeps();
    rig.page->CollectPage();

    Values expected = kTypicalWrite;
    for (const auto& [k, value] : c.changed) expected[k] = value;
    // Every write slot is checked, so slots missing from the expected map, such as channel and bit
    // rate for Infrastructure, must stay empty.
    for (std::size_t k = 0; k < kWriteSlotCount; ++k) {
      const auto it = expected.find(k);
      EXPECT_EQ(rig.driver->WriteValues[k], it == expected.end() ? "" : it->second)
          << c.name << ": " << kWriteCommands[k].line;
    }
    EXPECT_EQ(rig.host.beeps(), c.beeps) << c.name;
    // A field is red exactly when the case lists it as refused.
    for (ui::Edit* field : {&rig.page->SSID, &rig.page->SecurityKey, &rig.page->NodeIdentifier}) {
      const bool red = std::ranges::find(c.red, field->name()) != c.red.end();
      EXPECT_EQ(field->colour() == ui::colour::Red, red) << c.name << ": " << field->name();
    }
  }
}

// An out-of-range port is replaced by 9750 in the field itself; the service port keeps its typical
// 9751.
TEST(Xb24CollectPage, PortAboveTheRangeIsWrittenBackIntoTheField) {
  PageRig rig;
  rig.FillTypicalPage();
  rig.page->DestinationPort.set_text("70000");
  rig.page->CollectPage();
  EXPECT_EQ(rig.page->DestinationPort.text(), "9750");
  EXPECT_EQ(rig.page->SerialServicePort.text(), "9751");
}

// Editing a refused field by hand returns its colour to the default.
TEST(Xb24CollectPage, RefusedFieldTurnsBackWhenEdited) {
  PageRig rig;
  rig.FillTypicalPage();
  rig.page->SSID.set_text("a,b");
  rig.page->CollectPage();
  ASSERT_EQ(rig.page->SSID.colour(), ui::colour::Red);
  rig.page->SSID.user_edit("ab");
  EXPECT_EQ(rig.page->SSID.colour(), ui::colour::Default);
}

// --- the rules between the lists ---

TEST(Xb24PageRules, AccessPointFillsAndLocksTheAddressesAndNeverOffersWpa) {
  PageRig rig;
  Xb24Page& p = *rig.page;
  rig.FillTypicalPage();
  p.Encryption.set_selected(kWpaItem);
  rig.host.reset_beeps();
  p.NetWorkType.user_select(kAccessPointItem);

  EXPECT_EQ(rig.host.beeps(), 1);
  EXPECT_EQ(p.IpNetWorkAddress.text(), "192.168.1.1");
  EXPECT_EQ(p.IpAddressMask.text(), "255.255.0.0");
  EXPECT_EQ(p.IpGatewayAddress.text(), "0.0.0.0");
  EXPECT_EQ(p.IpAddressing.selected(), kStaticItem);
  EXPECT_EQ(p.Encryption.selected(), kWpa2Item);
  for (ui::Control* c : std::initializer_list<ui::Control*>{&p.IpNetWorkAddress, &p.IpAddressMask,
                                                            &p.IpGatewayAddress, &p.IpAddressing}) {
    EXPECT_FALSE(c->enabled()) << c->name();
  }
  EXPECT_FALSE(p.FreqChannel.enabled());

  // Back to a station: the fields are the operator's again, with what they hold.
  p.NetWorkType.user_select(kCreatorItem);
  EXPECT_TRUE(p.IpNetWorkAddress.enabled());
  EXPECT_TRUE(p.IpAddressing.enabled());
  EXPECT_TRUE(p.FreqChannel.enabled());
  EXPECT_EQ(p.IpNetWorkAddress.text(), "192.168.1.1");
}

// Empty, off and WPA2 encryption are left as they are when Access Point is chosen.
TEST(Xb24PageRules, AccessPointKeepsNoEncryptionAsItIs) {
  for (const int encryption : {0, kEncryptionOffItem, kWpa2Item}) {
    PageRig rig;
    rig.page->Encryption.set_selected(encryption);
    rig.page->NetWorkType.user_select(kAccessPointItem);
    EXPECT_EQ(rig.page->Encryption.selected(), encryption);
  }
  // Choosing WPA on an access point gives WPA2.
  PageRig rig;
  rig.page->NetWorkType.user_select(kAccessPointItem);
  rig.page->Encryption.user_select(kWpaItem);
  EXPECT_EQ(rig.page->Encryption.selected(), kWpa2Item);
}

// Each user choice beeps once; choosing the empty entry puts the list's default back with a second
// beep, while other entries, even Joiner or channel item 15, stay as chosen.
TEST(Xb24PageRules, EmptyEntryIsReplacedWithTheDefaultAndASecondBeep) {
  struct Case {
    const char* name;
    // A member pointer lets one loop drive every list on a fresh page.
    ui::ComboBox Xb24Page::*list;
    int chosen;
    int shown;
    int beeps;
  };
  const Case cases[] = {
      {"NetWorkTypeEmpty", &Xb24Page::NetWorkType, 0, kInfrastructureItem, 2},
      {"NetWorkTypeJoiner", &Xb24Page::NetWorkType, 1, 1, 1},
      {"IpProtocolEmpty", &Xb24Page::IpProtocol, 0, kUdpItem, 2},
      {"IpProtocolTcp", &Xb24Page::IpProtocol, 2, 2, 1},
      {"IpAddressingEmpty", &Xb24Page::IpAddressing, 0, kDhcpItem, 2},
      {"EncryptionEmpty", &Xb24Page::Encryption, 0, kEncryptionOffItem, 2},
      {"FreqChannelEmpty", &Xb24Page::FreqChannel, 0, kFirstChannelItem, 2},
      {"FreqChannelNone", &Xb24Page::FreqChannel, 15, 15, 1},
  };
  for (const auto& c : cases) {
    PageRig rig;
    ui::ComboBox& list = rig.page->*c.list;
    // Item 3 is selected first so each user choice is a real change.
    list.set_selected(3);
    rig.host.reset_beeps();
    list.user_select(c.chosen);
    EXPECT_EQ(list.selected(), c.shown) << c.name;
    EXPECT_EQ(rig.host.beeps(), c.beeps) << c.name;
  }
}

// LockPage disables every editor; UnlockPage re-enables them but the channel only when Creator is
// selected.
TEST(Xb24PageRules, LockDisablesTheEditorsAndUnlockEnablesTheChannelOnlyForCreator) {
  for (const int type : {1, kCreatorItem, kInfrastructureItem}) {
    PageRig rig;
    Xb24Page& p = *rig.page;
    p.NetWorkType.set_selected(type);
    p.LockPage();
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &p.MacAddress, &p.NetWorkType, &p.SSID, &p.IpProtocol, &p.IpAddressing, &p.Encryption,
             &p.SecurityKey, &p.SerialServicePort, &p.NodeIdentifier, &p.IpNetWorkAddress,
             &p.IpAddressMask, &p.IpGatewayAddress, &p.IpDestinationAddress, &p.DestinationPort,
             &p.FreqChannel}) {
      EXPECT_FALSE(c->enabled()) << c->name();
    }
    p.UnlockPage();
    EXPECT_TRUE(p.SSID.enabled());
    EXPECT_TRUE(p.IpAddressing.enabled());
    EXPECT_EQ(p.FreqChannel.enabled(), type == kCreatorItem) << type;
  }
}

// User edits of the MAC address are undone; the value read from the module stays.
TEST(Xb24PageRules, MacAddressCannotBeEdited) {
  PageRig rig;
  rig.driver->ReadValues[kSlotMac] = "00-13-A2-40-A1-B2";
  rig.page->ShowPage();
  rig.page->MacAddress.user_edit("00-00-00-00-00-00");
  EXPECT_EQ(rig.page->MacAddress.text(), "00-13-A2-40-A1-B2");
}

// --- showing a read ---

TEST(Xb24ShowPage, ShowsTheReadValues) {
  PageRig rig;
  auto& slot = rig.driver->ReadValues;
  slot[kSlotMac] = "00-13-A2-40-A1-B2";
  slot[kSlotSsid] = "\xD1\xEA\xEB\xE0\xE4";  // "Склад" in Windows-1251
  slot[kSlotPassPhrase] = "";
  slot[kSlotServicePort] = "2617";
  slot[kSlotDestinationPort] = "ffff";
  slot[kSlotNodeIdentifier] = "KR-210.30WIFI";
  slot[kSlotOwnAddress] = "192.168.1.50";
  slot[kSlotFirmware] = "202D";
  slot[kSlotClientTimeout] = "64";
  slot[kSlotChannel] = "b";
  slot[kSlotProtocol] = "1";
  slot[kSlotAddressing] = "1";
  slot[kSlotEncryption] = "2";
  slot[kSlotNetworkType] = "1";
  rig.page->ShowPage();

  const Xb24Page& p = *rig.page;
  EXPECT_EQ(p.MacAddress.text(), "00-13-A2-40-A1-B2");
  EXPECT_EQ(p.SSID.text(), "Склад");
  EXPECT_EQ(p.SerialServicePort.text(), "9751");
  EXPECT_EQ(p.DestinationPort.text(), "65535");
  EXPECT_EQ(p.NodeIdentifier.text(), "KR-210.30WIFI");
  EXPECT_EQ(p.IpNetWorkAddress.text(), "192.168.1.50");
  EXPECT_EQ(p.WiFiFirmware.text(), "202D");
  EXPECT_EQ(p.ClientSocketTimeout.text(), "64");
  EXPECT_EQ(p.FreqChannel.selected_text(), "№11: 2462 МГц");
  EXPECT_EQ(p.IpProtocol.selected_text(), "TCP");
  EXPECT_EQ(p.IpAddressing.selected_text(), "Static");
  EXPECT_EQ(p.Encryption.selected_text(), "WPA2");
  EXPECT_EQ(p.NetWorkType.selected_text(), "Creator");
}

// Type 2 is shown as Access Point only with access point mode "1"; type 3 is always Access Point,
// 0 is Joiner, and an unknown type selects the empty entry.
TEST(Xb24ShowPage, NetworkTypeComesFromTheTypeAndTheAccessPointMode) {
  struct Case {
    const char* type;
    const char* access_point;
    const char* shown;
  };
  const Case cases[] = {
      {"2", "1", "Access Point"}, {"2", "0", "Infrastructure"}, {"2", "ERROR", "Infrastructure"},
      {"3", "", "Access Point"},  {"0", "1", "Joiner"},         {"7", "", ""},
  };
  for (const auto& c : cases) {
    PageRig rig;
    rig.driver->ReadValues[kSlotNetworkType] = c.type;
    rig.driver->ReadValues[kSlotAccessPoint] = c.access_point;
    rig.page->ShowPage();
    EXPECT_EQ(rig.page->NetWorkType.selected_text(), c.shown) << c.type << "/" << c.access_point;
    // An access point read shows its fixed addresses.
    if (std::string(c.shown) == "Access Point") {
      EXPECT_EQ(rig.page->IpNetWorkAddress.text(), "192.168.1.1");
    }
  }
}

// A port that is not hexadecimal is shown as read, and an empty read leaves the field as it was.
TEST(Xb24ShowPage, PortThatIsNoHexadecimalNumberIsShownAsReceived) {
  PageRig rig;
  rig.page->DestinationPort.set_text("1234");
  rig.driver->ReadValues[kSlotDestinationPort] = "2G16";
  rig.driver->ReadValues[kSlotServicePort] = "";
  rig.page->SerialServicePort.set_text("4321");
  rig.page->ShowPage();
  EXPECT_EQ(rig.page->DestinationPort.text(), "2G16");
  EXPECT_EQ(rig.page->SerialServicePort.text(), "4321");  // nothing read: left as it was
}

// --- the maker's network ---

TEST(Xb24PresetPage, FillsTheMakersNetworkAndTheTerminalsSerialNumber) {
  // The serial number 123456 becomes the device type "1E240", its hexadecimal form.
  PageRig rig;
  rig.form->poll.SerialNumberSupported = true;
  rig.form->poll.TerminalSerialNumber = 123456;
  rig.driver->ReadValues[kSlotClientTimeout] = "64";
  rig.page->PresetPage();
  rig.page->ShowPage();
  rig.page->UnlockPage();

  const auto& slot = rig.driver->ReadValues;
  EXPECT_EQ(slot[kSlotDeviceType], "1E240");
  EXPECT_EQ(slot[kSlotPassPhrase], "velotrandem4k");
  const Xb24Page& p = *rig.page;
  EXPECT_EQ(p.NetWorkType.selected_text(), "Infrastructure");
  EXPECT_EQ(p.IpProtocol.selected_text(), "TCP");
  EXPECT_EQ(p.IpAddressing.selected_text(), "DHCP");
  EXPECT_EQ(p.Encryption.selected_text(), "WPA2");
  EXPECT_EQ(p.SSID.text(), "zelpo-k");
  EXPECT_EQ(p.SecurityKey.text(), "velotrandem4k");
  EXPECT_EQ(p.SecurityKey.colour(), ui::colour::Default);
  EXPECT_EQ(p.NodeIdentifier.text(), "KR-210.30WIFI");
  // The channel stays disabled after unlocking because Infrastructure, not Creator, is selected.
  EXPECT_FALSE(p.FreqChannel.enabled());

  rig.page->CollectPage();
  // CollectPage sends the preset device type and access point mode "2", the Infrastructure
  // setting.
  EXPECT_EQ(rig.driver->WriteValues[kWriteDeviceType], "1E240");
  EXPECT_EQ(rig.driver->WriteValues[kWriteAccessPoint], "2");
}

// Presets without a pass phrase, and a terminal whose serial number is not supported.
TEST(Xb24PresetPage, MissingPassPhraseLeavesTheFieldEmptyAndRed) {
  PageRig rig(MakerPresets(std::nullopt));
  rig.driver->ReadValues[kSlotDeviceType] = "50000";
  rig.page->PresetPage();
  rig.page->ShowPage();
  EXPECT_EQ(rig.page->SecurityKey.text(), "");
  EXPECT_EQ(rig.page->SecurityKey.colour(), ui::colour::Red);
  // The serial number is unknown: the module's own device type stays.
  EXPECT_EQ(rig.driver->ReadValues[kSlotDeviceType], "50000");
  // A later read shows the field as usual.
  rig.page->ShowPage();
  // Only the ShowPage right after PresetPage marks the missing pass phrase red.
  EXPECT_EQ(rig.page->SecurityKey.colour(), ui::colour::Default);
}

// --- the window's finish ---

TEST(Xb24Page, AccessPointIsRefusedOnlyForAnAccessPointWithAnAtceError) {
  struct Case {
    int type;
    const char* reply;
    bool refused;
  };
  const Case cases[] = {
      {kAccessPointItem, "ERROR", true},
      {kAccessPointItem, "OK", false},
      {kAccessPointItem, "", false},
      {kInfrastructureItem, "ERROR", false},
  };
  for (const auto& c : cases) {
    PageRig rig;
    rig.page->NetWorkType.set_selected(c.type);
    rig.driver->WriteReplies[kWriteAccessPoint] = c.reply;
    // Building the page installs this check on the form's flow.
    ASSERT_TRUE(rig.form->flow.Xb24AccessPointRefused);
    // Refused only when Access Point is selected and the ATCE reply slot holds exactly "ERROR".
    EXPECT_EQ(rig.form->flow.Xb24AccessPointRefused(), c.refused) << c.type << c.reply;
  }
}

// Each layout row pairs a caption with its field, both with the same hint, and the fields follow
// kFields in order with none missing or repeated.
TEST(Xb24Page, LayoutHoldsEveryControlOnceWithItsCaption) {
  PageRig rig;
  const ui::PageLayout layout = rig.page->Layout();
  std::vector<std::string> names;
  for (const auto& group : layout.groups) {
    for (const auto& row : group.rows) {
      ASSERT_NE(row.caption, nullptr);
      ASSERT_NE(row.field, nullptr);
      names.push_back(row.field->name());
      EXPECT_EQ(row.caption->hint(), row.field->hint()) << row.field->name();
    }
  }
  ASSERT_EQ(names.size(), kFieldCount);
  for (std::size_t i = 0; i < kFieldCount; ++i) EXPECT_EQ(names[i], kFields[i].name);
}

}  // namespace
