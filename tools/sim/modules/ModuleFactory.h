#pragma once

// Module emulators by the names people and tests choose them with.

#include <memory>
#include <string_view>
#include <vector>

#include "sim/ModuleEmulator.h"

namespace sim {

// "echo", "xb24", "esp8266", "spwf01", "spwf04", "nina-w", "bw16", "silent", "garbage".
const std::vector<std::string_view>& ModuleNames();

// Null for an unknown name. `direct`: the module sits on the line itself, so what it
// prints at power-on reaches the program.
std::unique_ptr<ModuleEmulator> MakeModule(std::string_view name, bool direct);

}  // namespace sim
