/*
 * Describes each control of the ESP8266 page once and builds the controls from those descriptions.
 * Esp8266Controls makes every field with MakeField, and its caption label, where it has one, with
 * MakeCaption from the same description, so a control and its label share one source. The list
 * tables give each drop-down item its caption and the code matched against the module's value. The
 * page puts an empty item first, so item numbers start at 1. The DHCP bit constants pick which
 * side a single DHCP value describes.
 */
#pragma once

// The ESP8266 page's controls, each described once: its name, the caption label beside
// it and the hint. The lists' items carry the module's code behind each caption.

#include <array>
#include <string>
#include <string_view>

#include "ui/Controls.h"

namespace modules::esp8266 {

// All members view literals and are copied into std::string when a control is made.
struct ControlDescription {
  std::string_view name;
  std::string_view label;  // the caption label's name; empty: none
  std::string_view caption;
  std::string_view hint;
  std::string_view label_hint = {};  // empty: the control's hint
};

namespace described {
// The arguments are positional: name, label name, caption, hint and, optionally, a separate label
// hint.
inline constexpr ControlDescription MacAddress{"ESP8266_MacAddress", "ESP8266_MacAddressLabel", "MAC-адрес:", "MAC-адрес устройства"};
inline constexpr ControlDescription NetWorkType{"ESP8266_NetWorkType", "ESP8266_NetWorkTypeLabel", "Тип сети:", "Тип сети Wi-Fi"};
inline constexpr ControlDescription STA_SSID{"ESP8266_STA_SSID", "ESP8266_STA_SSIDLabel", "Имя (SSID):", "Имя (SSID) сети, к которой подключаемся"};
inline constexpr ControlDescription STA_SSID_MAC{"ESP8266_STA_SSID_MAC", "ESP8266_STA_SSID_MAC_Label", "SSID MAC:", "MAC-адрес сети, к которой подключаемся"};
inline constexpr ControlDescription STA_Addressing{"ESP8266_STA_Addressing", "ESP8266_STA_AddressingLabel", "Адресация:", "Тип адресации в сети инфраструктуры"};
inline constexpr ControlDescription STA_NetWorkAddress{"ESP8266_STA_NetWorkAddress", "ESP8266_STA_NetWorkAddressLabel", "IP-адрес:", "IP-адрес в сети инфраструктуры"};
// This is the only description with its own label hint, so its caption label and its field carry
// different hints.
inline constexpr ControlDescription STA_NetWorkMask{"ESP8266_STA_NetWorkMask", "ESP8266_STA_NetWorkMaskLabel", "Маска:", "Маска подсети в сети инфраструктуры", "Маска поджсети в сети инфраструктуры"};
inline constexpr ControlDescription STA_Gateway{"ESP8266_STA_Gateway", "ESP8266_STA_GatewayLabel", "Шлюз:", "IP-адрес шлюза в сети инфраструктуры"};
inline constexpr ControlDescription STA_SecurityKey{"ESP8266_STA_SecurityKey", "ESP8266_STA_SecurityKeyLabel", "Пароль сети инфраструктуры:", "Пароль сети, к которой подключаемся"};
inline constexpr ControlDescription AP_MacAddress{"ESP8266_AP_MacAddress", "ESP8266_AP_MacAddressLabel", "MAC-адрес Soft AP:", "MAC-адрес в режиме точки доступа"};
inline constexpr ControlDescription AP_NetWorkAddress{"ESP8266_AP_NetWorkAddress", "ESP8266_AP_NetWorkAddressLabel", "Soft AP IP-адрес:", "IP-адрес в режиме точки доступа"};
inline constexpr ControlDescription AP_SSID{"ESP8266_AP_SSID", "ESP8266_AP_SSIDLabel", "Имя (SSID) в реж. AP:", "Имя (SSID) сети в режиме точки доступа"};
inline constexpr ControlDescription AP_Addressing{"ESP8266_AP_Addressing", "ESP8266_AP_AddressingLabel", "Адресация в реж. AP:", "Тип адресации в режиме точки доступа"};
inline constexpr ControlDescription AP_Encryption{"ESP8266_AP_Encryption", "ESP8266_AP_EncryptionLabel", "Шифрование AP:", "Шифрование в режиме точки доступа"};
inline constexpr ControlDescription AP_SecurityKey{"ESP8266_AP_SecurityKey", "ESP8266_AP_SecurityKeyLabel", "Пароль сети AP:", "Пароль сети в режиме точки доступа"};
inline constexpr ControlDescription AP_FreqChannel{"ESP8266_AP_FreqChannel", "ESP8266_AP_FreqChannellLabel", "Частотный канал AP:", "Частотный канал в режиме SoftAP"};
// The version entries have no label name or caption. The structure below makes them as plain
// labels with no caption label, and the layout supplies their captions as text.
inline constexpr ControlDescription AT_Version{"ESP8266_AT_Version", "", "", "Версия AT Wi-Fi"};
inline constexpr ControlDescription SDK_Version{"ESP8266_SDK_Version", "", "", "Версия SDK Wi-Fi"};
}  // namespace described

// An item of a drop-down list and the code the module reports and is sent for it.
struct ListItem {
  std::string_view caption;
  // Compared as text with the module's value; the item's place in its list is its array index plus
  // one.
  std::string_view code;
};

// Codes "1" to "3" select items 1 to 3 when the page matches the stored mode.
inline constexpr std::array<ListItem, 3> kNetworkTypes{{
    {"Station", "1"}, {"Access Point", "2"}, {"STA+AP", "3"}}};
// Both addressing lists; which DHCP bit they show is the page's business.
inline constexpr std::array<ListItem, 2> kAddressings{{{"DHCP", ""}, {"Static", ""}}};
// No entry has code "1", so a reported 1 leaves the list on the unknown item; "3" selects item 3,
// WPA2.
inline constexpr std::array<ListItem, 4> kEncryptions{{
    {"ОТКЛЮЧЕНО", "0"}, {"WPA", "2"}, {"WPA2", "3"}, {"WPA+WPA2", "4"}}};
// Channels 1 to 13 become items 1 to 13, so an item number equals its channel.
inline constexpr int kChannelCount = 13;

// Item numbers (item 0 is the empty "unknown" item of every list).
inline constexpr int kUnknownItem = 0;
// Each number follows from the empty item 0: the first array entry is item 1. So kStaApItem is 3
// for the third network type, and kEncryptionOffItem is 1 for code "0".
inline constexpr int kStationItem = 1;
inline constexpr int kAccessPointItem = 2;
inline constexpr int kStaApItem = 3;
inline constexpr int kDhcpItem = 1;
inline constexpr int kStaticItem = 2;
inline constexpr int kEncryptionOffItem = 1;

// The bits of the module's DHCP value: which side has DHCP on.
inline constexpr unsigned kSoftApDhcpBit = 1;
// A DHCP value of 3 has both bits set, so both sides show DHCP; a value of 2 gives the station
// DHCP and the soft AP Static.
inline constexpr unsigned kStationDhcpBit = 2;

// "№n: f МГц", the channel's centre frequency.
std::string ChannelCaption(int channel);

// Makes a control with the description's name and hint and empty text; the caption label is made
// separately.
template <typename Control>
Control MakeField(const ControlDescription& s) {
  return Control(std::string(s.name), std::string(), std::string(s.hint));
}
// The label takes the caption as its text, and the label hint when there is one, otherwise the
// control's hint.
ui::Label MakeCaption(const ControlDescription& s);

// Members are built in declaration order, each control followed by its caption label. Member names
// equal the descriptions' names and label names.
struct Esp8266Controls {
  ui::Edit ESP8266_MacAddress = MakeField<ui::Edit>(described::MacAddress);
  ui::Label ESP8266_MacAddressLabel = MakeCaption(described::MacAddress);
  ui::ComboBox ESP8266_NetWorkType = MakeField<ui::ComboBox>(described::NetWorkType);
  ui::Label ESP8266_NetWorkTypeLabel = MakeCaption(described::NetWorkType);
  ui::Edit ESP8266_STA_SSID = MakeField<ui::Edit>(described::STA_SSID);
  ui::Label ESP8266_STA_SSIDLabel = MakeCaption(described::STA_SSID);
  ui::Edit ESP8266_STA_SSID_MAC = MakeField<ui::Edit>(described::STA_SSID_MAC);
  ui::Label ESP8266_STA_SSID_MAC_Label = MakeCaption(described::STA_SSID_MAC);
  ui::ComboBox ESP8266_STA_Addressing = MakeField<ui::ComboBox>(described::STA_Addressing);
  ui::Label ESP8266_STA_AddressingLabel = MakeCaption(described::STA_Addressing);
  ui::Edit ESP8266_STA_NetWorkAddress = MakeField<ui::Edit>(described::STA_NetWorkAddress);
  ui::Label ESP8266_STA_NetWorkAddressLabel = MakeCaption(described::STA_NetWorkAddress);
  ui::Edit ESP8266_STA_NetWorkMask = MakeField<ui::Edit>(described::STA_NetWorkMask);
  ui::Label ESP8266_STA_NetWorkMaskLabel = MakeCaption(described::STA_NetWorkMask);
  ui::Edit ESP8266_STA_Gateway = MakeField<ui::Edit>(described::STA_Gateway);
  ui::Label ESP8266_STA_GatewayLabel = MakeCaption(described::STA_Gateway);
  ui::Edit ESP8266_STA_SecurityKey = MakeField<ui::Edit>(described::STA_SecurityKey);
  ui::Label ESP8266_STA_SecurityKeyLabel = MakeCaption(described::STA_SecurityKey);
  ui::Edit ESP8266_AP_MacAddress = MakeField<ui::Edit>(described::AP_MacAddress);
  ui::Label ESP8266_AP_MacAddressLabel = MakeCaption(described::AP_MacAddress);
  ui::Edit ESP8266_AP_NetWorkAddress = MakeField<ui::Edit>(described::AP_NetWorkAddress);
  ui::Label ESP8266_AP_NetWorkAddressLabel = MakeCaption(described::AP_NetWorkAddress);
  ui::Edit ESP8266_AP_SSID = MakeField<ui::Edit>(described::AP_SSID);
  ui::Label ESP8266_AP_SSIDLabel = MakeCaption(described::AP_SSID);
  ui::ComboBox ESP8266_AP_Addressing = MakeField<ui::ComboBox>(described::AP_Addressing);
  ui::Label ESP8266_AP_AddressingLabel = MakeCaption(described::AP_Addressing);
  ui::ComboBox ESP8266_AP_Encryption = MakeField<ui::ComboBox>(described::AP_Encryption);
  ui::Label ESP8266_AP_EncryptionLabel = MakeCaption(described::AP_Encryption);
  ui::Edit ESP8266_AP_SecurityKey = MakeField<ui::Edit>(described::AP_SecurityKey);
  ui::Label ESP8266_AP_SecurityKeyLabel = MakeCaption(described::AP_SecurityKey);
  ui::ComboBox ESP8266_AP_FreqChannel = MakeField<ui::ComboBox>(described::AP_FreqChannel);
  ui::Label ESP8266_AP_FreqChannellLabel = MakeCaption(described::AP_FreqChannel);
  // These two are labels made as fields, so their text carries a value; they have no caption label
  // of their own.
  ui::Label ESP8266_AT_Version = MakeField<ui::Label>(described::AT_Version);
  ui::Label ESP8266_SDK_Version = MakeField<ui::Label>(described::SDK_Version);
};

}  // namespace modules::esp8266
