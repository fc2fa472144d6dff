#include "sim/modules/Xb24Module.h"

#include "ui/Timing.h"

namespace sim {

using namespace std::chrono_literals;

namespace {
constexpr std::string_view kOk = "OK\r";
constexpr std::string_view kError = "ERROR\r";
// Upper-case hexadecimal without leading zeros, as the module prints numbers.
constexpr std::string_view kSerialHigh = "13A200";
constexpr std::string_view kSerialLow = "40B7C89A";
}  // namespace

Xb24Module::Xb24Module(Clock::time_point boot) : escape_(boot) { InitCommands(); }

Xb24Module::Clock::duration Xb24Module::CommandModeTimeout() { return ui::timing::scaled(10000ms); }

void Xb24Module::InitCommands() {
  commands_.Add("AT", [](std::string_view) { return std::string(kOk); });
  commands_.Add("ATCN", [this](std::string_view) {
    leave_requested_ = true;
    return std::string(kOk);
  });
  commands_.Add("ATSH", [](std::string_view) { return std::string(kSerialHigh) + "\r"; });
  commands_.Add("ATSL", [](std::string_view) { return std::string(kSerialLow) + "\r"; });
}

std::string Xb24Module::Receive(std::string_view bytes, Clock::time_point now) {
  if (!command_mode_) {
    escape_.Feed(bytes, now);
    return {};
  }
  std::string answer;
  lines_.Feed(bytes, [&](std::string_view line, char terminator) {
    if (!command_mode_) return;  // left by an earlier command in this chunk: data now
    const bool continued = continued_;
    continued_ = terminator == ',';
    if (line.empty() && !continued) return;
    answer += Execute(continued ? "AT" + std::string(line) : std::string(line), now);
  });
  return answer;
}

std::string Xb24Module::Execute(std::string_view command, Clock::time_point now) {
  // Every command restarts the time-out.
  command_mode_until_ = now + CommandModeTimeout();
  const auto answer = commands_.Answer(command);
  if (leave_requested_) LeaveCommandMode(now);
  return answer ? *answer : std::string(kError);
}

std::string Xb24Module::Poll(Clock::time_point now) {
  if (!command_mode_) {
    if (!escape_.Completed(now)) return {};
    command_mode_ = true;
    continued_ = false;
    lines_.Clear();
    command_mode_until_ = now + CommandModeTimeout();
    return std::string(kOk);
  }
  if (now >= command_mode_until_) LeaveCommandMode(now);
  return {};
}

Xb24Module::Clock::time_point Xb24Module::NextDue() const {
  return command_mode_ ? command_mode_until_ : escape_.Due();
}

void Xb24Module::LeaveCommandMode(Clock::time_point now) {
  command_mode_ = false;
  leave_requested_ = false;
  command_mode_until_ = Clock::time_point::max();
  escape_.Restart(now);
}

}  // namespace sim
