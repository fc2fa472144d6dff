/*
 * Binds the XB24 page's controls to the driver's stores. PresetPage or a driver read fills
 * ReadValues, and ShowPage turns those Windows-1251 values into control text and list selections.
 * CollectPage turns the controls back into WriteValues in four parts whose order matters, because
 * CollectLists empties address slots that CollectAddresses filled. The list handlers and
 * ApplyNetworkTypeRules keep network type, addressing, encryption and channel consistent. A
 * refused text field turns red with a beep and stays red until it is edited or the page is shown
 * or cleared again.
 */
#include "modules/xb24/Xb24Page.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <optional>
#include <span>

#include "app/MainForm.h"
#include "modules/xb24/Xb24Replies.h"
#include "ui/Host.h"
#include "ui/Text.h"

namespace modules::xb24 {

namespace {

// Upper-case, to match WriteReplies, which hold upper-cased replies.
constexpr std::string_view kError = "ERROR";

// Item 0 is the empty entry, so list item i + 1 shows codes[i]; SelectedCode and SelectByCode rely
// on that offset of one.
template <std::size_t N>
void FillList(ui::ComboBox& list, const std::array<Code, N>& codes) {
  list.clear_items();
  list.add_item("");
  for (const Code& entry : codes) list.add_item(std::string(entry.name));
  list.set_selected(0);
}

// The code of the list's selected item; empty for the empty entry.
template <std::size_t N>
std::string SelectedCode(const ui::ComboBox& list, const std::array<Code, N>& codes) {
  const int item = list.selected();
  // Item 0, or any item outside 1..N, yields an empty code; for example, item 3 yields
  // codes[2].code.
  if (item < 1 || static_cast<std::size_t>(item) > N) return {};
  return std::string(codes[static_cast<std::size_t>(item - 1)].code);
}

// Selects the item whose code equals the value, letter case aside; the empty entry
// when none does.
template <std::size_t N>
void SelectByCode(ui::ComboBox& list, const std::array<Code, N>& codes, std::string_view value) {
  list.set_selected(0);
  const std::string wanted = UpperAscii(value);
  // Every entry is compared, so if two codes match, the later one stays selected.
  for (std::size_t i = 0; i < N; ++i) {
    if (UpperAscii(codes[i].code) == wanted) list.set_selected(static_cast<int>(i + 1));
  }
}

std::string ShownText(std::string_view module_bytes) { return ui::text::cp1251_to_utf8(module_bytes); }

// A port the module holds in hexadecimal, in decimal. A value that is no hexadecimal
// number is shown as the module sent it, so the operator sees what is there.
std::string PortShown(std::string_view hex) {
  std::uint32_t value = 0;
  // from_chars accepts hex digits in either case but no prefix or sign, so "2616" gives 9750,
  // while "", "0x10", "12G" or a value past 32 bits fails here and is shown unchanged.
  const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  if (hex.empty() || error != std::errc() || end != hex.data() + hex.size()) return ShownText(hex);
  return std::to_string(value);
}

std::string HexText(std::uint32_t value) {
  char buffer[16];
  // to_chars writes lower-case hex, so 255 becomes "ff" and then "FF"; sixteen chars hold the
  // eight digits of any 32-bit value.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  return UpperAscii(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

// Digits and points only: what an address field may give to the module.
std::string DigitsAndPoints(std::string_view text) {
  std::string kept;
  for (const char ch : text) {
    if ((ch >= '0' && ch <= '9') || ch == '.') kept += ch;
  }
  return kept;
}

// The number of a port field's digits; nothing when it has none; a number above the
// port range stays above it however long it is.
std::optional<std::uint64_t> PortDigits(std::string_view text) {
  std::optional<std::uint64_t> number;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') continue;
    const std::uint64_t value = number.value_or(0) * 10 + static_cast<std::uint64_t>(ch - '0');
    // Clamping after each digit keeps the product far from overflow, so "12a34" gives 1234 and any
    // long run of digits still ends at kMaxPort + 1, which CollectPort rejects.
    number = std::min<std::uint64_t>(value, std::uint64_t{kMaxPort} + 1);
  }
  return number;
}

// Blanks and control characters off both ends, as the module's users expect of names.
std::string_view Trimmed(std::string_view text) {
  // Every byte up to the space, NUL, CR and LF included, counts as blank; bytes of 0x80 and up, as
  // in non-ASCII UTF-8 characters, stay.
  const auto blank = [](char ch) { return static_cast<unsigned char>(ch) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// In the module's AT syntax a CR or a comma ends the command: such an argument would be
// cut short and the rest taken as another command.
bool EndsACommand(std::string_view text) {
  // The explicit length of 4 keeps the NUL in the set; built from the literal alone, the view
  // would stop before it.
  return text.find_first_of(std::string_view("\r\n,\0", 4)) != std::string_view::npos;
}

// Module values the write passes on unchanged may still not end a command early.
std::string SafeModuleValue(const std::string& value) { return EndsACommand(value) ? std::string() : value; }

}  // namespace

Xb24Page::Xb24Page(app::MainForm& form, Xb24Driver& driver) : form_(form), driver_(driver) {
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const FieldText& text = kFields[i];
    // Each caption label is named after its control with "Label" appended, for example
    // "SSIDLabel".
    captions_[i] = std::make_unique<ui::Label>(std::string(text.name) + "Label",
                                               std::string(text.caption), std::string(text.hint));
  }
  SecurityKey.set_password_char(U'*');
  // The device type only travels from ReadValues to WriteValues in CollectTexts, so its field and
  // caption stay hidden.
  DeviceIdentifier.set_visible(false);
  Caption(kDeviceIdentifier).set_visible(false);

  NetWorkType.on_change = [this] { NetWorkTypeChange(); };
  IpAddressing.on_change = [this] { IpAddressingChange(); };
  IpProtocol.on_change = [this] { IpProtocolChange(); };
  Encryption.on_change = [this] { EncryptionChange(); };
  FreqChannel.on_change = [this] { FreqChannelChange(); };
  MacAddress.on_change = [this] { MacAddress.set_text(shown_mac_); };
  // A refused field stays red until the operator edits it.
  for (ui::Edit* field : RefusableFields()) {
    field->on_change = [field] { field->set_colour(ui::colour::Default); };
  }
  form_.flow.Xb24AccessPointRefused = [this] { return AccessPointRefused(); };
}

// The destructor resets the callback so the form never calls into a destroyed page.
Xb24Page::~Xb24Page() { form_.flow.Xb24AccessPointRefused = nullptr; }

ui::Control& Xb24Page::FieldControl(Field field) {
  // The array follows the Field enum's order, so a new Field needs its control at the same
  // position; kFieldCount itself is past the end.
  ui::Control* const controls[kFieldCount] = {
      &MacAddress,       &NetWorkType,      &IpAddressing,         &IpProtocol,
      &SSID,             &Encryption,       &SecurityKey,          &FreqChannel,
      &IpNetWorkAddress, &IpAddressMask,    &IpGatewayAddress,     &IpDestinationAddress,
      &DestinationPort,  &SerialServicePort, &NodeIdentifier,      &DeviceIdentifier,
      &WiFiFirmware,     &WiFiHardware,     &ClientSocketTimeout,  &ServerSocketTimeout,
  };
  return *controls[field];
}

void Xb24Page::Beep() { form_.host().beep(); }

// --- UI hooks ---

void Xb24Page::InitPage() {
  FillList(NetWorkType, kNetworkTypes);
  FillList(IpProtocol, kProtocols);
  FillList(IpAddressing, kAddressings);
  FillList(Encryption, kEncryptions);
  FillList(FreqChannel, kChannels);
}

void Xb24Page::ClearPage() {
  for (ui::Control* text : std::initializer_list<ui::Control*>{
           &MacAddress, &SSID, &SecurityKey, &SerialServicePort, &NodeIdentifier,
           &IpNetWorkAddress, &IpAddressMask, &IpGatewayAddress, &IpDestinationAddress,
           &DestinationPort, &WiFiFirmware, &WiFiHardware, &ClientSocketTimeout,
           &ServerSocketTimeout}) {
    text->set_text("");
  }
  // Clearing shown_mac_ too keeps the MAC field empty when its change handler restores it.
  shown_mac_.clear();
  for (ui::ComboBox* list : {&NetWorkType, &IpProtocol, &IpAddressing, &Encryption, &FreqChannel}) {
    list->set_selected(0);
  }
  for (ui::Edit* field : RefusableFields()) field->set_colour(ui::colour::Default);
}

void Xb24Page::ShowPage() {
  const auto& slot = driver_.ReadValues;
  // This is the text the MAC field's change handler puts back.
  shown_mac_ = ShownText(slot[kSlotMac]);
  MacAddress.set_text(shown_mac_);
  SSID.set_text(ShownText(slot[kSlotSsid]));
  SecurityKey.set_text(ShownText(slot[kSlotPassPhrase]));
  // An empty port slot leaves the field's current text instead of blanking it; the same holds for
  // the destination port below.
  if (!slot[kSlotServicePort].empty()) SerialServicePort.set_text(PortShown(slot[kSlotServicePort]));
  NodeIdentifier.set_text(ShownText(slot[kSlotNodeIdentifier]));
  IpNetWorkAddress.set_text(ShownText(slot[kSlotOwnAddress]));
  IpAddressMask.set_text(ShownText(slot[kSlotMask]));
  IpGatewayAddress.set_text(ShownText(slot[kSlotGateway]));
  IpDestinationAddress.set_text(ShownText(slot[kSlotDestinationAddress]));
  if (!slot[kSlotDestinationPort].empty()) {
    DestinationPort.set_text(PortShown(slot[kSlotDestinationPort]));
  }
  WiFiFirmware.set_text(ShownText(slot[kSlotFirmware]));
  WiFiHardware.set_text(ShownText(slot[kSlotHardware]));
  ClientSocketTimeout.set_text(ShownText(slot[kSlotClientTimeout]));
  ServerSocketTimeout.set_text(ShownText(slot[kSlotServerTimeout]));

  SelectByCode(NetWorkType, kNetworkTypes, slot[kSlotNetworkType]);
  // An infrastructure code together with the flag kAccessPointOn is shown as kAccessPointItem, the
  // same pair CollectLists writes back for that item.
  if (NetWorkType.selected() == kInfrastructureItem && slot[kSlotAccessPoint] == kAccessPointOn) {
    NetWorkType.set_selected(kAccessPointItem);
  }
  SelectByCode(IpProtocol, kProtocols, slot[kSlotProtocol]);
  SelectByCode(IpAddressing, kAddressings, slot[kSlotAddressing]);
  SelectByCode(Encryption, kEncryptions, slot[kSlotEncryption]);
  SelectByCode(FreqChannel, kChannels, slot[kSlotChannel]);

  for (ui::Edit* field : RefusableFields()) field->set_colour(ui::colour::Default);
  // std::exchange reads and clears the flag, so the preset's missing pass phrase marks the field
  // red on this showing only, after the loop above has reset every other mark.
  if (std::exchange(preset_pass_phrase_missing_, false)) SecurityKey.set_colour(ui::colour::Red);
  // This runs last so that an access-point type overrides the address texts and addressing just
  // taken from the store.
  ApplyNetworkTypeRules();
}

void Xb24Page::LockPage() {
  for (ui::Control* control : std::initializer_list<ui::Control*>{
           &MacAddress, &NetWorkType, &SSID, &IpProtocol, &IpAddressing, &Encryption,
           &SecurityKey, &SerialServicePort, &NodeIdentifier, &IpNetWorkAddress, &IpAddressMask,
           &IpGatewayAddress, &IpDestinationAddress, &DestinationPort, &FreqChannel}) {
    control->set_enabled(false);
  }
}

void Xb24Page::UnlockPage() {
  for (ui::Control* control : std::initializer_list<ui::Control*>{
           &MacAddress, &NetWorkType, &SSID, &IpProtocol, &IpAddressing, &Encryption,
           &SecurityKey, &SerialServicePort, &NodeIdentifier, &IpNetWorkAddress, &IpAddressMask,
           &IpGatewayAddress, &IpDestinationAddress, &DestinationPort}) {
    control->set_enabled(true);
  }
  // The channel is enabled only for the creator item, matching CollectLists, which keeps channel
  // and bit rate only for that type.
  FreqChannel.set_enabled(NetWorkType.selected() == kCreatorItem);
  // This runs after the loop, so an access-point type disables again the address controls the loop
  // just enabled.
  ApplyNetworkTypeRules();
}

void Xb24Page::PresetPage() {
  // Writes straight into the driver's read store, so the next ShowPage displays the preset as if
  // it had been read; slots not named here keep their earlier values.
  auto& slot = driver_.ReadValues;
  slot[kSlotNetworkType] = kPresetNetworkType;
  slot[kSlotAccessPoint] = kPresetAccessPoint;
  slot[kSlotProtocol] = kPresetProtocol;
  slot[kSlotAddressing] = kPresetAddressing;
  slot[kSlotEncryption] = kPresetEncryption;
  slot[kSlotSsid] = kPresetSsid;
  slot[kSlotNodeIdentifier] = kPresetNodeIdentifier;

  const auto& phrase = form_.presets().MakerNetworkPassPhrase;
  // A missing preset, or one utf8_to_cp1251 cannot convert, leaves the slot empty and sets the
  // flag that ShowPage turns into a red pass phrase field.
  const auto wire = phrase ? ui::text::utf8_to_cp1251(*phrase) : std::nullopt;
  slot[kSlotPassPhrase] = wire.value_or("");
  preset_pass_phrase_missing_ = !wire.has_value();

  // The serial number in hex, for example 9750 as "2616", becomes the device type that
  // CollectTexts passes on.
  if (form_.poll.SerialNumberSupported) slot[kSlotDeviceType] = HexText(form_.poll.TerminalSerialNumber);
  FreqChannel.set_enabled(false);
}

void Xb24Page::CollectPage() {
  // Every slot is emptied first, so a slot no part fills, such as the network type when item 0 is
  // selected, stays empty.
  driver_.WriteValues.fill({});
  CollectAddresses();
  CollectPorts();
  CollectTexts();
  CollectLists();
}

ui::PageLayout Xb24Page::Layout() {
  const auto group = [this](Field first, Field end) {
    ui::PageGroup columns;
    // Each group takes the half-open range [first, end), so the three columns hold fields 0-7,
    // 8-15 and 16-19, each caption beside its control.
    for (std::size_t i = first; i < end; ++i) {
      const auto field = static_cast<Field>(i);
      columns.rows.push_back({&Caption(field), &FieldControl(field)});
    }
    return columns;
  };
  return {{group(kMacAddress, kIpNetWorkAddress), group(kIpNetWorkAddress, kWiFiFirmware),
           group(kWiFiFirmware, kFieldCount)}};
}

// --- CollectPage's parts ---

void Xb24Page::CollectAddresses() {
  auto& k = driver_.WriteValues;
  const auto address = [](const ui::Edit& field, std::string_view fallback) {
    std::string kept = DigitsAndPoints(field.text());
    // An address with no digit or point at all, for example "abc", is replaced by the fallback
    // instead of being left empty.
    return kept.empty() ? std::string(fallback) : kept;
  };
  k[kWriteOwnAddress] = address(IpNetWorkAddress, kDefaultAddress);
  k[kWriteMask] = address(IpAddressMask, kDefaultAddress);
  k[kWriteGateway] = address(IpGatewayAddress, kDefaultAddress);
  k[kWriteDestinationAddress] = address(IpDestinationAddress, kDefaultDestinationAddress);
}

std::string Xb24Page::CollectPort(ui::Edit& field) {
  // A field with no digits silently takes the default; only a number above kMaxPort is rewritten
  // in the field with a beep.
  std::uint64_t port = PortDigits(field.text()).value_or(kDefaultPort);
  if (port > kMaxPort) {
    port = kDefaultPort;
    field.set_text(std::to_string(port));
    Beep();
  }
  // The slot gets upper-case hex, for example 9750 as "2616".
  return HexText(static_cast<std::uint32_t>(port));
}

void Xb24Page::CollectPorts() {
  driver_.WriteValues[kWriteServicePort] = CollectPort(SerialServicePort);
  driver_.WriteValues[kWriteDestinationPort] = CollectPort(DestinationPort);
}

std::string Xb24Page::CollectText(ui::Edit& field, std::string_view value) {
  const auto wire = ui::text::utf8_to_cp1251(value);
  // The field's own text is tested as well as the value, so a refusal follows what the operator
  // typed; any failure empties the slot.
  if (EndsACommand(field.text()) || !ui::text::utf8_to_cp1251(field.text()) || !wire) {
    field.set_colour(ui::colour::Red);
    Beep();
    return {};
  }
  field.set_colour(ui::colour::Default);
  return *wire;
}

void Xb24Page::CollectTexts() {
  auto& k = driver_.WriteValues;
  // The name is trimmed and cut before the default is considered, so a name of blanks only becomes
  // kDefaultNodeIdentifier.
  std::string name = ui::text::left(Trimmed(NodeIdentifier.text()), kNodeIdentifierLength);
  if (name.empty()) name = kDefaultNodeIdentifier;
  k[kWriteNodeIdentifier] = CollectText(NodeIdentifier, name);

  // An SSID of blanks only leaves its slot empty and clears any earlier red mark on the field.
  if (const std::string_view ssid = Trimmed(SSID.text()); !ssid.empty()) {
    k[kWriteSsid] = CollectText(SSID, ui::text::left(ssid, kSsidLength));
  } else {
    SSID.set_colour(ui::colour::Default);
  }
  if (!SecurityKey.text().empty()) {
    // The pass phrase is cut but not trimmed, so blanks at its ends are kept.
    k[kWritePassPhrase] = CollectText(SecurityKey, ui::text::left(SecurityKey.text(), kPassPhraseLength));
  } else if (!preset_pass_phrase_missing_) {
    SecurityKey.set_colour(ui::colour::Default);
  }
  // Values read from the module are copied as bytes; one holding a CR, LF, comma or NUL becomes
  // empty.
  k[kWriteDeviceType] = SafeModuleValue(driver_.ReadValues[kSlotDeviceType]);
  k[kWriteClientTimeout] = SafeModuleValue(driver_.ReadValues[kSlotClientTimeout]);
}

void Xb24Page::CollectLists() {
  auto& k = driver_.WriteValues;
  const int type = NetWorkType.selected();
  // The access-point item writes kAccessPointNetworkType with the flag on, and the items before it
  // write their own code with the flag off; item 0 sets neither.
  if (type == kAccessPointItem) {
    k[kWriteNetworkType] = kAccessPointNetworkType;
    k[kWriteAccessPoint] = kAccessPointOn;
  } else if (type >= 1 && type < kAccessPointItem) {
    k[kWriteNetworkType] = SelectedCode(NetWorkType, kNetworkTypes);
    k[kWriteAccessPoint] = kAccessPointOff;
  }
  k[kWriteProtocol] = SelectedCode(IpProtocol, kProtocols);
  k[kWriteAddressing] = SelectedCode(IpAddressing, kAddressings);
  k[kWriteEncryption] = SelectedCode(Encryption, kEncryptions);
  k[kWriteChannel] = SelectedCode(FreqChannel, kChannels);
  // The bit rate and the server timeout are constants; the bit rate is emptied below for any type
  // but the creator.
  k[kWriteBitRate] = kCreatorBitRate;
  k[kWriteServerTimeout] = kServerSocketTimeoutCode;

  // kAddressings[0] is list item 1, the one kDhcpItem names; with it, the own address, mask and
  // gateway slots are emptied, overriding CollectAddresses.
  if (k[kWriteAddressing] == kAddressings[0].code) {
    k[kWriteOwnAddress].clear();
    k[kWriteMask].clear();
    k[kWriteGateway].clear();
  }
  if (type != kCreatorItem) {
    k[kWriteChannel].clear();
    k[kWriteBitRate].clear();
  }
}

// --- rules and handlers ---

void Xb24Page::ApplyNetworkTypeRules() {
  const bool access_point = NetWorkType.selected() == kAccessPointItem;
  // For the access-point item, fixed addresses and the static item replace the operator's choice
  // and the four controls are disabled; any other type enables them again.
  if (access_point) {
    IpNetWorkAddress.set_text(std::string(kAccessPointAddress));
    IpAddressMask.set_text(std::string(kAccessPointMask));
    IpGatewayAddress.set_text(std::string(kAccessPointGateway));
    IpAddressing.set_selected(kStaticItem);
  }
  for (ui::Control* control :
       std::initializer_list<ui::Control*>{&IpNetWorkAddress, &IpAddressMask, &IpGatewayAddress, &IpAddressing}) {
    control->set_enabled(!access_point);
  }
  // An access point is never offered WPA.
  if (access_point && (Encryption.selected() == kWpaItem || Encryption.selected() == kWpa2Item)) {
    Encryption.set_selected(kWpa2Item);
  }
}

void Xb24Page::NetWorkTypeChange() {
  // One beep marks any change; choosing the empty entry gives a second beep and falls back to the
  // infrastructure item, so the list never rests on the empty entry.
  Beep();
  if (NetWorkType.selected() == 0) {
    Beep();
    NetWorkType.set_selected(kInfrastructureItem);
  }
  FreqChannel.set_enabled(NetWorkType.selected() == kCreatorItem);
  ApplyNetworkTypeRules();
}

void Xb24Page::IpAddressingChange() {
  Beep();
  if (IpAddressing.selected() == 0) {
    Beep();
    IpAddressing.set_selected(kDhcpItem);
  }
}

void Xb24Page::IpProtocolChange() {
  Beep();
  if (IpProtocol.selected() == 0) {
    Beep();
    IpProtocol.set_selected(kUdpItem);
  }
}

void Xb24Page::EncryptionChange() {
  Beep();
  if (Encryption.selected() == 0) {
    Beep();
    Encryption.set_selected(kEncryptionOffItem);
  }
  // The rules are applied again so that a WPA choice under the access-point type moves to WPA2.
  ApplyNetworkTypeRules();
}

void Xb24Page::FreqChannelChange() {
  Beep();
  if (FreqChannel.selected() == 0) {
    Beep();
    FreqChannel.set_selected(kFirstChannelItem);
  }
}

bool Xb24Page::AccessPointRefused() const {
  // WriteReplies are stored upper-cased, so comparing against the capital kError is enough.
  return NetWorkType.selected() == kAccessPointItem &&
         driver_.WriteReplies[kWriteAccessPoint].find(kError) != std::string::npos;
}

}  // namespace modules::xb24
