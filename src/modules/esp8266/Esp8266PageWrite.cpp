// The page's changing half: the page into the write arguments, and the maker's network.

#include "app/MainForm.h"
#include "modules/esp8266/Esp8266Page.h"
#include "modules/esp8266/Esp8266Replies.h"
#include "modules/esp8266/Esp8266Syntax.h"
#include "ui/Host.h"

namespace modules::esp8266 {

namespace {

// What an empty field stands for in a write.
constexpr std::string_view kDefaultSoftApSsid = "zelpo-k_WIFI_device";
constexpr std::string_view kDefaultSoftApAddress = "192.168.4.1";
constexpr std::string_view kNoAddress = "0.0.0.0";
// The maker's network.
constexpr std::string_view kMakerSsid = "zelpo-k";

// List items are counted from 1, so item k maps to items[k-1].code; no selection or a number past
// the table gives `when_unknown`. For example, item 2 gives items[1].code.
template <std::size_t N>
std::string CodeOf(const ui::ComboBox& list, const std::array<ListItem, N>& items,
                   std::string_view when_unknown) {
  const int item = list.selected();
  return std::string(item >= 1 && item <= static_cast<int>(N) ? items[static_cast<std::size_t>(item - 1)].code
                                                              : when_unknown);
}

// Only the static item turns DHCP off; any other selection, none included, sends "1".
std::string DhcpFlag(const ui::ComboBox& addressing) {
  return addressing.selected() == kStaticItem ? "0" : "1";
}

// The item number is the channel itself, so item 6 sends "6"; no selection or a number past
// kChannelCount falls back to channel 1.
std::string ChannelCode(const ui::ComboBox& list) {
  const int item = list.selected();
  return item >= 1 && item <= kChannelCount ? std::to_string(item) : "1";
}

// An empty edit and an all-zero address both count as unset.
bool NoAddress(const ui::Edit& edit) { return edit.text().empty() || edit.text() == kNoAddress; }

std::string InQuotes(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::optional<std::string> Esp8266Page::Argument(ui::Edit& edit, std::string_view when_empty) {
  auto argument = QuotedArgument(edit.text().empty() ? when_empty : std::string_view(edit.text()));
  if (!argument) {
    edit.set_colour(ui::colour::Red);
    form_.host().beep();
  }
  return argument;
}

void Esp8266Page::FillPassPhrase(ui::Edit& edit, const std::optional<std::string>& preset) {
  edit.set_text(preset.value_or(""));
  edit.set_colour(preset ? ui::colour::Default : ui::colour::Red);
}

// Any refused field disables the whole line, so a partial soft-AP line is never sent. An unknown
// encryption item sends "0".
void Esp8266Page::CollectSoftAp(WriteArgument& argument) {
  const auto ssid = Argument(ESP8266_AP_SSID, kDefaultSoftApSsid);
  const auto key = Argument(ESP8266_AP_SecurityKey, "");
  if (!ssid || !key) {
    argument.enabled = false;
    return;
  }
  argument.text = InQuotes(*ssid) + "," + InQuotes(*key) + "," + ChannelCode(ESP8266_AP_FreqChannel) +
                  "," + CodeOf(ESP8266_AP_Encryption, kEncryptions, "0");
}

// An unset address takes the default address through QuotedArgument directly, so that path never
// turns the edit red.
void Esp8266Page::CollectSoftApAddress(WriteArgument& argument) {
  const auto quoted = NoAddress(ESP8266_AP_NetWorkAddress)
                          ? QuotedArgument(kDefaultSoftApAddress)
                          : Argument(ESP8266_AP_NetWorkAddress, "");
  if (!quoted) {
    argument.enabled = false;
    return;
  }
  argument.text = InQuotes(*quoted);
}

// All three edits are checked even after one fails, so every bad edit turns red. The text replaces
// the argument only when all three passed, and an empty edit sends kNoAddress.
void Esp8266Page::CollectStationAddress(WriteArgument& argument) {
  std::string text;
  for (ui::Edit* edit : {&ESP8266_STA_NetWorkAddress, &ESP8266_STA_Gateway, &ESP8266_STA_NetWorkMask}) {
    const auto quoted = Argument(*edit, kNoAddress);
    if (!quoted) argument.enabled = false;
    if (!text.empty()) text += ",";
    text += InQuotes(quoted.value_or(""));
  }
  if (argument.enabled) argument.text = text;
}

// An empty SSID sends kNoAp in quotes.
void Esp8266Page::CollectJoin(WriteArgument& argument) {
  const auto ssid = Argument(ESP8266_STA_SSID, kNoAp);
  const auto key = Argument(ESP8266_STA_SecurityKey, "");
  if (!ssid || !key) {
    argument.enabled = false;
    return;
  }
  argument.text = InQuotes(*ssid) + "," + InQuotes(*key);
}

// The steps run in this order: reset every entry to enabled with empty text, clear old red marks,
// fill the mode and DHCP texts, decide which lines go out, then quote only those lines. QuitAp is
// never disabled here and keeps its empty argument.
void Esp8266Page::CollectPage() {
  WriteStore& store = driver_.write_values();
  store = WriteStore{};
  for (ui::Edit* edit : QuotedEdits()) edit->set_colour(ui::colour::Default);

  const int type = ESP8266_NetWorkType.selected();
  store[Entry::Mode].text = CodeOf(ESP8266_NetWorkType, kNetworkTypes, "1");
  store[Entry::StationDhcp].text = DhcpFlag(ESP8266_STA_Addressing);
  store[Entry::SoftApDhcp].text = DhcpFlag(ESP8266_AP_Addressing);

  // An encrypted soft AP needs a pass phrase: the default one, shown in the edit.
  if (ESP8266_AP_Encryption.selected() > kEncryptionOffItem && ESP8266_AP_SecurityKey.text().empty()) {
    // This runs before CollectSoftAp, so the filled pass phrase is the one that gets quoted.
    FillPassPhrase(ESP8266_AP_SecurityKey, form_.presets().Esp8266SoftApPassPhrase);
  }

  // Which lines go out.
  store[Entry::SoftApAddress].enabled = type == kAccessPointItem || type == kStaApItem;
  // An unset field disables the line, but the addressing choice then overrides that. DHCP always
  // disables it; static always enables it, and empty fields then send kNoAddress.
  auto& station_address = store[Entry::StationAddress];
  if (NoAddress(ESP8266_STA_NetWorkAddress) || NoAddress(ESP8266_STA_Gateway) ||
      NoAddress(ESP8266_STA_NetWorkMask)) {
    station_address.enabled = false;
  }
  if (ESP8266_STA_Addressing.selected() == kDhcpItem) station_address.enabled = false;
  if (ESP8266_STA_Addressing.selected() == kStaticItem) station_address.enabled = true;
  // Station mode drops the soft-AP lines and access-point mode drops the station lines; for any
  // other type both sets stay.
  if (type == kStationItem) {
    for (Entry e : {Entry::SoftApDhcp, Entry::SoftAp, Entry::SoftApAddress}) store[e].enabled = false;
  }
  if (type == kAccessPointItem) {
    for (Entry e : {Entry::StationDhcp, Entry::Join}) store[e].enabled = false;
  }

  // Only the fields of lines that go out are checked and quoted.
  if (store[Entry::SoftAp].enabled) CollectSoftAp(store[Entry::SoftAp]);
  if (store[Entry::SoftApAddress].enabled) CollectSoftApAddress(store[Entry::SoftApAddress]);
  if (station_address.enabled) CollectStationAddress(station_address);
  if (store[Entry::Join].enabled) CollectJoin(store[Entry::Join]);
}

// The edits and the read store are set together, so the page shows what the store holds.
void Esp8266Page::PresetPage() {
  ReadStore& store = driver_.read_values();
  ESP8266_STA_SSID.set_text(std::string(kMakerSsid));
  Field(store.join_def, JoinField::Ssid) = std::string(kMakerSsid);
  FillPassPhrase(ESP8266_STA_SecurityKey, form_.presets().MakerNetworkPassPhrase);

  ESP8266_STA_Addressing.set_selected(kDhcpItem);
  // This sets the station DHCP bit and clears every bit but the two known ones, leaving the
  // soft-AP bit as it was read.
  const unsigned dhcp = LeadingNumber(store[Slot::DhcpDef]);
  store[Slot::DhcpDef] = std::to_string((dhcp | kStationDhcpBit) & (kStationDhcpBit | kSoftApDhcpBit));

  // Station and station-plus-AP selections are kept; any other selection is forced to station.
  // Items count from 1, hence type - 1.
  const int type = ESP8266_NetWorkType.selected();
  if (type == kStationItem || type == kStaApItem) {
    store[Slot::ModeDef] = std::string(kNetworkTypes[static_cast<std::size_t>(type - 1)].code);
  } else {
    ESP8266_NetWorkType.set_selected(kStationItem);
    store[Slot::ModeDef] = std::string(kNetworkTypes[0].code);
  }
}

}  // namespace modules::esp8266
