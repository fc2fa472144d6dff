#pragma once

// The entries of the NINA-W page's lists after their empty entry 0. Entry n (from 1)
// stands for the code "n", except in the network type list, whose entries stand for the
// pair of active flags (station, access point).

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace modules::ninaw {

inline constexpr std::array<std::string_view, 3> kNetWorkTypeItems{"ОТКЛЮЧЕНО", "Station",
                                                                   "Access Point"};
// The active flags (station, access point) of network type entries 1-3.
struct ActiveFlags {
  std::string_view station;
  std::string_view access_point;
};
inline constexpr std::array<ActiveFlags, 3> kNetWorkTypeFlags{{{"0", "0"}, {"1", "0"}, {"0", "1"}}};

inline constexpr std::array<std::string_view, 2> kTcpLinksItems{"1", "2"};
inline constexpr int kOfferedChannels = 11;
inline constexpr std::array<std::string_view, 4> kApEncryptionItems{
    "ОТКЛЮЧЕНО", "WPA2 (AES-CCMP)", "WPA/WPA2 Mixed mode", "WPA (RC4-TKIP)"};
inline constexpr std::array<std::string_view, 2> kApAuthItems{"Open", "Pre shared key"};
inline constexpr std::array<std::string_view, 2> kIpv4ModeItems{"Static", "DHCP"};
inline constexpr std::array<std::string_view, 2> kStationAuthenticationItems{"ОТКЛЮЧЕНО",
                                                                             "WPA/WPA2 PSK"};

// What a module may hold beyond the entries (kept, see NinaWPage.h).
inline constexpr int kMostTcpLinks = 8;
inline constexpr int kMostChannels = 14;
inline constexpr int kMostStationAuthentications = 5;

// "№6: 2437 МГц": the channel and its centre frequency.
inline std::string ChannelItem(int channel) {
  return "№" + std::to_string(channel) + ": " + std::to_string(2407 + 5 * channel) + " МГц";
}

// The list as a combo box holds it: the empty entry, then the entries.
template <std::size_t N>
std::vector<std::string> ListItems(const std::array<std::string_view, N>& entries) {
  std::vector<std::string> items{""};
  for (const auto entry : entries) items.emplace_back(entry);
  return items;
}

inline std::vector<std::string> ChannelItems() {
  std::vector<std::string> items{""};
  for (int channel = 1; channel <= kOfferedChannels; ++channel) items.push_back(ChannelItem(channel));
  return items;
}

}  // namespace modules::ninaw
