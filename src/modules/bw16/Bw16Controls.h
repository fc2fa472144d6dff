/*
 * Declares the BW16 page's controls as plain data, together with the fixed lists its combo boxes
 * are filled from. Bw16Controls holds each ui::Label, ui::Edit and ui::ComboBox as a member built
 * from its name, caption and hint, and its constructor sets the colours and masks once. Security
 * pairs a list entry with the module's reported text, and Channel pairs a channel number with its
 * frequency, which ChannelEntry turns into list text. Many edits copy their hint from the caption
 * label declared just before them, so the order of the members matters.
 */
#pragma once

// The BW16 page's controls, each described once: name, caption and hint here, its place
// in Bw16Page::Layout(), its lists below.

#include <array>
#include <string>
#include <string_view>

#include "ui/Colour.h"
#include "ui/Controls.h"

namespace modules::bw16 {

// Network types from list index 1; the index is the Wi-Fi mode + 1.
inline constexpr std::array<std::string_view, 4> kNetworkTypes{"Turned off", "Station",
                                                               "Access Point", "STA+AP"};
// Addressing from index 1: "Static" is "0" on the wire, "DHCP" is "1".
inline constexpr std::array<std::string_view, 2> kAddressings{"Static", "DHCP"};

// Security as the list shows it, and as the module reports it.
struct Security {
  // The list's text. Only the first and last pairs differ from the reported text ("Open",
  // "UnknownType"), so a reported string cannot in general stand in for the entry.
  std::string_view entry;
  std::string_view reported;
};
// Fifteen pairs. More initialisers than the array size fail to compile, and fewer would leave
// empty views at the end.
inline constexpr std::array<Security, 15> kSecurities{{
    {"ОТКЛЮЧЕНО", "Open"},
    {"WEP", "WEP"},
    {"WPA TKIP", "WPA TKIP"},
    {"WPA AES", "WPA AES"},
    {"WPA Mixed", "WPA Mixed"},
    {"WPA2 AES", "WPA2 AES"},
    {"WPA2 TKIP", "WPA2 TKIP"},
    {"WPA2 Mixed", "WPA2 Mixed"},
    {"WPA/WPA2 TKIP", "WPA/WPA2 TKIP"},
    {"WPA/WPA2 AES", "WPA/WPA2 AES"},
    {"WPA/WPA2 Mixed", "WPA/WPA2 Mixed"},
    {"WPA2 Enterprise", "WPA2 Enterprise"},
    {"WPA/WPA2 Enterprise", "WPA/WPA2 Enterprise"},
    {"WPA3-ASE AES", "WPA3-ASE AES"},
    {"Unknown", "UnknownType"},
}};

// Access-point channels from index 1, shown as "№<number>: <MHz> МГц".
struct Channel {
  // The channel number shown after "№".
  int number;
  // The frequency shown before "МГц".
  int mhz;
};
// Channels 1 to 13 at 2412 to 2472 MHz, then 17 channels from 5180 to 5825 MHz. The numbers are
// not consecutive, so a list index maps to a channel only through this table.
inline constexpr std::array<Channel, 30> kChannels{{
    {1, 2412},   {2, 2417},   {3, 2422},   {4, 2427},   {5, 2432},   {6, 2437},
    {7, 2442},   {8, 2447},   {9, 2452},   {10, 2457},  {11, 2462},  {12, 2467},
    {13, 2472},  {36, 5180},  {40, 5201},  {44, 5220},  {48, 5240},  {52, 5260},
    {56, 5280},  {60, 5300},  {64, 5320},  {132, 5660}, {136, 5680}, {140, 5700},
    {144, 5720}, {149, 5745}, {153, 5765}, {157, 5785}, {161, 5805}, {165, 5825},
}};
// Example: {36, 5180} gives "№36: 5180 МГц".
inline std::string ChannelEntry(const Channel& channel) {
  return "№" + std::to_string(channel.number) + ": " + std::to_string(channel.mhz) + " МГц";
}

// Captions on yellow, shown values on white; pass phrases shown as "*".
struct Bw16Controls {
  // The body runs after every member below has been constructed, so each pointer it walks refers
  // to a live control.
  Bw16Controls() {
    // Together with the list below, this covers each of the twenty ui::Label members exactly once.
    // A label added to the struct gets no colour until it is put into one of the two lists.
    for (ui::Label* caption :
         {&Ai_Thinker_BW16_MacAddressLabel, &Ai_Thinker_BW16_NetWorkTypeLabel,
          &Ai_Thinker_BW16_STA_SSIDLabel, &Ai_Thinker_BW16_STA_SecurityKeyLabel,
          &Ai_Thinker_BW16_STA_FreqChannelLabel, &Ai_Thinker_BW16_STA_AddressingLabel,
          &Ai_Thinker_BW16_STA_NetWorkAddressLabel, &Ai_Thinker_BW16_STA_NetWorkMaskLabel,
          &Ai_Thinker_BW16_STA_GatewayLabel, &Ai_Thinker_BW16_AP_SSIDLabel,
          &LabelAi_Thinker_BW16_AP_SecurityKey, &LabelAi_Thinker_BW16_AP_FreqChannel,
          &Ai_Thinker_BW16_AP_AddressingLabel, &Ai_Thinker_BW16_AP_NetWorkAddressLabel,
          &Ai_Thinker_BW16_AP_EncryptionLabel}) {
      caption->set_colour(ui::colour::Yellow);
    }
    for (ui::Label* value :
         {&Ai_Thinker_BW16_AT_Version, &Ai_Thinker_BW16_SDK_Version, &Ai_Thinker_BW16_FIRM_Version,
          &Ai_Thinker_BW16_STA_FreqChannel, &Ai_Thinker_BW16_AP_Encryption_Indicator}) {
      // Edits and combo boxes are in neither list and keep their default colour.
      value->set_colour(ui::colour::White);
    }
    // Only the two security key edits, station and AP, are masked; the SSID, MAC and address edits
    // are not.
    Ai_Thinker_BW16_STA_SecurityKey.set_password_char(U'*');
    Ai_Thinker_BW16_AP_SecurityKey.set_password_char(U'*');
  }

