#pragma once

// The SPWF page's controls, each described once: name, kind, caption label and hint; the
// five lists with their items and the module's code behind each item. The page builds its
// model controls and its layout from these tables.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace modules::spwf {

enum class ControlKind { kEdit, kList, kValue };

enum SpwfControl : std::size_t {
  SPWF_MacAddress,
  SPWF_SSID,
  SPWF_Model,
  SPWF_Serial,
  SPWF_NetWorkType,
  SPWF_AP_FreqChannel,
  SPWF_Addressing,
  SPWF_Privacy_Mode,
  SPWF_Auth_type,
  SPWF_Password,
  SPWF_NetWorkAddress_Static,
  SPWF_NetWorkMask_Static,
  SPWF_Gateway_Static,
  SPWF_NetWorkAddress_Current,
  SPWF_NetWorkMask_Current,
  SPWF_Gateway_Current,
  kControlCount,
};

struct ControlSpec {
  std::string_view name;
  ControlKind kind;
  std::string_view label;    // empty: no caption label
  std::string_view caption;  // the label's caption
  std::string_view hint;
  int column;  // where the layout puts it
};

inline constexpr std::array<ControlSpec, kControlCount> kControls{{
    {"SPWF_MacAddress", ControlKind::kEdit, "SPWF_MacAddressLabel", "MAC-адрес:",
     "MAC-адрес устройства", 0},
    {"SPWF_SSID", ControlKind::kEdit, "SPWF_SSIDLabel", "Имя (SSID):",
     "Имя (SSID) сети, к которой подключаемся", 0},
    {"SPWF_Model", ControlKind::kValue, "", "", "Модель Wi-Fi", 0},
    {"SPWF_Serial", ControlKind::kValue, "", "", "Серийный номер", 0},
    {"SPWF_NetWorkType", ControlKind::kList, "SPWF_NetWorkTypeLabel", "Тип сети:",
     "Тип сети Wi-Fi", 0},
    {"SPWF_AP_FreqChannel", ControlKind::kList, "SPWF_AP_FreqChannelLabel",
     "Частотный канал AP:", "Частотный канал в режиме точки доступа", 0},
    {"SPWF_Addressing", ControlKind::kList, "SPWF_AddressingLabel", "Адресация:",
     "Тип адресации в сети", 0},
    {"SPWF_Privacy_Mode", ControlKind::kList, "SPWF_Privacy_ModeLabel", "Шифрование:",
     "Тип шифрования в сети", 0},
    {"SPWF_Auth_type", ControlKind::kList, "SPWF_Auth_typeLabel", "Аутент.:",
     "Тип аутентификации в сети", 0},
    {"SPWF_Password", ControlKind::kEdit, "SPWF_PasswordLabel", "Пароль:",
     "Пароль на вход в сеть", 0},
    {"SPWF_NetWorkAddress_Static", ControlKind::kEdit, "SPWF_NetWorkAddress_StaticLabel",
     "IP-адрес статический:", "IP-адрес для статической адресации", 1},
    {"SPWF_NetWorkMask_Static", ControlKind::kEdit, "SPWF_NetWorkMask_StaticLabel",
     "Маска статическая:", "Маска подсети для статической адресации", 1},
    {"SPWF_Gateway_Static", ControlKind::kEdit, "SPWF_Gateway_StaticLabel",
     "Шлюз статический:", "IP-адрес шлюза для статической адресации", 1},
    {"SPWF_NetWorkAddress_Current", ControlKind::kValue, "SPWF_NetWorkAddress_CurrentLabel",
     "IP-адрес текущий:", "IP-адрес текущий", 1},
    {"SPWF_NetWorkMask_Current", ControlKind::kValue, "SPWF_NetWorkMask_CurrentLabel",
     "Маска текущая:", "Маска подсети текущая", 1},
    {"SPWF_Gateway_Current", ControlKind::kValue, "SPWF_Gateway_CurrentLabel",
     "Шлюз текущий:", "IP-адрес шлюза текущий", 1},
}};

// A list item: its caption and the module's value for it.
struct ListItem {
  std::string_view caption;
  std::string_view code;
};

inline constexpr ListItem kNetWorkTypeItems[] = {
    {"ОТКЛЮЧЕНО", "0"}, {"Station", "1"}, {"IBSS", "2"}, {"Access Point", "3"}};
inline constexpr ListItem kAddressingItems[] = {{"Static", "0"}, {"DHCP", "1"}};
inline constexpr ListItem kPrivacyModeItems[] = {
    {"ОТКЛЮЧЕНО", "0"}, {"WEP", "1"}, {"WPA / WPA2 Personal", "2"}, {"WPA2-Enterprise", "3"}};
inline constexpr ListItem kAuthTypeItems[] = {{"OpenSystem", "0"}, {"SharedKey", "1"}};

// Channels offered: 1 to 13 (14 has a caption but is not offered).
inline constexpr int kChannelsOffered = 13;
// "№n: F МГц", F = 2407 + 5·n.
std::string ChannelCaption(int channel);

}  // namespace modules::spwf
