// The BW16 page writes a station and an access point, each only in a network type that
// uses it. It has no security control on either side: the pass phrase makes a WPA2
// network, and an empty one is replaced by the page's fallback, so an open network
// cannot be given.

#include "cli/network/NetworkMap.h"

namespace cli::network {

namespace {

constexpr ValueItem kModes[] = {
    {"station", "Station"}, {"access_point", "Access Point"}, {"station+access_point", "STA+AP"}};
constexpr ValueItem kSecurity[] = {{"wpa2", ""}};
constexpr ValueItem kAddressing[] = {{"dhcp", "DHCP"}, {"static", "Static"}};

constexpr Row kRows[] = {
    {"mode", "Ai_Thinker_BW16_NetWorkType", Translation::Item, kModes},
    {"station.ssid", "Ai_Thinker_BW16_STA_SSID", Translation::Text, {}, When::ModeHasStation},
    {"station.security", "", Translation::Implied, kSecurity, When::ModeHasStation},
    {"station.passphrase", "Ai_Thinker_BW16_STA_SecurityKey", Translation::Text, {}, When::ModeHasStation},
    {"station.addressing", "Ai_Thinker_BW16_STA_Addressing", Translation::Item, kAddressing, When::ModeHasStation},
    {"station.ip", "Ai_Thinker_BW16_STA_NetWorkAddress", Translation::Text, {}, When::ModeHasStation},
    {"station.mask", "Ai_Thinker_BW16_STA_NetWorkMask", Translation::Text, {}, When::ModeHasStation},
    {"station.gateway", "Ai_Thinker_BW16_STA_Gateway", Translation::Text, {}, When::ModeHasStation},
    {"access_point.ssid", "Ai_Thinker_BW16_AP_SSID", Translation::Text, {}, When::ModeHasAccessPoint},
    {"access_point.security", "", Translation::Implied, kSecurity, When::ModeHasAccessPoint},
    {"access_point.passphrase", "Ai_Thinker_BW16_AP_SecurityKey", Translation::Text, {}, When::ModeHasAccessPoint},
    {"access_point.channel", "Ai_Thinker_BW16_AP_FreqChannel", Translation::Channel, {}, When::ModeHasAccessPoint},
};

}  // namespace

const Map kBw16Map{"BW16 Ai-Thinker", kRows};

}  // namespace cli::network