  // The three version labels have empty captions, so only their hints say which version each one
  // shows.
  ui::Label Ai_Thinker_BW16_AT_Version{"Ai_Thinker_BW16_AT_Version", "", "Версия AT модуля Wi-Fi"};
  ui::Label Ai_Thinker_BW16_SDK_Version{"Ai_Thinker_BW16_SDK_Version", "",
                                        "Версия SDK модуля Wi-Fi"};
  ui::Label Ai_Thinker_BW16_FIRM_Version{"Ai_Thinker_BW16_FIRM_Version", "",
                                         "Версия FirmWare модуля Wi-Fi"};
  ui::Label Ai_Thinker_BW16_MacAddressLabel{"Ai_Thinker_BW16_MacAddressLabel",
                                            "MAC-адрес:", "MAC-адрес устройства"};
  ui::Edit Ai_Thinker_BW16_MacAddress{"Ai_Thinker_BW16_MacAddress", "", "MAC-адрес устройства"};
  ui::Label Ai_Thinker_BW16_NetWorkTypeLabel{"Ai_Thinker_BW16_NetWorkTypeLabel",
                                             "Тип сети:", "Тип сети Wi-Fi"};
  ui::ComboBox Ai_Thinker_BW16_NetWorkType{"Ai_Thinker_BW16_NetWorkType", "", "Тип сети Wi-Fi"};

  ui::Label Ai_Thinker_BW16_STA_SSIDLabel{
      "Ai_Thinker_BW16_STA_SSIDLabel", "Сеть (SSID):", "Имя (SSID) сети, к которорой подключаемся"};
  // Reads the hint of the label declared just above. Members are initialised in declaration order,
  // so a label declared after this edit would not yet be constructed here.
  ui::Edit Ai_Thinker_BW16_STA_SSID{"Ai_Thinker_BW16_STA_SSID", "",
                                    Ai_Thinker_BW16_STA_SSIDLabel.hint()};
  ui::Label Ai_Thinker_BW16_STA_SecurityKeyLabel{
      "Ai_Thinker_BW16_STA_SecurityKeyLabel",
      "Пароль сети инфраструктуры:", "Пароль сети, к которой подключаемся"};
  ui::Edit Ai_Thinker_BW16_STA_SecurityKey{"Ai_Thinker_BW16_STA_SecurityKey", "",
                                           Ai_Thinker_BW16_STA_SecurityKeyLabel.hint()};
  ui::Label Ai_Thinker_BW16_STA_FreqChannelLabel{"Ai_Thinker_BW16_STA_FreqChannelLabel", "Канал:",
                                                 "Частотный канал сети, к которорой подключаемся"};
  // The station's channel is a Label, so it is only shown, whereas the access-point channel below
  // is a ComboBox.
  ui::Label Ai_Thinker_BW16_STA_FreqChannel{"Ai_Thinker_BW16_STA_FreqChannel", "",
                                            Ai_Thinker_BW16_STA_FreqChannelLabel.hint()};
  ui::Label Ai_Thinker_BW16_STA_AddressingLabel{
      "Ai_Thinker_BW16_STA_AddressingLabel", "Адресация:", "Тип адресации в сети инфоаструктуры"};
  ui::ComboBox Ai_Thinker_BW16_STA_Addressing{"Ai_Thinker_BW16_STA_Addressing", "",
                                              Ai_Thinker_BW16_STA_AddressingLabel.hint()};
  ui::Label Ai_Thinker_BW16_STA_NetWorkAddressLabel{"Ai_Thinker_BW16_STA_NetWorkAddressLabel",
                                                    "IP-адрес:", "IP-адрес в сети инфраструктуры"};
  ui::Edit Ai_Thinker_BW16_STA_NetWorkAddress{"Ai_Thinker_BW16_STA_NetWorkAddress", "",
                                              Ai_Thinker_BW16_STA_NetWorkAddressLabel.hint()};
  ui::Label Ai_Thinker_BW16_STA_NetWorkMaskLabel{"Ai_Thinker_BW16_STA_NetWorkMaskLabel",
                                                 "Маска:", "Маска подсети в сети инфраструктуры"};
  ui::Edit Ai_Thinker_BW16_STA_NetWorkMask{"Ai_Thinker_BW16_STA_NetWorkMask", "",
                                           Ai_Thinker_BW16_STA_NetWorkMaskLabel.hint()};
  ui::Label Ai_Thinker_BW16_STA_GatewayLabel{"Ai_Thinker_BW16_STA_GatewayLabel",
                                             "Шлюз:", "IP-адрес шлюза в сети инфраструктуры"};
  ui::Edit Ai_Thinker_BW16_STA_Gateway{"Ai_Thinker_BW16_STA_Gateway", "",
                                       Ai_Thinker_BW16_STA_GatewayLabel.hint()};

