// The XB24 page holds one network: the one it joins ("Infrastructure") or the one it
// offers ("Access Point", whose addresses the page fixes itself). Its channel list serves
// only the "Creator" network type, so an access point's channel cannot be given.

#include "cli/network/NetworkMap.h"

namespace cli::network {

namespace {

constexpr ValueItem kModes[] = {{"station", "Infrastructure"}, {"access_point", "Access Point"}};
constexpr ValueItem kSecurity[] = {{"open", "ОТКЛЮЧЕНО"}, {"wpa2", "WPA2"}};
constexpr ValueItem kAddressing[] = {{"dhcp", "DHCP"}, {"static", "Static"}};

constexpr Row kRows[] = {
    {"mode", "NetWorkType", Translation::Item, kModes},
    {"station.addressing", "IpAddressing", Translation::Item, kAddressing, When::ModeHasStation},
    {"station.ip", "IpNetWorkAddress", Translation::Text, {}, When::ModeHasStation},
    {"station.mask", "IpAddressMask", Translation::Text, {}, When::ModeHasStation},
    {"station.gateway", "IpGatewayAddress", Translation::Text, {}, When::ModeHasStation},
    {"station.ssid", "SSID", Translation::Text, {}, When::ModeHasStation},
    {"station.security", "Encryption", Translation::Item, kSecurity, When::ModeHasStation},
    {"station.passphrase", "SecurityKey", Translation::Text, {}, When::ModeHasStation},
    {"access_point.ssid", "SSID", Translation::Text, {}, When::ModeHasAccessPoint},
    {"access_point.security", "Encryption", Translation::Item, kSecurity, When::ModeHasAccessPoint},
    {"access_point.passphrase", "SecurityKey", Translation::Text, {}, When::ModeHasAccessPoint},
};

}  // namespace

const Map kXb24Map{"XB24", kRows};

}  // namespace cli::network
