#pragma once

#include <cstdint>
#include <string>

namespace wifi {

// Module family codes; 0 also after every detection start.
enum ModuleType : std::int8_t {
  kNoModule = 0,
  kXB24 = 1,
  kESP8266 = 2,
  kSPWF = 3,
  kNINA_W = 4,
  kBW16 = 5,
};
inline constexpr int kFamilyCount = 5;

inline bool IsKnownModule(int code) { return code >= kXB24 && code <= kBW16; }

// What a read, write or reset is; held as CurrentOperation.
enum WiFiOperation : std::uint8_t { kNoOperation = 0, kRead = 1, kWrite = 2, kReset = 3 };

// The name shown in WiFiModuleType and in the exchange log; empty for no module.
std::string ModuleDisplayName(int module_type, bool spwf04);

// The page of WIFI_ModulesTab that belongs to a family ("XB24" for 0 and unknown codes).
std::string ModulePageName(int module_type);

}  // namespace wifi
