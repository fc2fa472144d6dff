#pragma once

// The system's serial ports as the settings tab lists them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace serial {

inline constexpr std::size_t kMaxPortListEntries = 100;

// The bridges the program looks for, matched case-insensitively in friendly names.
inline constexpr std::string_view kMakerBridgeDescription = "ZELPO-K USB to UART Bridge Controller";
inline constexpr std::string_view kCp210xBridgeDescription = "Silicon Labs CP210x USB to UART Bridge";

struct RegistryPortEntry {
  std::string port_name;    // "COM3"
  std::string device_name;  // the tty path
  std::int32_t number = 0;
};

struct USBPortEntry {
  std::string port_name;      // "COM5"
  std::string friendly_name;  // as read
  std::uint32_t number = 0;
};

struct PortListsState {
  std::vector<RegistryPortEntry> RegistryPortList;
  std::vector<USBPortEntry> USBPortList;
};

// Keeps the digits of a text and its first sign, for every number taken from a port
// name or list item: "COM12" -> "12", "НЕТ ПОРТОВ" -> "0".
std::string DigitsOnly(std::string_view text);

// The absolute value of the number DigitsOnly leaves (0 when it does not fit).
std::uint32_t PortNumberOf(std::string_view text);

}  // namespace serial
