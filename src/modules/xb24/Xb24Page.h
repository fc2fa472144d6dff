#pragma once

// The "XB24" page: the module's network parameters as the operator sees and edits them.
// It shows what the driver's read left in its read-value store, turns the operator's
// edits into the driver's write-value store, and keeps the network type, addressing,
// encryption and channel fields consistent. UI thread only.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "modules/xb24/Xb24Driver.h"
#include "ui/Controls.h"
#include "wifi/ModuleDriver.h"

namespace app {
class MainForm;
}

namespace modules::xb24 {

// A control of the page as described once: its name, its label's caption and its hint.
struct FieldText {
  std::string_view name;
  std::string_view caption;
  std::string_view hint;
};

// The page's controls in layout order.
enum Field : std::size_t {
  kMacAddress,
  kNetWorkType,
  kIpAddressing,
  kIpProtocol,
  kSSID,
  kEncryption,
  kSecurityKey,
  kFreqChannel,
  kIpNetWorkAddress,
  kIpAddressMask,
  kIpGatewayAddress,
  kIpDestinationAddress,
  kDestinationPort,
  kSerialServicePort,
  kNodeIdentifier,
  kDeviceIdentifier,
  kWiFiFirmware,
  kWiFiHardware,
  kClientSocketTimeout,
  kServerSocketTimeout,
  kFieldCount,
};

inline constexpr std::array<FieldText, kFieldCount> kFields{{
    {"MacAddress", "MAC-адрес:", "MAC-адрес: устройства"},
    {"NetWorkType", "Тип сети:", "Тип сети, к которой подключаемся"},
    {"IpAddressing", "Адресация:", "Тип адресации в сети"},
    {"IpProtocol", "Протокол:", "Тип протокола сети"},
    {"SSID", "Имя сети (SSID):", "Имя (SSID) сети, к которой подключаемся"},
    {"Encryption", "Шифрование:", "Тип шифрования в сети"},
    {"SecurityKey", "Пароль:", "Пароль сети, к которой подключаемся"},
    {"FreqChannel", "Частотный канал:", "Частотный канал Wi-Fi"},
    {"IpNetWorkAddress", "IP-адрес:", "IP-адрес устройства"},
    {"IpAddressMask", "Маска подсети:", "Маска подсети"},
    {"IpGatewayAddress", "IP-адрес шлюза:", "IP-адрес шлюза"},
    {"IpDestinationAddress", "IP-адрес назначения:", "IP-адрес узла, к которому подключаемся"},
    {"DestinationPort", "IP-порт узла назначения:",
     "IP-порт узла, к которому подключаемся (десятичное)"},
    {"SerialServicePort", "Свой IP-порт:", "IP-порт устройства (десятичное)"},
    {"NodeIdentifier", "Название устройства:", "Так нас видно в сети"},
    {"DeviceIdentifier", "Тип устройства:", "Так нас видно в сети (десятичное)"},
    {"WiFiFirmware", "Wi-Fi firmware:", "FirmWare (программная) версия Wi-Fi"},
    {"WiFiHardware", "Wi-Fi hardware:", "Hardware (аппаратная) версия Wi-Fi"},
    {"ClientSocketTimeout", "ClientSocketTimeout:", "Таймаут TCP-клиента (* 0,1 сек)"},
    {"ServerSocketTimeout", "ServerSocketTimeout:", "Таймаут TCP-сервера (* 0,1 сек)"},
}};

// List items of the page (item 0 is the empty entry).
inline constexpr int kCreatorItem = 2;
inline constexpr int kInfrastructureItem = 3;
inline constexpr int kAccessPointItem = 4;
inline constexpr int kDhcpItem = 1;
inline constexpr int kStaticItem = 2;
inline constexpr int kUdpItem = 1;
inline constexpr int kEncryptionOffItem = 1;
inline constexpr int kWpaItem = 2;
inline constexpr int kWpa2Item = 3;
inline constexpr int kFirstChannelItem = 1;

class Xb24Page : public wifi::ModulePage {
 public:
  // Wires the controls' events and answers the window's question whether the last
  // write was refused an access point.
  Xb24Page(app::MainForm& form, Xb24Driver& driver);
  ~Xb24Page() override;
  Xb24Page(const Xb24Page&) = delete;
  Xb24Page& operator=(const Xb24Page&) = delete;

#include "modules/PageHooks.inc"

  // The window's handlers of the page's lists; each begins with a beep.
  void NetWorkTypeChange();
  void IpAddressingChange();
  void IpProtocolChange();
  void EncryptionChange();
  void FreqChannelChange();

