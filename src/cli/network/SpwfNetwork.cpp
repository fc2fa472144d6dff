// The SPWF page holds one network, joined ("Station") or offered ("Access Point"), with
// one SSID and pass phrase for either. WPA2 is its "WPA / WPA2 Personal" privacy mode
// with open-system authentication.

#include "cli/network/NetworkMap.h"

namespace cli::network {

namespace {

// Only two modes: a combined station and access point value has no item here, so the Item
// translation refuses it.
constexpr ValueItem kModes[] = {{"station", "Station"}, {"access_point", "Access Point"}};
constexpr ValueItem kPrivacy[] = {{"open", "ОТКЛЮЧЕНО"}, {"wpa2", "WPA / WPA2 Personal"}};
// Both values pick OpenSystem, so the authentication stays open-system whether privacy is off or
// WPA2.
constexpr ValueItem kAuthentication[] = {{"open", "OpenSystem"}, {"wpa2", "OpenSystem"}};
constexpr ValueItem kAddressing[] = {{"dhcp", "DHCP"}, {"static", "Static"}};

// Station and access point rows share the SPWF_SSID, SPWF_Privacy_Mode, SPWF_Auth_type and
// SPWF_Password controls, and their When conditions split them by mode, so with either mode each
// shared control is set from one side only. The station's addresses go into the _Static controls.
constexpr Row kRows[] = {
    {"mode", "SPWF_NetWorkType", Translation::Item, kModes},
    {"station.ssid", "SPWF_SSID", Translation::Text, {}, When::ModeHasStation},
    {"station.security", "SPWF_Privacy_Mode", Translation::Item, kPrivacy, When::ModeHasStation},
    {"station.security", "SPWF_Auth_type", Translation::Item, kAuthentication, When::ModeHasStation},
    {"station.passphrase", "SPWF_Password", Translation::Text, {}, When::ModeHasStation},
    {"station.addressing", "SPWF_Addressing", Translation::Item, kAddressing, When::ModeHasStation},
    {"station.ip", "SPWF_NetWorkAddress_Static", Translation::Text, {}, When::ModeHasStation},
    {"station.mask", "SPWF_NetWorkMask_Static", Translation::Text, {}, When::ModeHasStation},
    {"station.gateway", "SPWF_Gateway_Static", Translation::Text, {}, When::ModeHasStation},
    {"access_point.ssid", "SPWF_SSID", Translation::Text, {}, When::ModeHasAccessPoint},
    {"access_point.security", "SPWF_Privacy_Mode", Translation::Item, kPrivacy, When::ModeHasAccessPoint},
    {"access_point.security", "SPWF_Auth_type", Translation::Item, kAuthentication, When::ModeHasAccessPoint},
    {"access_point.passphrase", "SPWF_Password", Translation::Text, {}, When::ModeHasAccessPoint},
    {"access_point.channel", "SPWF_AP_FreqChannel", Translation::Channel, {}, When::ModeHasAccessPoint},
};

}  // namespace

// The family name has to equal the module page's name for MapFor to find this map.
const Map kSpwfMap{"SPWF0X", kRows};

}  // namespace cli::network
