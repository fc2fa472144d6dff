#pragma once

// Module emulators by the names people and tests choose them with.

#include <chrono>
#include <memory>
#include <string_view>
#include <vector>

#include "sim/ModuleEmulator.h"

namespace sim {

// "echo", "xb24", "esp8266", "spwf01", "spwf04", "nina-w", "bw16", "silent", "garbage".
const std::vector<std::string_view>& ModuleNames();

// How a module behaves where real modules differ from the usual (each for one family;
// ignored by the others).
struct ModuleOptions {
  // ESP8266: still running an earlier command for this long after start ("busy p...").
  std::chrono::milliseconds esp8266_busy{0};
  // ESP8266: how long a join takes before its "OK" or "FAIL".
  std::chrono::milliseconds esp8266_join{300};
  // NINA-W: starts in command mode (factory-fresh, or after a factory reset), where "+++"
  // is plain input and gets no answer.
  bool ninaw_command_mode = false;
  // SPWF: the SSID answer with a blank after its colon.
  bool spwf_blank_after_colon = false;
};

// Null for an unknown name. `direct`: the module sits on the line itself, so what it
// prints at power-on reaches the program.
std::unique_ptr<ModuleEmulator> MakeModule(std::string_view name, bool direct,
                                           const ModuleOptions& options = {});

}  // namespace sim
