#pragma once

// A Wi-Fi module on the far end of the line: bytes in, bytes out, with the time given by
// the caller so that timed behaviour (boot messages, slow commands) can be played.

#include <chrono>
#include <string>
#include <string_view>

namespace sim {

class ModuleEmulator {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~ModuleEmulator() = default;

  // Bytes the program sent; returns what the module answers at once.
  virtual std::string Receive(std::string_view bytes, Clock::time_point now) = 0;
  // What the module sends by itself up to `now`.
  virtual std::string Poll(Clock::time_point /*now*/) { return {}; }
  // When Poll will next have something; max() when nothing is due.
  virtual Clock::time_point NextDue() const { return Clock::time_point::max(); }

  // From now on, a line that begins with `line_prefix` (any letter case) is answered as a
  // success and changes nothing: a module that says OK and stores nothing. Call before the
  // module is in use. False when this module cannot play it.
  virtual bool StoreNothing(std::string_view /*line_prefix*/) { return false; }
};

// Sends back every byte it receives: enough to see the pass-through work.
class EchoModule : public ModuleEmulator {
 public:
  std::string Receive(std::string_view bytes, Clock::time_point) override {
    return std::string(bytes);
  }
};

}  // namespace sim
