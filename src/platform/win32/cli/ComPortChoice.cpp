// Windows counterpart of PortChoice.cpp: ports are COM ports by name; a device path is a
// Linux notion and is refused.

#include <stdexcept>

#include "cli/PortChoice.h"

namespace cli {

std::optional<int> MappedComNumber(const std::string&) { return std::nullopt; }

PortChoice::PortChoice(const Options& options) {
  auto& s = settings_;
  s.SettingsFileValid = 0;
  s.USBPortsOnly = 0;
  s.USBPortsAutoDetection = 0;
  s.ComPortBaudRate = options.speed.value_or(9600);
  s.TerminalNetAddress = options.address.value_or(1);
  s.KR_210_30WIFI_Only = options.crane ? 1 : 0;
  s.WIFI_ModuleDirectHandling = options.direct ? 1 : 0;
  s.ComPortNumber = 0;
  if (options.port == "auto") {
    s.USBPortsAutoDetection = 1;
    s.USBPortsOnly = 1;
    description_ = "auto";
  } else if (options.port.starts_with("/")) {
    PublishDevice(options.port);
  } else {
    s.ComPortNumber = std::stoi(options.port.substr(3));
    description_ = options.port;
  }
}

void PortChoice::PublishDevice(const std::string& device) {
  throw std::runtime_error("a device path (" + device + ") names a port on Linux only; "
                           "give the port as COMn");
}

PortChoice::~PortChoice() { Withdraw(); }

void PortChoice::Withdraw() {}

}  // namespace cli
