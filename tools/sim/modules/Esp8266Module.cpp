#include "sim/modules/Esp8266Module.h"

namespace sim {

namespace {
constexpr std::string_view kOk = "\r\nOK\r\n";
constexpr std::string_view kError = "\r\nERROR\r\n";
}  // namespace

Esp8266Module::Esp8266Module() { InitCommands(); }

void Esp8266Module::InitCommands() {
  commands_.Add("AT", [](std::string_view) { return std::string(kOk); });
  commands_.Add("ATE0", [this](std::string_view) {
    echo_ = false;
    return std::string(kOk);
  });
  commands_.Add("ATE1", [this](std::string_view) {
    echo_ = true;
    return std::string(kOk);
  });
  commands_.Add("AT+CWMODE_CUR?", [this](std::string_view) {
    return "+CWMODE_CUR:" + std::to_string(wifi_mode_) + "\r\n" + std::string(kOk);
  });
}

std::string Esp8266Module::Receive(std::string_view bytes, Clock::time_point) {
  // The escape of transparent transmission, sent on its own: nothing to do here.
  if (bytes == "+++") return {};
  std::string answer;
  lines_.Feed(bytes, [&](std::string_view line, char) {
    // The echo is of the line as typed, before the command can switch it off.
    if (echo_) answer += std::string(line) + "\r\r\n";
    answer += Execute(line);
  });
  return answer;
}

std::string Esp8266Module::Execute(std::string_view line) {
  if (line.empty()) return {};
  const auto answer = commands_.Answer(line);
  return answer ? *answer : std::string(kError);
}

}  // namespace sim
