#include "sim/modules/NinaWModule.h"

namespace sim {

namespace {
constexpr std::string_view kOk = "\r\nOK\r\n";
constexpr std::string_view kError = "\r\nERROR\r\n";
}  // namespace

NinaWModule::NinaWModule(Clock::time_point boot) : escape_(boot) { InitCommands(); }

void NinaWModule::InitCommands() {
  commands_.Add("AT", [](std::string_view) { return std::string(kOk); });
  commands_.Add("ATE0", [this](std::string_view) {
    echo_ = false;
    return std::string(kOk);
  });
  commands_.Add("ATE1", [this](std::string_view) {
    echo_ = true;
    return std::string(kOk);
  });
  for (const char* to_data : {"ATO", "ATO1"}) {
    commands_.Add(to_data, [this](std::string_view) {
      data_mode_requested_ = true;
      return std::string(kOk);
    });
  }
}

std::string NinaWModule::Receive(std::string_view bytes, Clock::time_point now) {
  if (!command_mode_) {
    escape_.Feed(bytes, now);
    return {};
  }
  std::string answer;
  for (const char ch : bytes) {
    if (!command_mode_) {
      escape_.Feed(std::string_view(&ch, 1), now);
      continue;
    }
    // The echo is character by character, as typed.
    if (echo_) answer += ch;
    lines_.Feed(std::string_view(&ch, 1), [&](std::string_view line, char) {
      answer += Execute(line);
      if (data_mode_requested_) {
        data_mode_requested_ = false;
        command_mode_ = false;
        escape_.Restart(now);
      }
    });
  }
  return answer;
}

std::string NinaWModule::Execute(std::string_view line) {
  if (line.empty()) return {};
  const auto answer = commands_.Answer(line);
  return answer ? *answer : std::string(kError);
}

std::string NinaWModule::Poll(Clock::time_point now) {
  if (command_mode_ || !escape_.Completed(now)) return {};
  command_mode_ = true;
  lines_.Clear();
  return std::string(kOk);
}

NinaWModule::Clock::time_point NinaWModule::NextDue() const {
  return command_mode_ ? Clock::time_point::max() : escape_.Due();
}

}  // namespace sim
