/*
 * Builds the settings record from the options alone.
 */
#include "cli/PortChoice.h"

#include <string>

namespace cli {

PortChoice::PortChoice(const Options& options) {
  auto& s = settings_;
  s.SettingsFileValid = 0;
  s.USBPortsOnly = 0;
  s.USBPortsAutoDetection = 0;
  // Defaults when the options give no value: 9600 baud, terminal address 1.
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
    // The text after its first three characters is read as the number: "COM5" gives 5.
    s.ComPortNumber = std::stoi(options.port.substr(3));
    description_ = options.port;
  }
}

PortChoice::~PortChoice() { Withdraw(); }

}  // namespace cli