  ui::Label Ai_Thinker_BW16_AP_SSIDLabel{"Ai_Thinker_BW16_AP_SSIDLabel", "Сеть (SSID) в режиме AP:",
                                         "Имя (SSID) сети в режиме точки доступа"};
  ui::Edit Ai_Thinker_BW16_AP_SSID{"Ai_Thinker_BW16_AP_SSID", "",
                                   Ai_Thinker_BW16_AP_SSIDLabel.hint()};
  // This label and the next one put "Label" before the prefix, unlike the others, and the edits
  // after them refer to them by these names.
  ui::Label LabelAi_Thinker_BW16_AP_SecurityKey{
      "LabelAi_Thinker_BW16_AP_SecurityKey",
      "Пароль сети AP:", "Пароль сети в режиме точки доступа"};
  ui::Edit Ai_Thinker_BW16_AP_SecurityKey{"Ai_Thinker_BW16_AP_SecurityKey", "",
                                          LabelAi_Thinker_BW16_AP_SecurityKey.hint()};
  ui::Label LabelAi_Thinker_BW16_AP_FreqChannel{
      "LabelAi_Thinker_BW16_AP_FreqChannel",
      "Частотный канал AP:", "Частотный канал в режиме точки доступа"};
  ui::ComboBox Ai_Thinker_BW16_AP_FreqChannel{"Ai_Thinker_BW16_AP_FreqChannel", "",
                                              LabelAi_Thinker_BW16_AP_FreqChannel.hint()};
  ui::Label Ai_Thinker_BW16_AP_AddressingLabel{
      "Ai_Thinker_BW16_AP_AddressingLabel",
      "Адресация в режиме AP:", "Тип адресации в режиме точки доступа"};
  ui::ComboBox Ai_Thinker_BW16_AP_Addressing{"Ai_Thinker_BW16_AP_Addressing", "",
                                             Ai_Thinker_BW16_AP_AddressingLabel.hint()};
  ui::Label Ai_Thinker_BW16_AP_NetWorkAddressLabel{
      "Ai_Thinker_BW16_AP_NetWorkAddressLabel",
      "Soft AP IP-адрес:", "IP-адрес в режиме точки доступа"};
  ui::Edit Ai_Thinker_BW16_AP_NetWorkAddress{"Ai_Thinker_BW16_AP_NetWorkAddress", "",
                                             Ai_Thinker_BW16_AP_NetWorkAddressLabel.hint()};
  ui::Label Ai_Thinker_BW16_AP_EncryptionLabel{
      "Ai_Thinker_BW16_AP_EncryptionLabel",
      "Шифрование в режиме AP:", "Шифрование в режиме точки доступа"};
  ui::ComboBox Ai_Thinker_BW16_AP_Encryption{"Ai_Thinker_BW16_AP_Encryption", "",
                                             Ai_Thinker_BW16_AP_EncryptionLabel.hint()};
  // Its hint is a literal of its own that matches the encryption label's, rather than being read
  // from that label, and it is coloured white as a value.
  ui::Label Ai_Thinker_BW16_AP_Encryption_Indicator{"Ai_Thinker_BW16_AP_Encryption_Indicator", "",
                                                    "Шифрование в режиме точки доступа"};
};

}  // namespace modules::bw16
