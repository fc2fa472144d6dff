#pragma once

// Modules that are not there or not sane: nothing connected answers nothing; a module
// at the wrong speed or with a broken line answers every line with noise.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "sim/ModuleEmulator.h"

namespace sim {

class SilentModule : public ModuleEmulator {
 public:
  std::string Receive(std::string_view, Clock::time_point) override { return {}; }
};

// Every CR the module receives is answered with 1 to 16 random bytes (any value, zero
// included); the seed is fixed, so a run repeats exactly.
class GarbageModule : public ModuleEmulator {
 public:
  explicit GarbageModule(std::uint32_t seed = 20240611) : random_(seed) {}

  std::string Receive(std::string_view bytes, Clock::time_point) override {
    std::string answer;
    std::uniform_int_distribution<int> length(1, 16);
    std::uniform_int_distribution<int> value(0, 255);
    for (const char ch : bytes) {
      if (ch != '\r') continue;
      const int n = length(random_);
      for (int i = 0; i < n; ++i) answer += static_cast<char>(value(random_));
    }
    return answer;
  }

 private:
  std::minstd_rand random_;
};

}  // namespace sim
