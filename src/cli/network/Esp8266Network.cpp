// The ESP8266 page holds a joined network and a soft access point side by side. The
// station side has no security control: the module joins with the pass phrase given,
// or with none for an open network. Each side is written only in a mode that uses it.

#include "cli/network/NetworkMap.h"

namespace cli::network {

namespace {

constexpr ValueItem kModes[] = {
    {"station", "Station"}, {"access_point", "Access Point"}, {"station+access_point", "STA+AP"}};
constexpr ValueItem kStationSecurity[] = {{"open", ""}, {"wpa2", ""}};
constexpr ValueItem kApSecurity[] = {{"open", "ОТКЛЮЧЕНО"}, {"wpa2", "WPA2"}};
constexpr ValueItem kAddressing[] = {{"dhcp", "DHCP"}, {"static", "Static"}};

constexpr Row kRows[] = {
    {"mode", "ESP8266_NetWorkType", Translation::Item, kModes},
    {"station.ssid", "ESP8266_STA_SSID", Translation::Text, {}, When::ModeHasStation},
    {"station.security", "", Translation::Implied, kStationSecurity, When::ModeHasStation},
    {"station.passphrase", "ESP8266_STA_SecurityKey", Translation::Text, {}, When::ModeHasStation},
    {"station.addressing", "ESP8266_STA_Addressing", Translation::Item, kAddressing, When::ModeHasStation},
    {"station.ip", "ESP8266_STA_NetWorkAddress", Translation::Text, {}, When::ModeHasStation},
    {"station.mask", "ESP8266_STA_NetWorkMask", Translation::Text, {}, When::ModeHasStation},
    {"station.gateway", "ESP8266_STA_Gateway", Translation::Text, {}, When::ModeHasStation},
    {"access_point.ssid", "ESP8266_AP_SSID", Translation::Text, {}, When::ModeHasAccessPoint},
    {"access_point.security", "ESP8266_AP_Encryption", Translation::Item, kApSecurity, When::ModeHasAccessPoint},
    {"access_point.passphrase", "ESP8266_AP_SecurityKey", Translation::Text, {}, When::ModeHasAccessPoint},
    {"access_point.channel", "ESP8266_AP_FreqChannel", Translation::Channel, {}, When::ModeHasAccessPoint},
};

}  // namespace

const Map kEsp8266Map{"ESP8266", kRows};

}  // namespace cli::network
