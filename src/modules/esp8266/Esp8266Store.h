#pragma once

// What the ESP8266 driver keeps between the page and the dialogue: the values a read
// found (module bytes, Windows-1251) and the arguments a write will send.

#include <array>
#include <cstddef>
#include <string>

#include "modules/esp8266/Esp8266Tables.h"

namespace modules::esp8266 {

// Longest value or field taken from the replies, in characters.
inline constexpr std::size_t kValueLimit = 100;

enum class JoinField : std::size_t { Ssid, Bssid, Channel, Signal, Count };
enum class SoftApField : std::size_t {
  Ssid, PassPhrase, Channel, Encryption, MaxConnections, SsidHidden, Count
};

using JoinFields = std::array<std::string, static_cast<std::size_t>(JoinField::Count)>;
using SoftApFields = std::array<std::string, static_cast<std::size_t>(SoftApField::Count)>;

struct ReadStore {
  std::array<std::string, kSlotCount> values;
  std::string at_version_short;
  std::string sdk_version_short;
  JoinFields join_def;
  JoinFields join_cur;
  SoftApFields soft_ap_def;
  SoftApFields soft_ap_cur;

  std::string& operator[](Slot slot) { return values[static_cast<std::size_t>(slot)]; }
  const std::string& operator[](Slot slot) const { return values[static_cast<std::size_t>(slot)]; }
};

inline std::string& Field(JoinFields& fields, JoinField f) {
  return fields[static_cast<std::size_t>(f)];
}
inline const std::string& Field(const JoinFields& fields, JoinField f) {
  return fields[static_cast<std::size_t>(f)];
}
inline std::string& Field(SoftApFields& fields, SoftApField f) {
  return fields[static_cast<std::size_t>(f)];
}
inline const std::string& Field(const SoftApFields& fields, SoftApField f) {
  return fields[static_cast<std::size_t>(f)];
}

struct WriteArgument {
  std::string text;  // Windows-1251, escaped where quoted
  bool enabled = true;
};

struct WriteStore {
  std::array<WriteArgument, kEntryCount> arguments;

  WriteArgument& operator[](Entry e) { return arguments[static_cast<std::size_t>(e)]; }
  const WriteArgument& operator[](Entry e) const { return arguments[static_cast<std::size_t>(e)]; }
};

}  // namespace modules::esp8266
