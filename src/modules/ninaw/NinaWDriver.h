#pragma once

// The NINA-W driver (u-blox NINA-W with u-connectXpress): the read, write and factory
// reset dialogues on the worker, and the judging of their replies.

#include <string>
#include <string_view>

#include "modules/ninaw/NinaWReplies.h"
#include "wifi/ModuleDriver.h"

namespace modules::ninaw {

class NinaWDriver : public wifi::ModuleDriver {
 public:
  // Ticks of reply collection every dialogue starts with. The escape that finds a NINA-W
  // leaves about 98 ticks of the budget once the run adds its 50: the judging must come
  // within them, or the operation ends unjudged and fails. A read takes some 25.
  static constexpr int kCollectTicks = 80;

#include "modules/DriverHooks.inc"

  // The page's side: it shows and presets the read store and fills the write table,
  // never while a dialogue of this family runs.
  ReadStore& Store() { return store_; }
  WriteTable& Writes() { return writes_; }

 private:
  ReadStore store_;
  WriteTable writes_ = InitialWriteTable();
};

}  // namespace modules::ninaw
