#pragma once

// The BW16 (Ai-Thinker, Realtek ameba) AT dialogue: every line goes out after a fixed
// pause, never waiting for the previous reply; the replies are read once, at the end.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "modules/bw16/Bw16Store.h"
#include "wifi/ModuleDriver.h"

namespace modules::bw16 {

class Bw16Driver : public wifi::ModuleDriver {
 public:
  Bw16Driver() = default;

#include "modules/DriverHooks.inc"

  // Shared with the page: it shows the read values and fills the write table before a
  // write; the engine's sequencing keeps the two threads apart.
  ReadValueStore values;
  WriteTable writes;

 private:
  // Takes the snapshot and upper-cases the reply buffer; nothing when nothing came.
  template <typename Judge>
  static bool JudgeReplies(wifi::WiFiThreadType& worker, Judge judge);
};

}  // namespace modules::bw16
