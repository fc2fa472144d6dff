/*
 * Declares the page's controls and the page that joins them with the driver. NinaWControls holds
 * every label, edit and combo box as a member, each built from its name, caption and hint.
 * NinaWPage inherits them so its methods reach each control by name. It holds references to the
 * main form and the driver, whose store it reads and whose write table it fills, so both must
 * outlive the page.
 */
#pragma once

// The "NINA-W" page: what a read found and what a write will send. The controls are
// described once here (name, caption, hint); the lists' entries and codes live in
// NinaWLists.h. The hooks fill the controls from the driver's read store and the
// driver's write table from the controls.
//
// Values a module may hold that the lists do not offer (both interfaces active, channel
// 12-14, 3-8 TCP links, an EAP kind of station authentication) are kept: the list then
// shows its empty entry, and a write sends the module's own value back unless the
// operator picks an entry.

#include <string>

#include "modules/ninaw/NinaWDriver.h"
#include "ui/Controls.h"
#include "wifi/ModuleDriver.h"

namespace app {
class MainForm;
}

namespace modules::ninaw {

struct NinaWControls {
  ui::Label NINA_W_MacAddressLabel{"NINA_W_MacAddressLabel", "MAC-адрес:", "MAC-адрес устройстка"};
  ui::Edit NINA_W_MacAddress{"NINA_W_MacAddress", "", "MAC-адрес устройстка"};
  // Labels, not edits: filled from the read store and never collected for a write.
  ui::Label NINA_W_MakerID{"NINA_W_MakerID", "", "Производитель Wi-Fi"};
  ui::Label NINA_W_ModelID{"NINA_W_ModelID", "", "Модель Wi-Fi"};
  ui::Label NINA_W_SoftwareID{"NINA_W_SoftwareID", "", "Прошивка Wi-Fi"};
  ui::Label NINA_W_Number_of_allowed_TCP_linksLabel{
      "NINA_W_Number_of_allowed_TCP_linksLabel", "TCP линков:",
      "Число одновременно разрешённых TCP-соединений (1-8)"};
  // Hidden by SetUpControls in favour of the combo box below, yet ShowPage still fills it and
  // SetEditorsEnabled leaves it alone while hidden.
  ui::Edit NINA_W_Number_of_allowed_TCP_links{
      "NINA_W_Number_of_allowed_TCP_links", "",
      "Число одновременно разрешённых TCP-соединений (1-8)"};
  // Offers only 1 or 2; a read of 3-8 is kept in KeptValues and sent back while this list shows
  // its empty entry.
  ui::ComboBox NINA_W_Number_of_allowed_TCP_linksComboBox{
      "NINA_W_Number_of_allowed_TCP_linksComboBox", "",
      "Число одновременно разрешённых TCP-соединений (1 или 2)"};
  ui::Label NINA_W_NetWorkTypeLabel{"NINA_W_NetWorkTypeLabel", "Тип сети:", "Тип сети"};
  ui::ComboBox NINA_W_NetWorkType{"NINA_W_NetWorkType", "", "Тип сети"};
  ui::Label NINA_W_STA_SecurityKeyLabel{"NINA_W_STA_SecurityKeyLabel",
                                        "Пароль сети инфраструктуры:",
                                        "Пароль сети, к которой подключаемся (8-63 символа)"};
  // Shown masked with '*'; CollectPassPhrase refuses anything outside 8-63 characters, and
  // ShowPage may mark it red after a preset without a pass phrase.
  ui::Edit NINA_W_STA_SecurityKey{"NINA_W_STA_SecurityKey", "",
                                  "Пароль сети, к которой подключаемся (8-63 символа)"};
  ui::Label NINA_W_Station_SSIDLabel{"NINA_W_Station_SSIDLabel", "Имя (SSID):",
                                     "Имя (SSID) сети, к которой подключаемся"};
  // An empty field or a single space sends the station fallback SSID instead of being refused.
  ui::Edit NINA_W_Station_SSID{"NINA_W_Station_SSID", "",
                               "Имя (SSID) сети, к которой подключаемся"};
  ui::Label NINA_W_Station_AuthenticationLabel{
      "NINA_W_Station_AuthenticationLabel", "Шифрование:",
      "Тип аутентификации в сети, к которой подключаемся"};
  ui::ComboBox NINA_W_Station_Authentication{
      "NINA_W_Station_Authentication", "", "Тип аутентификации в сети, к которой подключаемся"};
  ui::Label NINA_W_Station_IPv4_mode_AddressingLabel{
      "NINA_W_Station_IPv4_mode_AddressingLabel", "Адресация:",
      "Тип адресации в сети, к которой подключаемся"};
  ui::ComboBox NINA_W_Station_IPv4_mode_Addressing{
      "NINA_W_Station_IPv4_mode_Addressing", "", "Тип адресации в сети, к которой подключаемся"};
  ui::Label NINA_W_Station_NetWorkAddressLabel{"NINA_W_Station_NetWorkAddressLabel", "IP-адрес:",
                                               "IP-адрес в сети, к которой подключаемся"};
  // Collected only when the IPv4 mode is Static, with a length of 7-15 and no comma.
  ui::Edit NINA_W_Station_NetWorkAddress{"NINA_W_Station_NetWorkAddress", "",
                                         "IP-адрес в сети, к которой подключаемся"};
  ui::Label NINA_W_Station_NetWorkMaskLabel{"NINA_W_Station_NetWorkMaskLabel", "Маска:",
                                            "Маска подсети в сети, к которой подключаемся"};
  ui::Edit NINA_W_Station_NetWorkMask{"NINA_W_Station_NetWorkMask", "",
                                      "Маска подсети в сети, к которой подключаемся"};
  ui::Label NINA_W_Station_GatewayLabel{"NINA_W_Station_GatewayLabel", "Шлюз:",
                                        "IP-адрес шлюза в сети, к которой опдключаемся"};
  ui::Edit NINA_W_Station_Gateway{"NINA_W_Station_Gateway", "",
                                  "IP-адрес шлюза в сети, к которой опдключаемся"};
  ui::Label NINA_W_AP_SSIDLabel{"NINA_W_AP_SSIDLabel", "Имя (SSID) в режиме AP:",
                                "Имя сети (SSID) в режиме точки доступа"};
  // Also gives the host name row its value, so refusing it disables both rows.
  ui::Edit NINA_W_AP_SSID{"NINA_W_AP_SSID", "", "Имя сети (SSID) в режиме точки доступа"};
  ui::Label NINA_W_AP_SecurityKeyLabel{"NINA_W_AP_SecurityKeyLabel", "Пароль сети AP:",
                                       "Пароль сети в режиме точки доступа (8-63 символа)"};
  ui::Edit NINA_W_AP_SecurityKey{"NINA_W_AP_SecurityKey", "",
                                 "Пароль сети в режиме точки доступа (8-63 символа)"};
  ui::Label NINA_W_AP_FreqChannelLabel{"NINA_W_AP_FreqChannelLabel", "Частотный канал AP:",
                                       "Частотный канал в режиме точки доступа"};
  ui::ComboBox NINA_W_AP_FreqChannel{"NINA_W_AP_FreqChannel", "",
                                     "Частотный канал в режиме точки доступа"};
  ui::Label LabelNINA_W_AP_Encryption{"LabelNINA_W_AP_Encryption", "Шифрование:",
                                      "Тип шифрования в сети в режиме точки доступа"};
  ui::ComboBox NINA_W_AP_Encryption{"NINA_W_AP_Encryption", "",
                                    "Тип шифрования в сети в режиме точки доступа"};
  ui::Label NINA_W_AP_AuthLabel{"NINA_W_AP_AuthLabel", "Аутентификация:",
                                "Тип аутентификации в сети в режиме точки доступа"};
  ui::ComboBox NINA_W_AP_Auth{"NINA_W_AP_Auth", "",
                              "Тип аутентификации в сети в режиме точки доступа"};
  ui::Label NINA_W_AP_NetWorkAddressLabel{"NINA_W_AP_NetWorkAddressLabel", "Soft AP IP-адрес:",
                                          "IP-адрес в режиме точки доступа"};
  // These read-only labels show what the module reports; only the DHCP server code read behind the
  // addressing label feeds a write.
  ui::Label NINA_W_AP_NetWorkAddress{"NINA_W_AP_NetWorkAddress", "",
                                     "IP-адрес в режиме точки доступа"};
  ui::Label NINA_W_AP_AddressingLabel{"NINA_W_AP_AddressingLabel", "Адресация в режиме AP:",
                                      "Тип адресации в режиме точки доступа"};
  ui::Label NINA_W_AP_Addressing{"NINA_W_AP_Addressing", "",
                                 "Тип адресации в режиме точки доступа"};
  ui::Label NINA_W_TCP_IP_PortLabel{"NINA_W_TCP_IP_PortLabel", "TCP/IP порт:", "Номер порта TCP"};
  ui::Label NINA_W_TCP_IP_Port{"NINA_W_TCP_IP_Port", "", "Номер порта TCP"};
};

class NinaWPage : public wifi::ModulePage, public NinaWControls {
 public:
  // Holds both references for the page's lifetime; the controls get their look here and their list
  // entries in InitPage.
  NinaWPage(app::MainForm& form, NinaWDriver& driver);

#include "modules/PageHooks.inc"

 private:
  // What a read found that the lists cannot show; empty: nothing kept.
  struct KeptValues {
    // A code beyond its list but within what the module allows, such as "12" for the channel; an
    // empty string means nothing is kept.
    std::string tcp_links;
    std::string channel;
    std::string station_authentication;
    // Set when a read found both station and access point active, a pair the network type list
    // cannot show.
    bool both_active = false;
  };

  void SetUpControls();
  void SelectLists(const ReadStore& store);
  void SetEditorsEnabled(bool enabled);
  // Beeps and marks an edit whose field cannot be written.
  void Refuse(ui::Edit& edit);
  // Fills a write row from the edit, or disables the row and refuses the edit when the field
  // cannot be carried.
  void CollectSsid(ui::Edit& edit, std::size_t row, const char* fallback);
  void CollectPassPhrase(ui::Edit& edit, std::size_t row);
  void CollectAddress(ui::Edit& edit, std::size_t row);
  bool BothActiveChosen() const;

  app::MainForm& form_;
  NinaWDriver& driver_;
  KeptValues kept_;
  // Set by PresetPage when no pass phrase was to be had, and cleared by the next ShowPage.
  bool preset_pass_phrase_missing_ = false;
};

}  // namespace modules::ninaw
