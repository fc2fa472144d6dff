/*
 * Drives the ESP8266 page's controls. The constructor sets colours and password masking, InitPage
 * fills the drop-down lists, ClearPage empties every value, and ShowPage copies the driver's read
 * store into the controls, passing the module's bytes through cp1251_to_utf8. LockPage and
 * UnlockPage switch the controls named by Editors. List items are chosen by matching the store's
 * texts against the codes and channel numbers in Esp8266Controls.h, with item 0 for any value that
 * matches nothing. ShowPage's item numbers assume the lists as InitPage builds them.
 */
#include "modules/esp8266/Esp8266Page.h"

#include "modules/esp8266/Esp8266Replies.h"
#include "ui/Text.h"

namespace modules::esp8266 {

namespace {

template <std::size_t N>
void FillList(ui::ComboBox& list, const std::array<ListItem, N>& items) {
  // Item 0 is the empty unknown item, so array entry i becomes item i + 1.
  list.clear_items();
  list.add_item("");
  for (const ListItem& item : items) list.add_item(std::string(item.caption));
  list.set_selected(kUnknownItem);
}

// Item 0, or the item whose code equals the value.
template <std::size_t N>
void SelectByCode(ui::ComboBox& list, const std::array<ListItem, N>& items, std::string_view code) {
  // Every entry is checked and the last match wins; with no match the list stays on item 0. For
  // example, code "3" in kEncryptions matches index 2 and selects item 3.
  list.set_selected(kUnknownItem);
  for (std::size_t i = 0; i < N; ++i) {
    if (items[i].code == code) list.set_selected(static_cast<int>(i) + 1);
  }
}

void SelectAddressing(ui::ComboBox& list, const std::string& dhcp, unsigned bit) {
  list.set_selected(kUnknownItem);
  // The list always ends on DHCP or Static, never on the unknown item. With a value reading 2, the
  // station bit 2 gives DHCP and the soft AP bit 1 gives Static.
  list.set_selected((LeadingNumber(dhcp) & bit) != 0 ? kDhcpItem : kStaticItem);
}

// Every text taken from the store passes through here before it reaches a control.
std::string Shown(std::string_view module_bytes) { return ui::text::cp1251_to_utf8(module_bytes); }

// An SSID the module reports when it has none reads as empty.
std::string ShownSsid(const std::string& ssid) {
  // The comparison ignores Latin letter case; an empty SSID or kNoAp shows as an empty field.
  return ssid.empty() || UpperAscii(ssid) == UpperAscii(kNoAp) ? std::string() : Shown(ssid);
}

}  // namespace

Esp8266Page::Esp8266Page(app::MainForm& form, Esp8266Driver& driver)
    : form_(form), driver_(driver) {
  // Only the caption labels turn yellow. The two version labels have no caption label and are set
  // white below.
  for (ui::Label* caption :
       {&ESP8266_MacAddressLabel, &ESP8266_NetWorkTypeLabel, &ESP8266_STA_SSIDLabel,
        &ESP8266_STA_SSID_MAC_Label, &ESP8266_STA_AddressingLabel,
        &ESP8266_STA_NetWorkAddressLabel, &ESP8266_STA_NetWorkMaskLabel, &ESP8266_STA_GatewayLabel,
        &ESP8266_STA_SecurityKeyLabel, &ESP8266_AP_MacAddressLabel,
        &ESP8266_AP_NetWorkAddressLabel, &ESP8266_AP_SSIDLabel, &ESP8266_AP_AddressingLabel,
        &ESP8266_AP_EncryptionLabel, &ESP8266_AP_SecurityKeyLabel,
        &ESP8266_AP_FreqChannellLabel}) {
    caption->set_colour(ui::colour::Yellow);
  }
  ESP8266_AT_Version.set_colour(ui::colour::White);
  ESP8266_SDK_Version.set_colour(ui::colour::White);
  // Both pass phrase edits show asterisks in place of their text.
  ESP8266_STA_SecurityKey.set_password_char(U'*');
  ESP8266_AP_SecurityKey.set_password_char(U'*');
}

std::vector<ui::Control*> Esp8266Page::Editors() {
  // These are the controls LockPage and UnlockPage switch. STA_SSID_MAC and the two version labels
  // are not among them, so their enabled state is left alone.
  return {&ESP8266_MacAddress,        &ESP8266_NetWorkType,       &ESP8266_STA_SSID,
          &ESP8266_STA_Addressing,    &ESP8266_STA_NetWorkAddress, &ESP8266_STA_NetWorkMask,
          &ESP8266_STA_Gateway,       &ESP8266_STA_SecurityKey,   &ESP8266_AP_FreqChannel,
          &ESP8266_AP_SSID,           &ESP8266_AP_Addressing,     &ESP8266_AP_Encryption,
          &ESP8266_AP_SecurityKey,    &ESP8266_AP_MacAddress,     &ESP8266_AP_NetWorkAddress};
}

std::vector<ui::Edit*> Esp8266Page::QuotedEdits() {
  // These are the eight edits whose colour ClearPage resets to the default.
  return {&ESP8266_STA_SSID,    &ESP8266_STA_SecurityKey, &ESP8266_STA_NetWorkAddress,
          &ESP8266_STA_Gateway, &ESP8266_STA_NetWorkMask, &ESP8266_AP_SSID,
          &ESP8266_AP_SecurityKey, &ESP8266_AP_NetWorkAddress};
}

void Esp8266Page::InitPage() {
  FillList(ESP8266_NetWorkType, kNetworkTypes);
  FillList(ESP8266_STA_Addressing, kAddressings);
  FillList(ESP8266_AP_Addressing, kAddressings);
  FillList(ESP8266_AP_Encryption, kEncryptions);
  // The channel list is built here, not by FillList, because its captions are computed. Item n is
  // channel n, which ShowPage relies on.
  ESP8266_AP_FreqChannel.clear_items();
  ESP8266_AP_FreqChannel.add_item("");
  for (int channel = 1; channel <= kChannelCount; ++channel) {
    ESP8266_AP_FreqChannel.add_item(ChannelCaption(channel));
  }
  ESP8266_AP_FreqChannel.set_selected(kUnknownItem);
}

void Esp8266Page::ClearPage() {
  // Every text control and both version labels are emptied; the lists go back to item 0 below.
  for (ui::Control* text :
       std::initializer_list<ui::Control*>{
           &ESP8266_MacAddress, &ESP8266_STA_SSID, &ESP8266_STA_SSID_MAC,
           &ESP8266_STA_NetWorkAddress, &ESP8266_STA_NetWorkMask, &ESP8266_STA_Gateway,
           &ESP8266_STA_SecurityKey, &ESP8266_AP_NetWorkAddress, &ESP8266_AP_MacAddress,
           &ESP8266_AP_SSID, &ESP8266_AP_SecurityKey, &ESP8266_AT_Version,
           &ESP8266_SDK_Version}) {
    text->set_text("");
  }
  for (ui::ComboBox* list : {&ESP8266_NetWorkType, &ESP8266_STA_Addressing,
                             &ESP8266_AP_FreqChannel, &ESP8266_AP_Addressing,
                             &ESP8266_AP_Encryption}) {
    list->set_selected(kUnknownItem);
  }
  for (ui::Edit* edit : QuotedEdits()) edit->set_colour(ui::colour::Default);
}

void Esp8266Page::ShowPage() {
  const ReadStore& store = driver_.read_values();
  ESP8266_AT_Version.set_text(Shown(store.at_version_short));
  ESP8266_SDK_Version.set_text(Shown(store.sdk_version_short));

  // The MAC addresses and the soft AP address are upper-cased before display. The station address,
  // mask and gateway below are shown as read.
  ESP8266_AP_MacAddress.set_text(Shown(UpperAscii(store[Slot::ApMacCur])));
  ESP8266_MacAddress.set_text(Shown(UpperAscii(store[Slot::StaMacCur])));
  ESP8266_AP_NetWorkAddress.set_text(Shown(UpperAscii(store[Slot::ApIpCur])));

  // The SSIDs come from the stored join and soft AP fields, while the addresses come from the
  // current-value slots.
  ESP8266_STA_SSID.set_text(ShownSsid(Field(store.join_def, JoinField::Ssid)));
  ESP8266_AP_SSID.set_text(ShownSsid(Field(store.soft_ap_def, SoftApField::Ssid)));

  ESP8266_STA_NetWorkAddress.set_text(Shown(store[Slot::StaIpCur]));
  ESP8266_STA_NetWorkMask.set_text(Shown(store[Slot::StaNetmaskCur]));
  ESP8266_STA_Gateway.set_text(Shown(store[Slot::StaGatewayCur]));

  // Upper-casing leaves the digit codes unchanged, so "3" still selects WPA2.
  SelectByCode(ESP8266_AP_Encryption, kEncryptions,
               UpperAscii(Field(store.soft_ap_def, SoftApField::Encryption)));
  // A mode of "1" selects Station; any text other than "1" to "3" leaves the unknown item.
  SelectByCode(ESP8266_NetWorkType, kNetworkTypes, store[Slot::ModeDef]);
  // Both lists read the same DHCP value, each through its own bit.
  SelectAddressing(ESP8266_STA_Addressing, store[Slot::DhcpDef], kStationDhcpBit);
  SelectAddressing(ESP8266_AP_Addressing, store[Slot::DhcpDef], kSoftApDhcpBit);

  // Only an exact text match counts: "6" selects item 6 (2437 МГц), while "06" or "14" leaves the
  // unknown item.
  ESP8266_AP_FreqChannel.set_selected(kUnknownItem);
  const std::string& channel = Field(store.soft_ap_def, SoftApField::Channel);
  for (int n = 1; n <= kChannelCount; ++n) {
    if (channel == std::to_string(n)) ESP8266_AP_FreqChannel.set_selected(n);
  }
}

void Esp8266Page::LockPage() {
  for (ui::Control* editor : Editors()) editor->set_enabled(false);
}

// The page has no rules between its controls: everything is enabled.
void Esp8266Page::UnlockPage() {
  for (ui::Control* editor : Editors()) editor->set_enabled(true);
}

ui::PageLayout Esp8266Page::Layout() {
  // Three groups of rows, each pairing a caption label with its control. The version rows have no
  // label control and give their caption as text instead. Row order here is separate from
  // Editors(), which only governs enabling.
  return {{
      {"Модуль",
       {{&ESP8266_NetWorkTypeLabel, &ESP8266_NetWorkType},
        {nullptr, &ESP8266_AT_Version, "Версия AT:"},
        {nullptr, &ESP8266_SDK_Version, "Версия SDK:"}}},
      {"Станция (STA)",
       {{&ESP8266_MacAddressLabel, &ESP8266_MacAddress},
        {&ESP8266_STA_SSIDLabel, &ESP8266_STA_SSID},
        {&ESP8266_STA_SSID_MAC_Label, &ESP8266_STA_SSID_MAC},
        {&ESP8266_STA_SecurityKeyLabel, &ESP8266_STA_SecurityKey},
        {&ESP8266_STA_AddressingLabel, &ESP8266_STA_Addressing},
        {&ESP8266_STA_NetWorkAddressLabel, &ESP8266_STA_NetWorkAddress},
        {&ESP8266_STA_NetWorkMaskLabel, &ESP8266_STA_NetWorkMask},
        {&ESP8266_STA_GatewayLabel, &ESP8266_STA_Gateway}}},
      {"Точка доступа (Soft AP)",
       {{&ESP8266_AP_MacAddressLabel, &ESP8266_AP_MacAddress},
        {&ESP8266_AP_SSIDLabel, &ESP8266_AP_SSID},
        {&ESP8266_AP_SecurityKeyLabel, &ESP8266_AP_SecurityKey},
        {&ESP8266_AP_EncryptionLabel, &ESP8266_AP_Encryption},
        {&ESP8266_AP_FreqChannellLabel, &ESP8266_AP_FreqChannel},
        {&ESP8266_AP_AddressingLabel, &ESP8266_AP_Addressing},
        {&ESP8266_AP_NetWorkAddressLabel, &ESP8266_AP_NetWorkAddress}}},
  }};
}

}  // namespace modules::esp8266
