#pragma once

// The XB24 (Digi XBee Wi-Fi) dialogue. Detection has already brought the module into
// command mode with "+++", and its "OK" CR is still the first line of ReplyBuffer. Each
// command goes out as one CR-terminated line once the previous reply has begun to
// arrive; the replies are judged together after the collection time.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "modules/xb24/Xb24Tables.h"
#include "wifi/ModuleDriver.h"

namespace modules::xb24 {

class Xb24Driver : public wifi::ModuleDriver {
 public:
  Xb24Driver() = default;

  // MaskSecrets: "ATPK <pass phrase>" shows as "ATPK *****". A query of "ATPK" is answered
  // "OK" (the pass phrase is write-only on the module), so no received line carries it.
#include "modules/DriverHooks.inc"

  // Stores, Windows-1251 like the wire. Read values are filled by a read (or by the
  // page's preset) and shown by the page; write values are filled by the page and sent.
  std::array<std::string, kReadSlotCount> ReadValues{};
  std::array<std::string, kReadSlotCount> ReadValuesUpper{};
  std::array<std::string, kWriteSlotCount> WriteValues{};
  std::array<std::string, kWriteSlotCount> WriteReplies{};  // upper-cased

 private:
  // Takes ReplyBuffer into ReplySnapshot under ExchangeLock and hands the copy to judge.
  template <typename Judge>
  auto JudgeSnapshot(wifi::WiFiThreadType& worker, Judge judge);
};

}  // namespace modules::xb24
