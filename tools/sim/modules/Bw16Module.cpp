#include "sim/modules/Bw16Module.h"

namespace sim {

namespace {
constexpr std::string_view kOk = "\r\nOK\r\n";

std::string Reply(std::string_view command, std::string_view data) {
  return "\r\n+" + std::string(command) + ":" + std::string(data) + "\r\nOK\r\n";
}
}  // namespace

Bw16Module::Bw16Module() { InitCommands(); }

void Bw16Module::InitCommands() {
  commands_.Add("AT", [](std::string_view) { return std::string(kOk); });
  commands_.Add("AT+BLEMAC?", [](std::string_view) { return Reply("BLEMAC", kBleMac); });
}

std::string Bw16Module::Receive(std::string_view bytes, Clock::time_point) {
  std::string answer;
  lines_.Feed(bytes, [&](std::string_view line, char) { answer += Execute(line); });
  return answer;
}

std::string Bw16Module::Execute(std::string_view line) {
  if (line.empty()) return {};
  const auto answer = commands_.Answer(line);
  return answer ? *answer : "\r\nUnknown cmd:" + std::string(line) + "\r\n";
}

}  // namespace sim
