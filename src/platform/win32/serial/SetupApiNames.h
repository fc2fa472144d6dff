#pragma once

// What the Windows port lists take from SetupAPI and the registry, as pure text rules so
// that they can be tried without the devices: COM names, friendly names such as
// "Silicon Labs CP210x USB to UART Bridge (COM5)", and which enumerators are USB.

#include <optional>
#include <string>
#include <string_view>

namespace serial::win32 {

// n of "COMn" (any case, n from 1 to 256, nothing after the digits); none otherwise.
std::optional<int> ComNumberOf(std::string_view port_name);

struct FriendlyName {
  std::string description;  // "Silicon Labs CP210x USB to UART Bridge"
  int com_number = 0;       // 5
};

// Splits a friendly name at its last " (COMn)"; none when it does not end so.
std::optional<FriendlyName> ParseFriendlyName(std::string_view friendly_name);

// The friendly name the port lists show for a device: its own when it names the port,
// otherwise "<description> (<port name>)"; none without a COM port name.
std::optional<std::string> ListedFriendlyName(std::string_view friendly_name,
                                              std::string_view description,
                                              std::string_view port_name);

// Whether a device enumerated by this bus driver ("USB", "FTDIBUS", "USBSER") is a USB
// bridge.
bool IsUsbEnumerator(std::string_view enumerator);

// The path CreateFile opens for COMn: "\\.\COMn" (COM10 and above need the prefix).
std::string DevicePathFor(int com_number);

}  // namespace serial::win32