  // The network type's consequences for the addresses and the encryption.
  void ApplyNetworkTypeRules();

  // A write whose "ATCE" the module refused while the page asked for an access point.
  bool AccessPointRefused() const;

  ui::Edit MacAddress{std::string(kFields[kMacAddress].name), "", std::string(kFields[kMacAddress].hint)};
  ui::ComboBox NetWorkType{std::string(kFields[kNetWorkType].name), "",
                           std::string(kFields[kNetWorkType].hint)};
  ui::ComboBox IpAddressing{std::string(kFields[kIpAddressing].name), "",
                            std::string(kFields[kIpAddressing].hint)};
  ui::ComboBox IpProtocol{std::string(kFields[kIpProtocol].name), "",
                          std::string(kFields[kIpProtocol].hint)};
  ui::Edit SSID{std::string(kFields[kSSID].name), "", std::string(kFields[kSSID].hint)};
  ui::ComboBox Encryption{std::string(kFields[kEncryption].name), "",
                          std::string(kFields[kEncryption].hint)};
  ui::Edit SecurityKey{std::string(kFields[kSecurityKey].name), "",
                       std::string(kFields[kSecurityKey].hint)};
  ui::ComboBox FreqChannel{std::string(kFields[kFreqChannel].name), "",
                           std::string(kFields[kFreqChannel].hint)};
  ui::Edit IpNetWorkAddress{std::string(kFields[kIpNetWorkAddress].name), "",
                            std::string(kFields[kIpNetWorkAddress].hint)};
  ui::Edit IpAddressMask{std::string(kFields[kIpAddressMask].name), "",
                         std::string(kFields[kIpAddressMask].hint)};
  ui::Edit IpGatewayAddress{std::string(kFields[kIpGatewayAddress].name), "",
                            std::string(kFields[kIpGatewayAddress].hint)};
  ui::Edit IpDestinationAddress{std::string(kFields[kIpDestinationAddress].name), "",
                                std::string(kFields[kIpDestinationAddress].hint)};
  ui::Edit DestinationPort{std::string(kFields[kDestinationPort].name), "",
                           std::string(kFields[kDestinationPort].hint)};
  ui::Edit SerialServicePort{std::string(kFields[kSerialServicePort].name), "",
                             std::string(kFields[kSerialServicePort].hint)};
  ui::Edit NodeIdentifier{std::string(kFields[kNodeIdentifier].name), "",
                          std::string(kFields[kNodeIdentifier].hint)};
  ui::Edit DeviceIdentifier{std::string(kFields[kDeviceIdentifier].name), "",
                            std::string(kFields[kDeviceIdentifier].hint)};
  ui::Label WiFiFirmware{std::string(kFields[kWiFiFirmware].name), "",
                         std::string(kFields[kWiFiFirmware].hint)};
  ui::Label WiFiHardware{std::string(kFields[kWiFiHardware].name), "",
                         std::string(kFields[kWiFiHardware].hint)};
  ui::Label ClientSocketTimeout{std::string(kFields[kClientSocketTimeout].name), "",
                                std::string(kFields[kClientSocketTimeout].hint)};
  ui::Label ServerSocketTimeout{std::string(kFields[kServerSocketTimeout].name), "",
                                std::string(kFields[kServerSocketTimeout].hint)};

 private:
  ui::Control& FieldControl(Field field);
  ui::Label& Caption(Field field) { return *captions_[field]; }
  void Beep();
  // The edits whose text becomes a command's argument and may be refused.
  std::array<ui::Edit*, 3> RefusableFields() { return {&SSID, &SecurityKey, &NodeIdentifier}; }

  // CollectPage's parts.
  void CollectAddresses();
  void CollectPorts();
  void CollectTexts();
  void CollectLists();
  // A port field's number, corrected in the field (with a beep) when out of range.
  std::string CollectPort(ui::Edit& field);
  // The text as the module gets it, or nothing (field red, beep) when it cannot go.
  std::string CollectText(ui::Edit& field, std::string_view value);

  app::MainForm& form_;
  Xb24Driver& driver_;
  std::array<std::unique_ptr<ui::Label>, kFieldCount> captions_;
  // The maker's pass phrase was missing when the preset filled the store: the field
  // shown next stays red.
  bool preset_pass_phrase_missing_ = false;
  // What MacAddress shows: the field is read-only, an edit of it is undone.
  std::string shown_mac_;
};

}  // namespace modules::xb24
