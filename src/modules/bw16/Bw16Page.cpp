/*
 * Moves values between the driver's stores and the page's controls on the UI thread. InitPage
 * fills the lists once. After a read, ShowPage turns the module's cp1251 text into UTF-8 and
 * selects list entries from the reported numbers. Before a write, CollectPage reads the controls
 * back into the write rows, running CollectNetworkType first because it decides which rows the
 * other collectors fill. Fields left empty take fallbacks that are written into the control,
 * coloured red and recorded in the value store; the red marks last until ResetMarks runs at the
 * next show or clear.
 */
#include "modules/bw16/Bw16Page.h"

#include <array>
#include <initializer_list>
#include <optional>

#include "app/MainForm.h"
#include "modules/bw16/Bw16Arguments.h"
#include "modules/bw16/Bw16Driver.h"
#include "modules/bw16/Bw16ReplyParser.h"
#include "modules/bw16/Bw16Text.h"
#include "ui/Host.h"
#include "ui/Text.h"

namespace modules::bw16 {

namespace {

// The maker's network, preset on the operator's request.
constexpr std::string_view kMakerNetwork = "zelpo-k";
// Fallbacks a write puts in place of empty fields.
constexpr std::string_view kFallbackAccessPoint = "zelpo-k_mobil_wi-fi";
constexpr std::string_view kFallbackStationNetwork = "my_wi-fi";
constexpr std::string_view kFallbackAddress = "192.168.1.80";
constexpr std::string_view kFallbackMask = "255.255.0.0";
constexpr std::string_view kFallbackGateway = "192.168.1.1";
constexpr int kFallbackChannelIndex = 14;  // channel 36
constexpr std::string_view kFallbackFifthField = "3";

// Indexes into lists filled by FillList, where 0 is the empty entry: kStationIndex is the second
// real network type, and kStaticIndex and kDhcpIndex are the first and second addressing entries.
constexpr int kStationIndex = 2;
constexpr int kStaticIndex = 1;
constexpr int kDhcpIndex = 2;
// The station addressing value sent for DHCP, and recorded when the list is defaulted.
constexpr std::string_view kDhcpOnTheWire = "1";

// What each network type sends: the Wi-Fi mode and which rows go out.
struct NetworkChoice {
  // The network-type list position; ShowLists selects reported mode m at position m + 1, so mode 1
  // lands at 2 here.
  int index;
  std::string_view mode;
  bool station_rows;  // addressing and join
  bool access_point_row;
  bool auto_connect_row;
};
// Network-type positions 0 and 1 have no entry here, so CollectNetworkType falls back for them.
constexpr std::array<NetworkChoice, 3> kNetworkChoices{{
    {.index = 2,
     .mode = "1",
     .station_rows = true,
     .access_point_row = false,
     .auto_connect_row = false},
    {.index = 3,
     .mode = "2",
     .station_rows = false,
     .access_point_row = true,
     .auto_connect_row = true},
    {.index = 4,
     .mode = "3",
     .station_rows = true,
     .access_point_row = true,
     .auto_connect_row = false},
}};
// Nothing chosen, or "Turned off": a station write that also turns auto-connection on.
constexpr NetworkChoice kFallbackChoice{.index = kStationIndex,
                                        .mode = "1",
                                        .station_rows = true,
                                        .access_point_row = false,
                                        .auto_connect_row = true};

std::string Shown(const std::string& wire) { return ui::text::cp1251_to_utf8(wire); }

std::string Wire(std::string_view utf8) {
  auto wire = ui::text::utf8_to_cp1251(utf8);
  // When the text cannot be converted, the UTF-8 bytes are sent unchanged.
  return wire ? *wire : std::string(utf8);
}

// Position 0 is left empty so that 0 means nothing selected; entry k of the table ends up at
// position k + 1.
void FillList(ui::ComboBox& list, auto entries) {
  list.clear_items();
  list.add_item("");
  for (const auto& entry : entries) list.add_item(std::string(entry));
  list.set_selected(0);
}

// A row's value is its arguments joined by commas; a missing one keeps the row back.
void FillRow(WriteRow& row, std::initializer_list<std::optional<std::string>> arguments) {
  row.enabled = true;
  // Every argument must be present for the row to go out; a disabled row keeps the value
  // CollectPage cleared.
  for (const auto& argument : arguments) row.enabled = row.enabled && argument.has_value();
  if (!row.enabled) return;
  row.value.clear();
  std::string_view separator;
  // The arguments are joined in order, so {0, a, m, g} becomes 0,a,m,g.
  for (const auto& argument : arguments) {
    row.value += separator;
    row.value += *argument;
    separator = ",";
  }
}

}  // namespace

Bw16Page::Bw16Page(app::MainForm& form, Bw16Driver& driver) : form_(form), driver_(driver) {}

// --- lists and marks ---

void Bw16Page::InitPage() {
  auto& c = controls;
  FillList(c.Ai_Thinker_BW16_NetWorkType, kNetworkTypes);
  FillList(c.Ai_Thinker_BW16_STA_Addressing, kAddressings);
  FillList(c.Ai_Thinker_BW16_AP_Addressing, kAddressings);
  // The security is only shown, as reported, where the list would be.
  c.Ai_Thinker_BW16_AP_Encryption.set_visible(false);
  c.Ai_Thinker_BW16_AP_Encryption_Indicator.set_visible(true);
  std::array<std::string_view, kSecurities.size()> securities{};
  for (std::size_t i = 0; i < kSecurities.size(); ++i) securities[i] = kSecurities[i].entry;
  FillList(c.Ai_Thinker_BW16_AP_Encryption, securities);
  std::array<std::string, kChannels.size()> channels{};
  for (std::size_t i = 0; i < kChannels.size(); ++i) channels[i] = ChannelEntry(kChannels[i]);
  FillList(c.Ai_Thinker_BW16_AP_FreqChannel, channels);
}

void Bw16Page::ResetMarks() {
  auto& c = controls;
  for (ui::Control* field : std::initializer_list<ui::Control*>{
           &c.Ai_Thinker_BW16_STA_SSID, &c.Ai_Thinker_BW16_STA_NetWorkAddress,
           &c.Ai_Thinker_BW16_STA_NetWorkMask, &c.Ai_Thinker_BW16_STA_Gateway,
           &c.Ai_Thinker_BW16_STA_SecurityKey, &c.Ai_Thinker_BW16_STA_Addressing,
           &c.Ai_Thinker_BW16_NetWorkType, &c.Ai_Thinker_BW16_AP_SSID,
           &c.Ai_Thinker_BW16_AP_SecurityKey, &c.Ai_Thinker_BW16_AP_FreqChannel}) {
    field->set_colour(ui::colour::Default);
  }
}

void Bw16Page::ClearPage() {
  auto& c = controls;
  for (ui::Control* field : std::initializer_list<ui::Control*>{
           &c.Ai_Thinker_BW16_AT_Version, &c.Ai_Thinker_BW16_SDK_Version,
           &c.Ai_Thinker_BW16_FIRM_Version, &c.Ai_Thinker_BW16_MacAddress,
           &c.Ai_Thinker_BW16_STA_FreqChannel, &c.Ai_Thinker_BW16_STA_SSID,
           &c.Ai_Thinker_BW16_STA_NetWorkAddress, &c.Ai_Thinker_BW16_STA_NetWorkMask,
           &c.Ai_Thinker_BW16_STA_Gateway, &c.Ai_Thinker_BW16_STA_SecurityKey,
           &c.Ai_Thinker_BW16_AP_SSID, &c.Ai_Thinker_BW16_AP_NetWorkAddress,
           &c.Ai_Thinker_BW16_AP_SecurityKey, &c.Ai_Thinker_BW16_AP_Encryption_Indicator}) {
    field->set_text("");
  }
  // Clearing also drops a pending preset mark and puts each list back on its empty entry.
  ResetMarks();
  preset_pass_phrase_missing_ = false;
  UnselectLists();
}

void Bw16Page::UnselectLists() {
  auto& c = controls;
  for (ui::ComboBox* list : {&c.Ai_Thinker_BW16_NetWorkType, &c.Ai_Thinker_BW16_STA_Addressing,
                             &c.Ai_Thinker_BW16_AP_FreqChannel, &c.Ai_Thinker_BW16_AP_Addressing,
                             &c.Ai_Thinker_BW16_AP_Encryption}) {
    list->set_selected(0);
  }
}

// --- showing a read ---

void Bw16Page::ShowPage() {
  auto& c = controls;
  const auto& v = driver_.values;
  ResetMarks();
  // ResetMarks runs first, so the preset's red mark survives one show and is then forgotten.
  if (preset_pass_phrase_missing_) {
    c.Ai_Thinker_BW16_STA_SecurityKey.set_colour(ui::colour::Red);
    preset_pass_phrase_missing_ = false;
  }
  c.Ai_Thinker_BW16_AT_Version.set_text(Shown(v.Shown(kAtVersion)));
  c.Ai_Thinker_BW16_SDK_Version.set_text(Shown(v.Shown(kSdkVersion)));
  c.Ai_Thinker_BW16_FIRM_Version.set_text(Shown(v.Shown(kFirmwareVersion)));
  ShowStation();
  ShowChannelOfJoinedNetwork();
  ShowLists();
}

void Bw16Page::ShowStation() {
  auto& c = controls;
  const auto& v = driver_.values;
  // The stored station address and gateway are written first and then replaced below by the joined
  // network's values, so only the mask keeps the stored station value.
  c.Ai_Thinker_BW16_STA_NetWorkAddress.set_text(Shown(v.Shown(kStationAddress)));
  c.Ai_Thinker_BW16_STA_NetWorkMask.set_text(Shown(v.Shown(kStationMask)));
  c.Ai_Thinker_BW16_STA_Gateway.set_text(Shown(v.Shown(kStationGateway)));
  c.Ai_Thinker_BW16_AP_SSID.set_text(Shown(v.Shown(kApSsid)));
  c.Ai_Thinker_BW16_AP_NetWorkAddress.set_text(Shown(v.Shown(kApAddress)));
  // The joined network's MAC, when usable, wins over the access point's.
  for (const std::size_t slot : {kApMac, kJoinedMac}) {
    if (IsUsableMac(v.Shown(slot))) c.Ai_Thinker_BW16_MacAddress.set_text(Shown(v.Shown(slot)));
  }
  // The joined network's values replace the stored ones, even when empty.
  c.Ai_Thinker_BW16_STA_SSID.set_text(Shown(v.Shown(kJoinedSsid)));
  c.Ai_Thinker_BW16_STA_NetWorkAddress.set_text(Shown(v.Shown(kJoinedAddress)));
  c.Ai_Thinker_BW16_STA_Gateway.set_text(Shown(v.Shown(kJoinedGateway)));
}

void Bw16Page::ShowChannelOfJoinedNetwork() {
  const std::string& channel = driver_.values.Shown(kJoinedChannel);
  // A channel whose leading number is 0, or that has none, leaves the label untouched; a channel
  // matching a table number is shown as that table's entry text, otherwise as reported.
  if (LeadingNumber(channel) == 0) return;
  auto& label = controls.Ai_Thinker_BW16_STA_FreqChannel;
  label.set_text(Shown(channel));
  for (const Channel& entry : kChannels) {
    if (channel == std::to_string(entry.number)) label.set_text(ChannelEntry(entry));
  }
}

void Bw16Page::ShowLists() {
  auto& c = controls;
  const auto& v = driver_.values;
  UnselectLists();
  const long long mode = LeadingNumber(v.Shown(kWifiMode));
  // Reported modes 0 to 3 map to list positions 1 to 4; mode 1 selects position 2, the station
  // entry.
  if (mode >= 0 && mode <= 3)
    c.Ai_Thinker_BW16_NetWorkType.set_selected(static_cast<int>(mode) + 1);
  const auto show_addressing = [&](ui::ComboBox& list, std::size_t slot) {
    const long long addressing = LeadingNumber(v.Shown(slot));
    // Reported 0 means static and 1 means DHCP; other numbers leave the list on its empty entry.
    if (addressing == 0) list.set_selected(kStaticIndex);
    if (addressing == 1) list.set_selected(kDhcpIndex);
  };
  show_addressing(c.Ai_Thinker_BW16_STA_Addressing, kStationAddressing);
  show_addressing(c.Ai_Thinker_BW16_AP_Addressing, kApAddressing);

  auto& indicator = c.Ai_Thinker_BW16_AP_Encryption_Indicator;
  indicator.set_text("");
  // Compared case-free; on a match the indicator shows the security as reported, otherwise it
  // stays empty.
  const std::string security = ToUpperAscii(v.Shown(kApSecurity));
  for (std::size_t k = 0; k < kSecurities.size(); ++k) {
    if (security == ToUpperAscii(kSecurities[k].reported)) {
      c.Ai_Thinker_BW16_AP_Encryption.set_selected(static_cast<int>(k) + 1);
      indicator.set_text(Shown(v.Shown(kApSecurity)));
    }
  }
  for (std::size_t k = 0; k < kChannels.size(); ++k) {
    // An exact string match: a reported channel with extra text selects nothing.
    if (v.Shown(kApChannel) == std::to_string(kChannels[k].number)) {
      c.Ai_Thinker_BW16_AP_FreqChannel.set_selected(static_cast<int>(k) + 1);
    }
  }
}

// --- enabling ---

std::vector<ui::Control*> Bw16Page::Editors() {
  auto& c = controls;
  return {&c.Ai_Thinker_BW16_MacAddress,        &c.Ai_Thinker_BW16_STA_SSID,
          &c.Ai_Thinker_BW16_STA_Addressing,    &c.Ai_Thinker_BW16_STA_NetWorkAddress,
          &c.Ai_Thinker_BW16_STA_NetWorkMask,   &c.Ai_Thinker_BW16_STA_Gateway,
          &c.Ai_Thinker_BW16_STA_SecurityKey,   &c.Ai_Thinker_BW16_NetWorkType,
          &c.Ai_Thinker_BW16_AP_SSID,           &c.Ai_Thinker_BW16_AP_FreqChannel,
          &c.Ai_Thinker_BW16_AP_Addressing,     &c.Ai_Thinker_BW16_AP_NetWorkAddress,
          &c.Ai_Thinker_BW16_AP_Encryption,     &c.Ai_Thinker_BW16_AP_SecurityKey};
}

void Bw16Page::LockPage() {
  for (ui::Control* editor : Editors()) editor->set_enabled(false);
}

void Bw16Page::UnlockPage() {
  for (ui::Control* editor : Editors()) editor->set_enabled(true);
  // Shown only: the module's access-point addressing is not written.
  controls.Ai_Thinker_BW16_AP_NetWorkAddress.set_enabled(false);
  controls.Ai_Thinker_BW16_AP_Addressing.set_enabled(false);
}

// --- the maker's network ---

void Bw16Page::PresetPage() {
  auto& c = controls;
  auto& v = driver_.values;
  c.Ai_Thinker_BW16_STA_SSID.set_text(std::string(kMakerNetwork));
  // The store is updated along with the control, so a show before the next read keeps the preset
  // network name.
  v.Set(kJoinedSsid, std::string(kMakerNetwork));
  const auto& pass_phrase = form_.presets().MakerNetworkPassPhrase;
  c.Ai_Thinker_BW16_STA_SecurityKey.set_text(pass_phrase.value_or(""));
  // An absent or empty pass phrase marks the field red at the next ShowPage.
  preset_pass_phrase_missing_ = !pass_phrase || pass_phrase->empty();
  c.Ai_Thinker_BW16_STA_Addressing.set_selected(kStaticIndex);
  v.Set(kStationAddressing, "1");  // shown as DHCP
  c.Ai_Thinker_BW16_NetWorkType.set_selected(kStationIndex);
  v.Set(kWifiMode, "1");
}

// --- the write ---

void Bw16Page::MarkDefaulted(ui::Control& field, std::size_t shown_slot,
                             std::string_view wire_value) {
  field.set_colour(ui::colour::Red);
  // Records the value that will be written, in wire form, so the store agrees with what goes out.
  driver_.values.SetShown(shown_slot, std::string(wire_value));
}

std::optional<std::string> Bw16Page::Argument(ui::Edit& field, std::string_view fallback,
                                              std::size_t shown_slot) {
  // An empty field gets the fallback in both the control and the store before being checked, so a
  // fallback that WriteArgument rejects still turns red with a beep.
  if (field.text().empty()) {
    field.set_text(std::string(fallback));
    MarkDefaulted(field, shown_slot, Wire(fallback));
  }
  auto argument = WriteArgument(field.text());
  if (!argument) {
    field.set_colour(ui::colour::Red);
    form_.host().beep();
  }
  return argument;
}

std::optional<std::string> Bw16Page::PassPhraseArgument(ui::Edit& field, std::size_t shown_slot) {
  // With no preset default the fallback is empty, so an empty pass-phrase field stays empty.
  return Argument(field, form_.presets().Bw16DefaultPassPhrase.value_or(""), shown_slot);
}

void Bw16Page::CollectPage() {
  auto& rows = driver_.writes.rows;
  // Each call starts from a clean table, with every row enabled and empty, before the network type
  // turns rows off.
  for (WriteRow& row : rows) {
    row.value.clear();
    row.enabled = true;
  }
  // The echo-off row is kept out of writes collected here.
  rows[kEchoOffRow].enabled = false;
  const std::string mode = CollectNetworkType();
  // For an access point alone the mode is 2, so the row reads 2,1.
  rows[kModeRow].value = mode + ",1";
  // Only an access point alone is restarted after its write.
  driver_.writes.restart_after = mode == "2";
  if (rows[kAccessPointRow].enabled) CollectAccessPoint();
  if (rows[kStationAddressingRow].enabled) CollectStationAddressing();
  if (rows[kJoinRow].enabled) CollectJoin();
}

std::string Bw16Page::CollectNetworkType() {
  auto& list = controls.Ai_Thinker_BW16_NetWorkType;
  // A selection outside the table, including the empty entry, keeps the fallback, which then
  // selects station in the list and marks it.
  const NetworkChoice* choice = &kFallbackChoice;
  for (const NetworkChoice& known : kNetworkChoices) {
    if (list.selected() == known.index) choice = &known;
  }
  if (choice == &kFallbackChoice) {
    list.set_selected(kFallbackChoice.index);
    MarkDefaulted(list, kWifiMode, kFallbackChoice.mode);
  }
  auto& rows = driver_.writes.rows;
  rows[kStationAddressingRow].enabled = choice->station_rows;
  rows[kJoinRow].enabled = choice->station_rows;
  rows[kAccessPointRow].enabled = choice->access_point_row;
  rows[kAutoConnectRow].enabled = choice->auto_connect_row;
  return std::string(choice->mode);
}

void Bw16Page::CollectAccessPoint() {
  auto& c = controls;
  const auto ssid = Argument(c.Ai_Thinker_BW16_AP_SSID, kFallbackAccessPoint, kApSsid);
  const auto pass_phrase = PassPhraseArgument(c.Ai_Thinker_BW16_AP_SecurityKey, kApPassPhrase);
  auto& channels = c.Ai_Thinker_BW16_AP_FreqChannel;
  // An empty or out-of-range selection takes position kFallbackChannelIndex, whose entry is
  // kChannels[kFallbackChannelIndex - 1], so the table must hold at least that many channels.
  if (channels.selected() < 1 || channels.selected() > static_cast<int>(kChannels.size())) {
    channels.set_selected(kFallbackChannelIndex);
    MarkDefaulted(channels, kApChannel,
                  std::to_string(kChannels[kFallbackChannelIndex - 1].number));
  }
  const int channel = kChannels[static_cast<std::size_t>(channels.selected() - 1)].number;
  // The fifth field goes back as the module last reported it, when it makes sense.
  const long long fifth = LeadingNumber(driver_.values.Primary(kApFifthField));
  // A last reported 2 is sent back as 2; an empty value, 0 or 7 sends 3.
  const std::string fifth_field =
      driver_.values.Primary(kApFifthField).empty() || fifth < 1 || fifth > 3
          ? std::string(kFallbackFifthField)
          : std::to_string(fifth);
  // Field order: name, pass phrase, channel number, fifth field, then a constant 0.
  FillRow(driver_.writes.rows[kAccessPointRow],
          {ssid, pass_phrase, std::to_string(channel), fifth_field, "0"});
}

void Bw16Page::CollectStationAddressing() {
  auto& c = controls;
  auto& list = c.Ai_Thinker_BW16_STA_Addressing;
  WriteRow& row = driver_.writes.rows[kStationAddressingRow];
  // Anything but static is written as DHCP; a selection that was neither is switched to DHCP and
  // marked red.
  if (list.selected() != kStaticIndex) {
    if (list.selected() != kDhcpIndex) {
      list.set_selected(kDhcpIndex);
      MarkDefaulted(list, kStationAddressing, kDhcpOnTheWire);
    }
    row.value = std::string(kDhcpOnTheWire);
    return;
  }
  const auto address =
      Argument(c.Ai_Thinker_BW16_STA_NetWorkAddress, kFallbackAddress, kStationAddress);
  const auto mask = Argument(c.Ai_Thinker_BW16_STA_NetWorkMask, kFallbackMask, kStationMask);
  const auto gateway = Argument(c.Ai_Thinker_BW16_STA_Gateway, kFallbackGateway, kStationGateway);
  // Static addressing sends 0 followed by address, mask and gateway; a field that WriteArgument
  // rejects keeps the whole row back.
  FillRow(row, {"0", address, mask, gateway});
}

void Bw16Page::CollectJoin() {
  auto& c = controls;
  const auto ssid = Argument(c.Ai_Thinker_BW16_STA_SSID, kFallbackStationNetwork, kJoinedSsid);
  const auto pass_phrase = PassPhraseArgument(c.Ai_Thinker_BW16_STA_SecurityKey, kJoinedPassPhrase);
  // Both name and pass phrase must pass WriteArgument for the join row to go out.
  FillRow(driver_.writes.rows[kJoinRow], {ssid, pass_phrase});
}

}  // namespace modules::bw16
