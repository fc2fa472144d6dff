/*
 * Builds a module emulator by name and applies the options that concern it. ModuleNames lists
 * exactly the names MakeModule accepts; any other name gives nullptr.
 */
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

std::unique_ptr<ModuleEmulator> MakeModule(std::string_view name, bool direct,
                                           const ModuleOptions& options) {
  if (name == "echo") return std::make_unique<EchoModule>();
  if (name == "xb24") return std::make_unique<Xb24Module>();
  if (name == "esp8266") {
    Esp8266Module::Durations durations;
    durations.join = options.esp8266_join;
    // Only the join duration comes from the options; the restart keeps its default.
    auto module = std::make_unique<Esp8266Module>(Esp8266Module::FactoryConfig(), durations);
    // BusyFor's time defaults to Clock::now(), so the module is busy from its creation and prints
    // OK when that time ends.
    if (options.esp8266_busy.count() > 0) module->BusyFor(options.esp8266_busy);
    return module;
  }
  if (name == "spwf01" || name == "spwf04") {
    // Both kinds are held as SpwfModule so the blank-after-colon option is set once; `direct` is
    // passed through.
    std::unique_ptr<SpwfModule> module;
    if (name == "spwf01") {
      module = std::make_unique<Spwf01Module>(direct);
    } else {
      module = std::make_unique<Spwf04Module>(direct);
    }
    module->set_blank_after_colon(options.spwf_blank_after_colon);
    return module;
  }
  if (name == "nina-w") {
    auto configuration = NinaWConfiguration::InTerminal();
    if (options.ninaw_command_mode) configuration.start_mode = "0";
    // The module is given the present time when it is made.
    return std::make_unique<NinaWModule>(ModuleEmulator::Clock::now(), configuration);
  }
  if (name == "bw16") return std::make_unique<Bw16Module>();
  if (name == "silent") return std::make_unique<SilentModule>();
  if (name == "garbage") return std::make_unique<GarbageModule>();
  return nullptr;
}

}  // namespace sim
