// The NINA-W page keeps the station and the access point configurations apart and
// writes both whatever the network type, which offers one of them at a time.

#include "cli/network/NetworkMap.h"

namespace cli::network {

namespace {

// Only two modes: a combined station and access point value has no item here, so the Item
// translation refuses it.
constexpr ValueItem kModes[] = {{"station", "Station"}, {"access_point", "Access Point"}};
constexpr ValueItem kStationSecurity[] = {{"open", "ОТКЛЮЧЕНО"}, {"wpa2", "WPA/WPA2 PSK"}};
constexpr ValueItem kApEncryption[] = {{"open", "ОТКЛЮЧЕНО"}, {"wpa2", "WPA2 (AES-CCMP)"}};
// The access point's security takes two controls, encryption and authentication, both filled from
// the one access_point.security value.
constexpr ValueItem kApAuthentication[] = {{"open", "Open"}, {"wpa2", "Pre shared key"}};
constexpr ValueItem kAddressing[] = {{"dhcp", "DHCP"}, {"static", "Static"}};

// No row names a When, so each takes When::Always: both sides are written whatever the mode, with
// the network type set first.
constexpr Row kRows[] = {
    {"mode", "NINA_W_NetWorkType", Translation::Item, kModes},
    {"station.ssid", "NINA_W_Station_SSID", Translation::Text},
    {"station.security", "NINA_W_Station_Authentication", Translation::Item, kStationSecurity},
    {"station.passphrase", "NINA_W_STA_SecurityKey", Translation::Text},
    {"station.addressing", "NINA_W_Station_IPv4_mode_Addressing", Translation::Item, kAddressing},
    {"station.ip", "NINA_W_Station_NetWorkAddress", Translation::Text},
    {"station.mask", "NINA_W_Station_NetWorkMask", Translation::Text},
    {"station.gateway", "NINA_W_Station_Gateway", Translation::Text},
    {"access_point.ssid", "NINA_W_AP_SSID", Translation::Text},
    {"access_point.security", "NINA_W_AP_Encryption", Translation::Item, kApEncryption},
    {"access_point.security", "NINA_W_AP_Auth", Translation::Item, kApAuthentication},
    {"access_point.passphrase", "NINA_W_AP_SecurityKey", Translation::Text},
    {"access_point.channel", "NINA_W_AP_FreqChannel", Translation::Channel},
};

}  // namespace

const Map kNinaWMap{"NINA-W", kRows};

}  // namespace cli::network
