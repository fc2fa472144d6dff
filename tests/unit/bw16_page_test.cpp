// The BW16 page on the main window's model: what a write sends for a page state (the
// driver's own write dialogue, its lines recorded, its pauses counted), which fields turn
// red, and how a read is shown.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "FamilyPageRig.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "modules/bw16/Bw16Driver.h"
#include "modules/bw16/Bw16Page.h"
#include "modules/bw16/Bw16ReplyParser.h"
#include "modules/bw16/Bw16Text.h"
#include "ui/HeadlessHost.h"

namespace {

using modules::bw16::Bw16Controls;

// Two distinct pass phrases, so each expectation shows which preset a field or a sent line took
// its key from.
constexpr const char* kMakerPassPhrase = "maker-pass-1";
constexpr const char* kDefaultPassPhrase = "default-pass-2";

// Presets with both pass phrases filled in; the default argument of every rig and collect case
// unless a case passes its own.
app::Presets FullPresets() {
  app::Presets presets;
  presets.MakerNetworkPassPhrase = kMakerPassPhrase;
  presets.Bw16DefaultPassPhrase = kDefaultPassPhrase;
  return presets;
}

// The window model up to (not including) its first show: the worker stays suspended, so
// the test thread runs the driver's dialogue itself.
struct PageRig
    : testing_support::FamilyPageRig<modules::bw16::Bw16Page, modules::bw16::Bw16Driver> {
  // The sleep function replaces the worker's pauses: nothing waits, and each nonzero nominal pause
  // is recorded in call order under the mutex, so a test can compare the sequence against the
  // dialogue's expected timing.
  explicit PageRig(app::Presets presets = FullPresets())
      : FamilyPageRig(wifi::kBW16, std::move(presets)) {
    form->worker().SetSleepFunction([this](std::chrono::milliseconds nominal) {
      std::scoped_lock lock(mutex);
      if (nominal.count() != 0) pauses.push_back(static_cast<int>(nominal.count()));
    });
  }
  // Runs before the base rig's destructor, so the engine is back in state 0 when the window model
  // is torn down.
  ~PageRig() { form->engine.WorkerState.store(0); }

  Bw16Controls& c() { return page->controls; }

  // CollectPage, then the write dialogue: the lines it sends, without their line ends.
  std::vector<std::string> Write() {
    // CollectPage first, so the values the driver sends are the ones taken from the page's fields;
    // then the test thread runs the write step itself, since the worker never started.
    page->CollectPage();
    driver->StepWrite(form->worker());
    std::vector<std::string> lines;
    const std::string text(form->worker().ExchangeText.data(), form->worker().ExchangeTextLength);
    // Splits the recorded exchange on "\r\n", one entry per sent line; this expects every line,
    // including the last, to end with "\r\n". For "ATE1\r\nAT+WMODE=1,1\r\n": end 4 gives "ATE1",
    // pos 6; end 18 gives "AT+WMODE=1,1", pos 20, the loop ends.
    for (std::size_t pos = 0; pos < text.size();) {
      const auto end = text.find("\r\n", pos);
      lines.push_back(text.substr(pos, end - pos));
      pos = end + 2;
    }
    return lines;
  }

  // A read without the line: PrepareRead resets the driver's values, the parser gets the reply
  // text and its upper-case copy, and ShowPage moves the parsed values onto the controls.
  void Read(const std::string& replies) {
    driver->PrepareRead();
    modules::bw16::ParseReplies(replies, modules::bw16::ToUpperAscii(replies), driver->values);
    page->ShowPage();
  }

  // Only rows that hold a field are checked; caption-only rows have a null field. The result is a
  // set, so order and duplicates do not matter to the comparison.
  std::set<std::string> RedControls() {
    std::set<std::string> red;
    const auto layout = page->Layout();
    for (const auto& group : layout.groups) {
      for (const auto& row : group.rows) {
        if (row.field != nullptr && row.field->colour() == ui::colour::Red)
          red.insert(row.field->name());
      }
    }
    return red;
  }

  std::mutex mutex;
  std::vector<int> pauses;
};

// One page state: `arrange` sets the controls, `lines` is the exact write dialogue expected, `red`
// the fields marked red, `beeps` how many times the host beeped during the write.
struct CollectCase {
  const char* name;
  std::function<void(PageRig&)> arrange;
  std::vector<std::string> lines;
  std::set<std::string> red;
  int beeps = 0;
  app::Presets presets = FullPresets();
};

class Bw16CollectTest : public ::testing::TestWithParam<CollectCase> {};

TEST_P(Bw16CollectTest, SendsTheseLinesAndMarksTheseFields) {
  const CollectCase& test = GetParam();
  // The rig's presets come from the case, so a case can run without a default pass phrase.
  PageRig rig(test.presets);
  test.arrange(rig);
  // Beeps made while the rig was built do not count; only those of the write are compared.
  rig.host.reset_beeps();
  EXPECT_EQ(rig.Write(), test.lines);
  EXPECT_EQ(rig.RedControls(), test.red);
  EXPECT_EQ(rig.host.beeps(), test.beeps);
}

// Presets with nothing set; used by the case whose key has to fall back to an empty value.
app::Presets NoPresets() { return {}; }

const CollectCase kCollectCases[] = {
    {"TurnedOffBecomesAStationWriteWithAutoConnection",
     [](PageRig& r) {
       // Network type index 1; the write still sends a station mode line and ends with
       // auto-connection, and the type field itself is marked red.
       r.c().Ai_Thinker_BW16_NetWorkType.set_selected(1);
       r.c().Ai_Thinker_BW16_STA_SSID.set_text("Shop");
       r.c().Ai_Thinker_BW16_STA_SecurityKey.set_text("shop-pass");
       r.c().Ai_Thinker_BW16_STA_Addressing.set_selected(2);
     },
     {"ATE1", "AT+BLEMODE=9", "AT+SOCKETRECVCFG=1", "AT+WMODE=1,1", "AT+WSDHCP=1",
      "AT+WJAP=Shop,shop-pass", "AT+WAUTOCONN=1"},
     {"Ai_Thinker_BW16_NetWorkType"}},
    {"EmptyAccessPointTakesEveryFallback",
     [](PageRig& r) { r.c().Ai_Thinker_BW16_NetWorkType.set_selected(3); },
     {"ATE1", "AT+BLEMODE=9", "AT+SOCKETRECVCFG=1", "AT+WMODE=2,1",
      std::string("AT+WAP=zelpo-k_mobil_wi-fi,") + kDefaultPassPhrase + ",36,3,0", "AT+WAUTOCONN=1",
      "ATE0", "AT+RST"},
     {"Ai_Thinker_BW16_AP_SSID", "Ai_Thinker_BW16_AP_SecurityKey",
      "Ai_Thinker_BW16_AP_FreqChannel"}},
    {"StaticStationWithEmptyFields",
     [](PageRig& r) {
       // Station with static addressing and only the mask filled: the address and gateway in the
       // WSDHCP line come from fallbacks, and the SSID and key fall back to "my_wi-fi" and the
       // default pass phrase, all four fields red.
       r.c().Ai_Thinker_BW16_NetWorkType.set_selected(2);
       r.c().Ai_Thinker_BW16_STA_Addressing.set_selected(1);
       r.c().Ai_Thinker_BW16_STA_NetWorkMask.set_text("255.255.255.0");
     },
     {"ATE1", "AT+BLEMODE=9", "AT+SOCKETRECVCFG=1", "AT+WMODE=1,1",
      "AT+WSDHCP=0,192.168.1.80,255.255.255.0,192.168.1.1",
      std::string("AT+WJAP=my_wi-fi,") + kDefaultPassPhrase},
     {"Ai_Thinker_BW16_STA_NetWorkAddress", "Ai_Thinker_BW16_STA_Gateway",
      "Ai_Thinker_BW16_STA_SSID", "Ai_Thinker_BW16_STA_SecurityKey"}},
    {"BothWithoutAddressingUsesTheLastFifthField",
     [](PageRig& r) {
       // The fifth field of the last AP reply is kept and reused: "2" goes into the WAP line as
       // its fourth value. The channel list's index 6 is channel 6. STA+AP with no station
       // addressing chosen gives WSDHCP=1 and a red addressing field.
       r.driver->values.Set(modules::bw16::kApFifthField, "2");
       r.c().Ai_Thinker_BW16_NetWorkType.set_selected(4);
       r.c().Ai_Thinker_BW16_STA_SSID.set_text("Shop");
       r.c().Ai_Thinker_BW16_STA_SecurityKey.set_text("shop-pass");
       r.c().Ai_Thinker_BW16_AP_SSID.set_text("Hall");
       r.c().Ai_Thinker_BW16_AP_SecurityKey.set_text("hall-pass");
       r.c().Ai_Thinker_BW16_AP_FreqChannel.set_selected(6);
     },
     {"ATE1", "AT+BLEMODE=9", "AT+SOCKETRECVCFG=1", "AT+WMODE=3,1", "AT+WSDHCP=1",
      "AT+WAP=Hall,hall-pass,6,2,0", "AT+WJAP=Shop,shop-pass"},
     {"Ai_Thinker_BW16_STA_Addressing"}},
    {"NonNumericFifthFieldSendsThree",
     [](PageRig& r) {
       // A fifth field that is not a number sends 3 in its place. Channel list index 30 is channel
       // 165, the last of the 31 entries.
       r.driver->values.Set(modules::bw16::kApFifthField, "x");
       r.c().Ai_Thinker_BW16_NetWorkType.set_selected(3);
       r.c().Ai_Thinker_BW16_AP_SSID.set_text("Hall");
       r.c().Ai_Thinker_BW16_AP_SecurityKey.set_text("hall-pass");
       r.c().Ai_Thinker_BW16_AP_FreqChannel.set_selected(30);
     },
     {"ATE1", "AT+BLEMODE=9", "AT+SOCKETRECVCFG=1", "AT+WMODE=2,1", "AT+WAP=Hall,hall-pass,165,3,0",
      "AT+WAUTOCONN=1", "ATE0", "AT+RST"},
     {}},
    {"CommaAndQuoteGoInQuotes",
     [](PageRig& r) {
       // An SSID with a comma and a key with a quote are both sent in double quotes, with the
       // quote and the backslash escaped by a backslash.
       r.c().Ai_Thinker_BW16_NetWorkType.set_selected(2);
       r.c().Ai_Thinker_BW16_STA_Addressing.set_selected(2);
       r.c().Ai_Thinker_BW16_STA_SSID.set_text("Cafe, 2nd floor");
       r.c().Ai_Thinker_BW16_STA_SecurityKey.set_text(R"(say "hi"\now)");
     },
     {"ATE1", "AT+BLEMODE=9", "AT+SOCKETRECVCFG=1", "AT+WMODE=1,1", "AT+WSDHCP=1",
      R"(AT+WJAP="Cafe, 2nd floor","say \"hi\"\\now")"},
     {}},
    {"CyrillicTravelsInWindows1251",
     [](PageRig& r) {
       // The expected WJAP line holds the SSID as bytes in the encoding the case name gives, not
       // as its UTF-8 text.
       r.c().Ai_Thinker_BW16_NetWorkType.set_selected(2);
       r.c().Ai_Thinker_BW16_STA_Addressing.set_selected(2);
       r.c().Ai_Thinker_BW16_STA_SSID.set_text("Склад");
       r.c().Ai_Thinker_BW16_STA_SecurityKey.set_text("shop-pass");
     },
     {"ATE1", "AT+BLEMODE=9", "AT+SOCKETRECVCFG=1", "AT+WMODE=1,1", "AT+WSDHCP=1",
      "AT+WJAP=\xD1\xEA\xEB\xE0\xE4,shop-pass"},
     {}},
    {"FieldsThatCannotBeSentKeepTheirRowsBack",
     [](PageRig& r) {
       // Three fields that cannot be sent as they stand: a carriage return in the address, a line
       // feed in the key, and an AP SSID mixing Cyrillic with a CJK character. The dialogue stops
       // after the mode line, each of these rows turns red, and each costs one beep.
       r.c().Ai_Thinker_BW16_NetWorkType.set_selected(4);
       r.c().Ai_Thinker_BW16_STA_Addressing.set_selected(1);
       r.c().Ai_Thinker_BW16_STA_NetWorkAddress.set_text("10.0.0.5\r");
       r.c().Ai_Thinker_BW16_STA_NetWorkMask.set_text("255.0.0.0");
       r.c().Ai_Thinker_BW16_STA_Gateway.set_text("10.0.0.1");
       r.c().Ai_Thinker_BW16_STA_SSID.set_text("Shop");
       r.c().Ai_Thinker_BW16_STA_SecurityKey.set_text("shop\npass");
       r.c().Ai_Thinker_BW16_AP_SSID.set_text("Зал 中");
       r.c().Ai_Thinker_BW16_AP_SecurityKey.set_text("hall-pass");
       r.c().Ai_Thinker_BW16_AP_FreqChannel.set_selected(1);
     },
     {"ATE1", "AT+BLEMODE=9", "AT+SOCKETRECVCFG=1", "AT+WMODE=3,1"},
     {"Ai_Thinker_BW16_STA_NetWorkAddress", "Ai_Thinker_BW16_STA_SecurityKey",
      "Ai_Thinker_BW16_AP_SSID"},
     3},
    {"MissingDefaultPassPhraseIsEmptyAndRed",
     [](PageRig& r) {
       // Without presets and with no key typed, the WJAP line ends in an empty key after the
       // comma, the key field turns red, and there is no beep.
       r.c().Ai_Thinker_BW16_NetWorkType.set_selected(2);
       r.c().Ai_Thinker_BW16_STA_Addressing.set_selected(2);
       r.c().Ai_Thinker_BW16_STA_SSID.set_text("Shop");
     },
     {"ATE1", "AT+BLEMODE=9", "AT+SOCKETRECVCFG=1", "AT+WMODE=1,1", "AT+WSDHCP=1", "AT+WJAP=Shop,"},
     {"Ai_Thinker_BW16_STA_SecurityKey"},
     0,
     NoPresets()},
};

// Each instantiated test is named after its case's `name`, so a failure shows which page state it
// was.
INSTANTIATE_TEST_SUITE_P(PageStates, Bw16CollectTest, ::testing::ValuesIn(kCollectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bw16Page, DefaultsAreWrittenBackIntoTheFieldsAndTheShownSlots) {
  PageRig rig;
  // Index 0 is no choice at all: CollectPage writes the defaults back into the fields (Station,
  // DHCP, "my_wi-fi", the default key) and into the values' shown slots, while the primary slots
  // stay as the last read left them.
  rig.c().Ai_Thinker_BW16_NetWorkType.set_selected(0);
  rig.page->CollectPage();
  auto& c = rig.c();
  EXPECT_EQ(c.Ai_Thinker_BW16_NetWorkType.selected_text(), "Station");
  EXPECT_EQ(c.Ai_Thinker_BW16_STA_Addressing.selected_text(), "DHCP");
  EXPECT_EQ(c.Ai_Thinker_BW16_STA_SSID.text(), "my_wi-fi");
  EXPECT_EQ(c.Ai_Thinker_BW16_STA_SecurityKey.text(), kDefaultPassPhrase);
  const auto& v = rig.driver->values;
  EXPECT_EQ(v.Shown(modules::bw16::kWifiMode), "1");
  EXPECT_EQ(v.Shown(modules::bw16::kStationAddressing), "1");
  EXPECT_EQ(v.Shown(modules::bw16::kJoinedSsid), "my_wi-fi");
  EXPECT_EQ(v.Shown(modules::bw16::kJoinedPassPhrase), kDefaultPassPhrase);
  // The primary copies keep what was read.
  EXPECT_EQ(v.Primary(modules::bw16::kJoinedSsid), "");
}

TEST(Bw16Page, AccessPointWritePausesAddUpToFourteenSeconds) {
  PageRig rig;
  rig.c().Ai_Thinker_BW16_NetWorkType.set_selected(3);
  rig.Write();
  // The AP write's recorded pauses, in order: 150 + 300 + 250 + 250 + 4 × 1000 + 2 × 4000 + 600 +
  // 500 = 14050 ms.
  const std::vector<int> expected{150, 300, 250, 250, 1000, 1000, 1000, 1000, 4000, 4000, 600, 500};
  EXPECT_EQ(rig.pauses, expected);
}

TEST(Bw16Page, ReadShowsTheJoinedNetworkOverTheStoredValues) {
  PageRig rig;
  std::string replies;
  // A full read reply: version lines, then the mode, both DHCP settings, the AP and the joined
  // network, each followed by OK.
  for (const char* line :
       {"+GMR:", "at version:release/V4.0.3", "sdk version:sdk-6",
        "firmware version:AiThinker/BW16-4", "OK", "+WMODE:3", "OK",
        "+WSDHCP:0,192.168.1.80,255.255.255.0,192.168.1.254", "OK",
        "+WAPDHCP:1,192.168.4.1,192.168.4.2,192.168.4.254", "OK",
        "+WAP:Hall,k,WPA2 AES,149,2,0,00:00:00:00:00:00,192.168.4.1,192.168.4.1", "OK",
        "+WJAP:1,Shop Floor,k,a0:b1:c2:d3:e4:f5,WPA2 "
        "AES,b4:e8:42:5a:10:c2,11,192.168.1.81,192.168.1.1",
        "OK"}) {
    replies += std::string(line) + "\r\n";
  }
  // A red mark set before the read; the read has to clear it.
  rig.c().Ai_Thinker_BW16_STA_SSID.set_colour(ui::colour::Red);
  rig.Read(replies);

  auto& c = rig.c();
  EXPECT_EQ(c.Ai_Thinker_BW16_AT_Version.text(), "V4.0.3");
  EXPECT_EQ(c.Ai_Thinker_BW16_SDK_Version.text(), "sdk-6");
  EXPECT_EQ(c.Ai_Thinker_BW16_FIRM_Version.text(), "BW16-4");
  // The WAP reply carries an all-zero MAC, so the MAC shown is the one from the WJAP reply.
  EXPECT_EQ(c.Ai_Thinker_BW16_MacAddress.text(), "b4:e8:42:5a:10:c2")
      << "the all-zero MAC is not shown";
  EXPECT_EQ(c.Ai_Thinker_BW16_STA_SSID.text(), "Shop Floor");
  EXPECT_EQ(c.Ai_Thinker_BW16_STA_SSID.colour(), ui::colour::Default);
  // Address and gateway come from the joined network (".81", ".1"), not from the static WSDHCP
  // values (".80", ".254"); the mask comes from WSDHCP. Channel 11 is labelled 2462 MHz.
  EXPECT_EQ(c.Ai_Thinker_BW16_STA_NetWorkAddress.text(), "192.168.1.81");
  EXPECT_EQ(c.Ai_Thinker_BW16_STA_NetWorkMask.text(), "255.255.255.0");
  EXPECT_EQ(c.Ai_Thinker_BW16_STA_Gateway.text(), "192.168.1.1");
  EXPECT_EQ(c.Ai_Thinker_BW16_STA_FreqChannel.text(), "№11: 2462 МГц");
  EXPECT_EQ(c.Ai_Thinker_BW16_NetWorkType.selected_text(), "STA+AP");
  EXPECT_EQ(c.Ai_Thinker_BW16_STA_Addressing.selected_text(), "Static");
  EXPECT_EQ(c.Ai_Thinker_BW16_AP_Addressing.selected_text(), "DHCP");
  EXPECT_EQ(c.Ai_Thinker_BW16_AP_SSID.text(), "Hall");
  EXPECT_EQ(c.Ai_Thinker_BW16_AP_NetWorkAddress.text(), "192.168.4.1");
  EXPECT_EQ(c.Ai_Thinker_BW16_AP_FreqChannel.selected_text(), "№149: 5745 МГц");
  EXPECT_EQ(c.Ai_Thinker_BW16_AP_Encryption.selected_text(), "WPA2 AES");
  EXPECT_EQ(c.Ai_Thinker_BW16_AP_Encryption_Indicator.text(), "WPA2 AES");
}

// A WJAP reply with only two fields empties the station address and gateway; the mask from WSDHCP
// stays.
TEST(Bw16Page, JoinReplyWithoutAddressEmptiesTheStationAddress) {
  PageRig rig;
  rig.Read("+WSDHCP:0,10.0.0.5,255.0.0.0,10.0.0.1\r\nOK\r\n+WJAP:1,Shop\r\nOK\r\n");
  EXPECT_EQ(rig.c().Ai_Thinker_BW16_STA_NetWorkAddress.text(), "");
  EXPECT_EQ(rig.c().Ai_Thinker_BW16_STA_Gateway.text(), "");
  EXPECT_EQ(rig.c().Ai_Thinker_BW16_STA_NetWorkMask.text(), "255.0.0.0");
}

TEST(Bw16Page, SecurityAndChannelsAsReported) {
  struct Case {
    const char* security;
    int list_index;
    const char* indicator;
    const char* joined_channel;
    const char* channel_label;
  };
  // Per case: the AP security name, the encryption list index it selects, the indicator text, the
  // joined channel as reported, and the station channel label expected. A security name the list
  // does not know selects index 0 with an empty indicator; a channel that is not a number leaves
  // the field as it was, while "7x" and "14" are shown just as they came.
  const Case cases[] = {
      {"open", 1, "open", "36", "№36: 5180 МГц"},
      {"UnknownType", 15, "UnknownType", "7x", "7x"},
      {"WPA4", 0, "", "abc", "unchanged"},
      {"WPA/WPA2 Mixed", 11, "WPA/WPA2 Mixed", "14", "14"},
  };
  for (const Case& test : cases) {
    PageRig rig;
    // A marker text, so the case that leaves the field alone can be told from one that empties it.
    rig.c().Ai_Thinker_BW16_STA_FreqChannel.set_text("unchanged");
    rig.Read(std::string("+WAP:Hall,k,") + test.security + ",1\r\nOK\r\n+WJAP:1,Shop,k,b,s,m," +
             test.joined_channel + "\r\nOK\r\n");
    EXPECT_EQ(rig.c().Ai_Thinker_BW16_AP_Encryption.selected(), test.list_index) << test.security;
    EXPECT_EQ(rig.c().Ai_Thinker_BW16_AP_Encryption_Indicator.text(), test.indicator);
    EXPECT_EQ(rig.c().Ai_Thinker_BW16_STA_FreqChannel.text(), test.channel_label);
  }
}

TEST(Bw16Page, PresetThenShowGivesTheMakersStationNetwork) {
  // Both with and without presets: PresetPage selects Station, DHCP and the "zelpo-k" network; the
  // key is the maker's pass phrase, or empty and red when presets have none.
  for (const bool with_presets : {true, false}) {
    PageRig rig(with_presets ? FullPresets() : app::Presets{});
    rig.page->PresetPage();
    rig.page->ShowPage();
    auto& c = rig.c();
    EXPECT_EQ(c.Ai_Thinker_BW16_NetWorkType.selected_text(), "Station");
    EXPECT_EQ(c.Ai_Thinker_BW16_STA_Addressing.selected_text(), "DHCP");
    EXPECT_EQ(c.Ai_Thinker_BW16_STA_SSID.text(), "zelpo-k");
    EXPECT_EQ(c.Ai_Thinker_BW16_STA_SecurityKey.text(), with_presets ? kMakerPassPhrase : "");
    EXPECT_EQ(c.Ai_Thinker_BW16_STA_SecurityKey.colour(),
              with_presets ? ui::colour::Default : ui::colour::Red);
    // A later read takes the mark away.
    rig.page->ShowPage();
    EXPECT_EQ(c.Ai_Thinker_BW16_STA_SecurityKey.colour(), ui::colour::Default);
  }
}

TEST(Bw16Page, ListsAndTheIndicatorInPlaceOfTheEncryptionList) {
  PageRig rig;
  auto& c = rig.c();
  // Channel list: index 0, then 1 to 13 at 2.4 GHz, then 5 GHz channels from index 14 (36) up to
  // index 30 (165).
  EXPECT_EQ(c.Ai_Thinker_BW16_NetWorkType.items().size(), 5u);
  EXPECT_EQ(c.Ai_Thinker_BW16_STA_Addressing.items().size(), 3u);
  EXPECT_EQ(c.Ai_Thinker_BW16_AP_Addressing.items().size(), 3u);
  EXPECT_EQ(c.Ai_Thinker_BW16_AP_Encryption.items().size(), 16u);
  ASSERT_EQ(c.Ai_Thinker_BW16_AP_FreqChannel.items().size(), 31u);
  EXPECT_EQ(c.Ai_Thinker_BW16_AP_FreqChannel.items()[1], "№1: 2412 МГц");
  EXPECT_EQ(c.Ai_Thinker_BW16_AP_FreqChannel.items()[13], "№13: 2472 МГц");
  EXPECT_EQ(c.Ai_Thinker_BW16_AP_FreqChannel.items()[14], "№36: 5180 МГц");
  EXPECT_EQ(c.Ai_Thinker_BW16_AP_FreqChannel.items()[15], "№40: 5201 МГц");
  EXPECT_EQ(c.Ai_Thinker_BW16_AP_FreqChannel.items()[30], "№165: 5825 МГц");
  // The encryption list stays hidden; the visible indicator shows its text instead.
  EXPECT_FALSE(c.Ai_Thinker_BW16_AP_Encryption.visible());
  EXPECT_TRUE(c.Ai_Thinker_BW16_AP_Encryption_Indicator.visible());

  bool indicator_in_encryption_row = false;
  for (const auto& group : rig.page->Layout().groups) {
    for (const auto& row : group.rows) {
      // Every laid-out row is checked: the hidden list must never be a row's field, and the
      // indicator must share a row with the encryption caption.
      EXPECT_NE(row.field, &c.Ai_Thinker_BW16_AP_Encryption) << "the hidden list is not laid out";
      indicator_in_encryption_row |= row.caption == &c.Ai_Thinker_BW16_AP_EncryptionLabel &&
                                     row.field == &c.Ai_Thinker_BW16_AP_Encryption_Indicator;
    }
  }
  EXPECT_TRUE(indicator_in_encryption_row);
}

TEST(Bw16Page, UnlockKeepsTheAccessPointAddressingDisplayOnly) {
  PageRig rig;
  auto& c = rig.c();
  // After LockPage every Edit and ComboBox in the layout is disabled; other field kinds are not
  // checked.
  rig.page->LockPage();
  for (const auto& group : rig.page->Layout().groups) {
    for (const auto& row : group.rows) {
      if (dynamic_cast<ui::Edit*>(row.field) || dynamic_cast<ui::ComboBox*>(row.field)) {
        EXPECT_FALSE(row.field->enabled()) << row.field->name();
      }
    }
  }
  // UnlockPage enables fields again, except the AP address and AP addressing, which stay
  // display-only.
  rig.page->UnlockPage();
  EXPECT_FALSE(c.Ai_Thinker_BW16_AP_NetWorkAddress.enabled());
  EXPECT_FALSE(c.Ai_Thinker_BW16_AP_Addressing.enabled());
  EXPECT_TRUE(c.Ai_Thinker_BW16_MacAddress.enabled());
  EXPECT_TRUE(c.Ai_Thinker_BW16_STA_SecurityKey.enabled());
  EXPECT_TRUE(c.Ai_Thinker_BW16_AP_FreqChannel.enabled());
  EXPECT_TRUE(c.Ai_Thinker_BW16_NetWorkType.enabled());
}

}  // namespace
