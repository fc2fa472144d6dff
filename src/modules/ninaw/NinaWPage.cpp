/*
 * Moves NINA-W settings between the driver and the page's controls. InitPage fills the lists.
 * ShowPage copies the driver's read store into the controls, and SelectLists picks the list
 * entries, noting in kept_ any code a list cannot show. CollectPage rebuilds the driver's write
 * table from the controls, sending a kept code back while its list still shows the empty entry.
 * PresetPage writes into the read store rather than the controls. A field that cannot be carried
 * disables its write row and turns its edit red, and ClearPage empties the controls and forgets
 * kept_.
 */
#include "modules/ninaw/NinaWPage.h"

#include <initializer_list>
#include <utility>

#include "app/MainForm.h"
#include "modules/ninaw/NinaWFields.h"
#include "modules/ninaw/NinaWLists.h"
#include "serial/PortLists.h"
#include "ui/Host.h"

namespace modules::ninaw {

namespace {

// Station SSID that PresetPage puts into the read store.
constexpr const char* kMakerSsid = "zelpo-k";
// Sent, quoted, when the AP SSID field is empty or a single space; the station fallback below
// works the same way.
constexpr const char* kApSsidFallback = "Zelpo_K";
constexpr const char* kStationSsidFallback = "23001";
// Codes sent when a list shows its empty entry and the read kept nothing for it.
constexpr const char* kDefaultTcpLinks = "2";
constexpr const char* kDefaultChannel = "6";
constexpr const char* kDefaultApSecurity = "2,2";
constexpr const char* kDefaultStationAuthentication = "1";
// Code of the DHCP entry of the IPv4 mode list, and that list's default when nothing is chosen.
constexpr const char* kDhcp = "2";
// Value left in an address row that CollectAddress refuses.
constexpr const char* kNoAddress = "0.0.0.0";

// The number in a text: its digits, as an absolute value (0 without digits).
int Number(std::string_view text) { return static_cast<int>(serial::PortNumberOf(text)); }

// The n in 1..most whose text "n" is the value; 0 when there is none.
int CodeOf(const std::string& value, int most) {
  // Only an exact match counts: "06", " 6" or "6a" give 0, so such a value is neither selected nor
  // kept.
  const std::string upper = UpperAscii(value);
  for (int n = 1; n <= most; ++n) {
    if (upper == std::to_string(n)) return n;
  }
  return 0;
}

// Selects the entry of a code the list offers; returns the code when it lies beyond the
// list but within what the module knows, so that it can be kept.
std::string SelectCode(ui::ComboBox& list, const std::string& value, int most) {
  const int code = CodeOf(value, most);
  if (code == 0) return {};
  // Entry n stands for code n and entry 0 is empty, so a code is shown only when it is below the
  // item count. With the 12 channel items (the empty one plus 11), "6" selects entry 6, while "12"
  // is returned to be kept.
  if (code < static_cast<int>(list.items().size())) {
    list.set_selected(code);
    return {};
  }
  return std::to_string(code);
}

}  // namespace

NinaWPage::NinaWPage(app::MainForm& form, NinaWDriver& driver) : form_(form), driver_(driver) {
  // Only look and visibility are set here; the lists get their entries in InitPage.
  SetUpControls();
}

void NinaWPage::SetUpControls() {
  NINA_W_STA_SecurityKey.set_password_char(U'*');
  NINA_W_AP_SecurityKey.set_password_char(U'*');
  // The combo box takes the hidden edit's place.
  NINA_W_Number_of_allowed_TCP_links.set_visible(false);
  NINA_W_Number_of_allowed_TCP_linksComboBox.set_visible(true);
  for (ui::Label* caption :
       {&NINA_W_MacAddressLabel, &NINA_W_Number_of_allowed_TCP_linksLabel,
        &NINA_W_NetWorkTypeLabel, &NINA_W_STA_SecurityKeyLabel, &NINA_W_Station_SSIDLabel,
        &NINA_W_Station_AuthenticationLabel, &NINA_W_Station_IPv4_mode_AddressingLabel,
        &NINA_W_Station_NetWorkAddressLabel, &NINA_W_Station_NetWorkMaskLabel,
        &NINA_W_Station_GatewayLabel, &NINA_W_AP_SSIDLabel, &NINA_W_AP_SecurityKeyLabel,
        &NINA_W_AP_FreqChannelLabel, &LabelNINA_W_AP_Encryption, &NINA_W_AP_AuthLabel,
        &NINA_W_AP_NetWorkAddressLabel, &NINA_W_AP_AddressingLabel, &NINA_W_TCP_IP_PortLabel}) {
    caption->set_colour(ui::colour::Yellow);
  }
  for (ui::Label* value : {&NINA_W_MakerID, &NINA_W_ModelID, &NINA_W_SoftwareID, &NINA_W_AP_NetWorkAddress,
                           &NINA_W_AP_Addressing, &NINA_W_TCP_IP_Port}) {
    value->set_colour(ui::colour::White);
  }
}

// Each list gets its empty entry 0 followed by its entries, and starts on the empty entry.
void NinaWPage::InitPage() {
  NINA_W_NetWorkType.set_items(ListItems(kNetWorkTypeItems));
  NINA_W_AP_FreqChannel.set_items(ChannelItems());
  NINA_W_Number_of_allowed_TCP_linksComboBox.set_items(ListItems(kTcpLinksItems));
  NINA_W_AP_Encryption.set_items(ListItems(kApEncryptionItems));
  NINA_W_AP_Auth.set_items(ListItems(kApAuthItems));
  NINA_W_Station_IPv4_mode_Addressing.set_items(ListItems(kIpv4ModeItems));
  NINA_W_Station_Authentication.set_items(ListItems(kStationAuthenticationItems));
  for (ui::ComboBox* list : {&NINA_W_NetWorkType, &NINA_W_AP_FreqChannel,
                             &NINA_W_Number_of_allowed_TCP_linksComboBox, &NINA_W_AP_Encryption,
                             &NINA_W_AP_Auth, &NINA_W_Station_IPv4_mode_Addressing,
                             &NINA_W_Station_Authentication}) {
    list->set_selected(0);
  }
}

// Clears texts and red marks, puts every list on its empty entry and forgets kept_, so a
// CollectPage without a new read sends the defaults unless the operator chooses.
void NinaWPage::ClearPage() {
  for (ui::Edit* key : {&NINA_W_STA_SecurityKey, &NINA_W_AP_SecurityKey}) {
    key->set_text("");
    key->set_colour(ui::colour::White);
  }
  for (ui::Control* field :
       std::initializer_list<ui::Control*>{
           &NINA_W_MakerID, &NINA_W_ModelID, &NINA_W_SoftwareID, &NINA_W_MacAddress,
           &NINA_W_Number_of_allowed_TCP_links, &NINA_W_AP_NetWorkAddress, &NINA_W_AP_SSID,
           &NINA_W_AP_Addressing, &NINA_W_TCP_IP_Port, &NINA_W_Station_SSID,
           &NINA_W_Station_NetWorkAddress, &NINA_W_Station_NetWorkMask,
           &NINA_W_Station_Gateway}) {
    field->set_text("");
  }
  for (ui::ComboBox* list : {&NINA_W_NetWorkType, &NINA_W_AP_FreqChannel,
                             &NINA_W_Number_of_allowed_TCP_linksComboBox, &NINA_W_AP_Encryption,
                             &NINA_W_AP_Auth, &NINA_W_Station_IPv4_mode_Addressing,
                             &NINA_W_Station_Authentication}) {
    list->set_selected(0);
  }
  for (ui::Edit* edit : {&NINA_W_Station_NetWorkAddress, &NINA_W_Station_NetWorkMask,
                         &NINA_W_Station_Gateway, &NINA_W_Station_SSID, &NINA_W_AP_SSID}) {
    edit->set_colour(ui::colour::White);
  }
  kept_ = {};
}

void NinaWPage::ShowPage() {
  const ReadStore& s = driver_.Store();
  // Key and SSID edits lose any red mark from an earlier refusal; the address edits keep theirs
  // until ClearPage.
  NINA_W_STA_SecurityKey.set_colour(ui::colour::White);
  NINA_W_AP_SecurityKey.set_colour(ui::colour::White);
  NINA_W_Station_SSID.set_colour(ui::colour::White);
  NINA_W_AP_SSID.set_colour(ui::colour::White);

  NINA_W_MakerID.set_text(s.R[slot::Maker]);
  NINA_W_ModelID.set_text(s.R[slot::Model]);
  NINA_W_SoftwareID.set_text(s.R[slot::Firmware]);
  NINA_W_MacAddress.set_text(s.R[slot::MacAddress]);
  NINA_W_Number_of_allowed_TCP_links.set_text(s.R[slot::TcpLinks]);
  NINA_W_AP_NetWorkAddress.set_text(s.R[slot::ApAddress]);
  NINA_W_AP_SSID.set_text(s.R[slot::ApSsid]);
  NINA_W_TCP_IP_Port.set_text(s.R[slot::TcpPort]);
  // Any nonzero number in the DHCP server slot reads as DHCP; an empty or digitless value reads as
  // Static.
  NINA_W_AP_Addressing.set_text(Number(s.R[slot::ApDhcpServer]) != 0 ? "DHCP" : "Static");
  const std::string& ssid = s.R[slot::StationSsid];
  // A lone space stands for no SSID and is shown empty; CollectSsid treats a single space the same
  // way.
  NINA_W_Station_SSID.set_text(ssid == " " ? std::string() : ssid);
  // The module's current addresses, from its status.
  NINA_W_Station_NetWorkAddress.set_text(s.R[slot::StationAddress]);
  NINA_W_Station_NetWorkMask.set_text(s.R[slot::StationMask]);
  NINA_W_Station_Gateway.set_text(s.R[slot::StationGateway]);
  // The pass phrases come from the store's extra slots, which PresetPage fills from the page's own
  // fields.
  NINA_W_STA_SecurityKey.set_text(s.X[extra::StationPassPhrase]);
  NINA_W_AP_SecurityKey.set_text(s.X[extra::ApPassPhrase]);
  // The maker's pass phrase was not to be had: the field waits for the operator's.
  if (std::exchange(preset_pass_phrase_missing_, false)) {
    NINA_W_STA_SecurityKey.set_colour(ui::colour::Red);
  }
  SelectLists(s);
}

void NinaWPage::SelectLists(const ReadStore& s) {
  // Starts with nothing kept and every list empty, so a value that matches no code leaves its list
  // on the empty entry.
  kept_ = {};
  for (ui::ComboBox* list : {&NINA_W_NetWorkType, &NINA_W_AP_FreqChannel,
                             &NINA_W_Number_of_allowed_TCP_linksComboBox, &NINA_W_AP_Encryption,
                             &NINA_W_AP_Auth, &NINA_W_Station_IPv4_mode_Addressing,
                             &NINA_W_Station_Authentication}) {
    list->set_selected(0);
  }
  // Example: "2" selects entry 2, "5" lies within kMostTcpLinks and comes back to be kept, and "9"
  // gives nothing.
  kept_.tcp_links =
      SelectCode(NINA_W_Number_of_allowed_TCP_linksComboBox, s.R[slot::TcpLinks], kMostTcpLinks);
  kept_.channel = SelectCode(NINA_W_AP_FreqChannel, s.R[slot::ApChannel], kMostChannels);
  kept_.station_authentication = SelectCode(
      NINA_W_Station_Authentication, s.R[slot::StationAuthentication], kMostStationAuthentications);

  const bool station = Number(s.R[slot::StationActive]) != 0;
  const bool access_point = Number(s.R[slot::ApActive]) != 0;
  // Both active has no entry, so the list stays empty and kept_ remembers it. Otherwise entry 2 is
  // Station, entry 3 is Access Point and entry 1 is neither.
  if (station && access_point) {
    kept_.both_active = true;
  } else {
    NINA_W_NetWorkType.set_selected(station ? 2 : access_point ? 3 : 1);
  }

  // These lists pass their entry count as the limit, so every code they accept has an entry and
  // nothing is kept for them.
  SelectCode(NINA_W_AP_Encryption, s.X[extra::ApEncryption], static_cast<int>(kApEncryptionItems.size()));
  SelectCode(NINA_W_AP_Auth, s.X[extra::ApAuthentication], static_cast<int>(kApAuthItems.size()));
  SelectCode(NINA_W_Station_IPv4_mode_Addressing, s.R[slot::StationIpv4Mode],
             static_cast<int>(kIpv4ModeItems.size()));
}

// Editors follow the flag. The two TCP links controls follow it only while visible, so the hidden
// edit stays as it is.
void NinaWPage::SetEditorsEnabled(bool enabled) {
  for (ui::Control* editor : std::initializer_list<ui::Control*>{
           &NINA_W_STA_SecurityKey, &NINA_W_AP_SecurityKey, &NINA_W_MacAddress,
           &NINA_W_NetWorkType, &NINA_W_AP_FreqChannel, &NINA_W_AP_SSID, &NINA_W_AP_Encryption,
           &NINA_W_AP_Auth, &NINA_W_Station_SSID, &NINA_W_Station_NetWorkAddress,
           &NINA_W_Station_NetWorkMask, &NINA_W_Station_Gateway,
           &NINA_W_Station_IPv4_mode_Addressing, &NINA_W_Station_Authentication}) {
    editor->set_enabled(enabled);
  }
  for (ui::Control* shown_only : std::initializer_list<ui::Control*>{
           &NINA_W_Number_of_allowed_TCP_links, &NINA_W_Number_of_allowed_TCP_linksComboBox}) {
    if (shown_only->visible()) shown_only->set_enabled(enabled);
  }
}

void NinaWPage::LockPage() { SetEditorsEnabled(false); }

void NinaWPage::UnlockPage() { SetEditorsEnabled(true); }

// True only when the network type list shows its empty entry and the read found both interfaces
// active; picking any entry overrides it.
bool NinaWPage::BothActiveChosen() const {
  return NINA_W_NetWorkType.selected() <= 0 && kept_.both_active;
}

// Writes the preset into the read store, not into the controls, so the controls change only when
// ShowPage copies the store into them.
void NinaWPage::PresetPage() {
  ReadStore& s = driver_.Store();
  s.R[slot::StationSsid] = kMakerSsid;
  const auto& pass_phrase = form_.presets().MakerNetworkPassPhrase;
  // When the preset holds no pass phrase, the key field is emptied and the flag that ShowPage
  // consumes is set.
  NINA_W_STA_SecurityKey.set_text(pass_phrase.value_or(""));
  preset_pass_phrase_missing_ = !pass_phrase.has_value();
  s.R[slot::StationIpv4Mode] = kDhcp;
  // Code 2 is the second entry of the station authentication list.
  s.R[slot::StationAuthentication] = "2";
  // The maker's network is joined as a station; an access point running beside it stays.
  s.R[slot::StationActive] = "1";
  // Keeps both interfaces active only when the read found both and the operator left the type list
  // empty.
  s.R[slot::ApActive] = BothActiveChosen() ? "1" : "0";
  // The pass phrases never come from a module: they are the page's own texts.
  s.X[extra::StationPassPhrase] = NINA_W_STA_SecurityKey.text();
  s.X[extra::ApPassPhrase] = NINA_W_AP_SecurityKey.text();
  const int links = NINA_W_Number_of_allowed_TCP_linksComboBox.selected();
  // Only a chosen list overrides the store; an empty list leaves the value read before for
  // SelectLists to show or keep.
  if (links > 0) s.R[slot::TcpLinks] = NINA_W_Number_of_allowed_TCP_linksComboBox.selected_text();
  const int channel = NINA_W_AP_FreqChannel.selected();
  // Entry n stands for channel n, so the selected index is the channel.
  if (channel > 0) s.R[slot::ApChannel] = std::to_string(channel);
  const int encryption = NINA_W_AP_Encryption.selected();
  const int authentication = NINA_W_AP_Auth.selected();
  // Encryption and authentication are preset only as a pair.
  if (encryption > 0 && authentication > 0) {
    s.X[extra::ApEncryption] = std::to_string(encryption);
    s.X[extra::ApAuthentication] = std::to_string(authentication);
  }
  s.R[slot::ApSsid] = NINA_W_AP_SSID.text();
}

void NinaWPage::Refuse(ui::Edit& edit) {
  form_.host().beep();
  edit.set_colour(ui::colour::Red);
}

// An empty or single-space field sends the quoted fallback and the row stays enabled. A field that
// cannot be quoted, or is longer than kLongestSsid, disables the row and is refused, and its value
// stays cleared.
void NinaWPage::CollectSsid(ui::Edit& edit, std::size_t r, const char* fallback) {
  WriteRow& row = driver_.Writes()[r];
  const std::string& text = edit.text();
  if (text.empty() || text == " ") {
    row.value = std::string("\"") + fallback + "\"";
    return;
  }
  const auto quoted = QuotedArgument(text);
  if (!quoted || !LengthWithin(text, 1, kLongestSsid)) {
    row.enabled = false;
    Refuse(edit);
    return;
  }
  row.value = *quoted;
}

// There is no fallback here: an empty field fails the 8-character minimum and is refused as well.
void NinaWPage::CollectPassPhrase(ui::Edit& edit, std::size_t r) {
  WriteRow& row = driver_.Writes()[r];
  const auto quoted = QuotedArgument(edit.text());
  if (!quoted || !LengthWithin(edit.text(), kShortestPassPhrase, kLongestPassPhrase)) {
    row.enabled = false;
    Refuse(edit);
    return;
  }
  row.value = *quoted;
}

// A refused address gets kNoAddress as its value even though its row is disabled.
void NinaWPage::CollectAddress(ui::Edit& edit, std::size_t r) {
  WriteRow& row = driver_.Writes()[r];
  const auto plain = PlainArgument(edit.text());
  if (!plain || !LengthWithin(edit.text(), kShortestAddress, kLongestAddress)) {
    row.enabled = false;
    row.value = kNoAddress;
    Refuse(edit);
    return;
  }
  row.value = *plain;
}

// Every row is reset to enabled with no value first, so each step below decides every row afresh
// from the controls and kept_.
void NinaWPage::CollectPage() {
  WriteTable& t = driver_.Writes();
  for (WriteRow& row : t) {
    row.value.clear();
    row.enabled = true;
  }

  const int links = NINA_W_Number_of_allowed_TCP_linksComboBox.selected();
  if (links <= 0) {
    // Empty list: the kept code, else the default "2".
    t[row::TcpLinks].value = kept_.tcp_links.empty() ? kDefaultTcpLinks : kept_.tcp_links;
  } else {
    const int n = Number(NINA_W_Number_of_allowed_TCP_linksComboBox.selected_text());
    // The entries are "1" and "2", so the range check guards only against any other text.
    t[row::TcpLinks].value = n < 1 || n > kMostTcpLinks ? kDefaultTcpLinks : std::to_string(n);
  }

  const int type = NINA_W_NetWorkType.selected();
  // Both stay off when the list is empty and both active was not kept.
  ActiveFlags flags{"0", "0"};
  // Entries 1-3 map to kNetWorkTypeFlags[0..2]: entry 2 turns the station on and entry 3 the
  // access point.
  if (type >= 1 && type <= static_cast<int>(kNetWorkTypeFlags.size())) {
    flags = kNetWorkTypeFlags[static_cast<std::size_t>(type - 1)];
  } else if (BothActiveChosen()) {
    flags = {"1", "1"};
  }
  t[row::StationActive].value = flags.station;
  t[row::ApActive].value = flags.access_point;
  // An access point the page turns on gets its DHCP server; otherwise the server stays as
  // the module held it, so that an unchanged page changes nothing.
  const bool server_off = driver_.Store().R[slot::ApDhcpServer] == "0";
  // Example: the module held "0" and the page chooses Station, so "0,106,0" is sent; choosing
  // Access Point sends "0,106,1", as does any other stored value, empty included.
  t[row::ApDhcpServer].argument = flags.access_point != "1" && server_off ? "0,106,0" : "0,106,1";

  const int channel = NINA_W_AP_FreqChannel.selected();
  if (channel <= 0) {
    // Empty list: the kept channel (12-14), else channel 6.
    t[row::ApChannel].value = kept_.channel.empty() ? kDefaultChannel : kept_.channel;
  } else {
    t[row::ApChannel].value = std::to_string(channel);
  }

  // The module's host name follows the access point's SSID.
  CollectSsid(NINA_W_AP_SSID, row::ApSsid, kApSsidFallback);
  // Copied after CollectSsid, so the host name reuses a fallback and is disabled with a refused
  // SSID.
  t[row::HostName].argument = t[row::ApSsid].value;
  t[row::HostName].enabled = t[row::ApSsid].enabled;
  CollectSsid(NINA_W_Station_SSID, row::StationSsid, kStationSsidFallback);

  CollectPassPhrase(NINA_W_STA_SecurityKey, row::StationPassPhrase);
  CollectPassPhrase(NINA_W_AP_SecurityKey, row::ApPassPhrase);

  const int encryption = NINA_W_AP_Encryption.selected();
  const int authentication = NINA_W_AP_Auth.selected();
  // Example: encryption entry 1 with authentication entry 2 sends "1,2"; if either list is empty,
  // "2,2" is sent.
  t[row::ApSecurity].value = encryption <= 0 || authentication <= 0
                                 ? std::string(kDefaultApSecurity)
                                 : std::to_string(encryption) + "," + std::to_string(authentication);

  const int station_auth = NINA_W_Station_Authentication.selected();
  if (station_auth <= 0) {
    t[row::StationAuthentication].value = kept_.station_authentication.empty()
                                              ? kDefaultStationAuthentication
                                              : kept_.station_authentication;
  } else {
    t[row::StationAuthentication].value = std::to_string(station_auth);
  }

  const int mode = NINA_W_Station_IPv4_mode_Addressing.selected();
  // Static is entry 1 and DHCP entry 2; an empty list counts as DHCP.
  t[row::StationIpv4Mode].value = mode <= 0 ? std::string(kDhcp) : std::to_string(mode);
  if (t[row::StationIpv4Mode].value == kDhcp) {
    // Addresses come from the network: the fields are neither sent nor judged.
    for (const std::size_t r : {row::StationAddress, row::StationMask, row::StationGateway}) {
      t[r].enabled = false;
    }
  } else {
    // Each address is judged alone, so a refused one disables only its own row.
    CollectAddress(NINA_W_Station_NetWorkAddress, row::StationAddress);
    CollectAddress(NINA_W_Station_NetWorkMask, row::StationMask);
    CollectAddress(NINA_W_Station_Gateway, row::StationGateway);
  }

  // The page never sends this row.
  t[row::StaleServer].enabled = false;
}

ui::PageLayout NinaWPage::Layout() {
  ui::PageLayout layout;
  // Three groups: identity and general settings, the station side, then the access-point side. The
  // first three rows have no label control and carry their caption as text.
  layout.groups.push_back(
      {"",
       {{nullptr, &NINA_W_MakerID, "Производитель:"},
        {nullptr, &NINA_W_ModelID, "Модель:"},
        {nullptr, &NINA_W_SoftwareID, "Прошивка:"},
        {&NINA_W_MacAddressLabel, &NINA_W_MacAddress},
        // The combo box in the hidden edit's row.
        {&NINA_W_Number_of_allowed_TCP_linksLabel, &NINA_W_Number_of_allowed_TCP_linksComboBox},
        {&NINA_W_TCP_IP_PortLabel, &NINA_W_TCP_IP_Port},
        {&NINA_W_NetWorkTypeLabel, &NINA_W_NetWorkType}}});
  layout.groups.push_back(
      {"",
       {{&NINA_W_Station_SSIDLabel, &NINA_W_Station_SSID},
        {&NINA_W_STA_SecurityKeyLabel, &NINA_W_STA_SecurityKey},
        {&NINA_W_Station_AuthenticationLabel, &NINA_W_Station_Authentication},
        {&NINA_W_Station_IPv4_mode_AddressingLabel, &NINA_W_Station_IPv4_mode_Addressing},
        {&NINA_W_Station_NetWorkAddressLabel, &NINA_W_Station_NetWorkAddress},
        {&NINA_W_Station_NetWorkMaskLabel, &NINA_W_Station_NetWorkMask},
        {&NINA_W_Station_GatewayLabel, &NINA_W_Station_Gateway}}});
  layout.groups.push_back(
      {"",
       {{&NINA_W_AP_SSIDLabel, &NINA_W_AP_SSID},
        {&NINA_W_AP_SecurityKeyLabel, &NINA_W_AP_SecurityKey},
        {&NINA_W_AP_FreqChannelLabel, &NINA_W_AP_FreqChannel},
        {&LabelNINA_W_AP_Encryption, &NINA_W_AP_Encryption},
        {&NINA_W_AP_AuthLabel, &NINA_W_AP_Auth},
        {&NINA_W_AP_NetWorkAddressLabel, &NINA_W_AP_NetWorkAddress},
        {&NINA_W_AP_AddressingLabel, &NINA_W_AP_Addressing}}});
  return layout;
}

}  // namespace modules::ninaw
