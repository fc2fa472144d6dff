#include "sim/modules/ModuleFactory.h"

#include "sim/modules/Bw16Module.h"
#include "sim/modules/Esp8266Module.h"
#include "sim/modules/FaultModules.h"
#include "sim/modules/NinaWModule.h"
#include "sim/modules/Spwf01Module.h"
#include "sim/modules/Spwf04Module.h"
#include "sim/modules/Xb24Module.h"

namespace sim {

const std::vector<std::string_view>& ModuleNames() {
  static const std::vector<std::string_view> names{
      "echo", "xb24", "esp8266", "spwf01", "spwf04", "nina-w", "bw16", "silent", "garbage"};
  return names;
}

std::unique_ptr<ModuleEmulator> MakeModule(std::string_view name, bool direct) {
  if (name == "echo") return std::make_unique<EchoModule>();
  if (name == "xb24") return std::make_unique<Xb24Module>();
  if (name == "esp8266") return std::make_unique<Esp8266Module>();
  if (name == "spwf01") return std::make_unique<Spwf01Module>(direct);
  if (name == "spwf04") return std::make_unique<Spwf04Module>(direct);
  if (name == "nina-w") return std::make_unique<NinaWModule>();
  if (name == "bw16") return std::make_unique<Bw16Module>();
  if (name == "silent") return std::make_unique<SilentModule>();
  if (name == "garbage") return std::make_unique<GarbageModule>();
  return nullptr;
}

}  // namespace sim
