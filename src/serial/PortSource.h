#pragma once

// Where the port lists come from: the system (udev, /dev and the ports directory of
// virtual ports) or, in tests, injected device data.

#include <memory>
#include <string>
#include <vector>

namespace serial {

struct SystemPort {
  std::string port_name;    // "COMn" from the Linux port map
  std::string device_name;  // the tty path
};

class PortSource {
 public:
  virtual ~PortSource() = default;
  // Every serial port of the port map, in the order the system lists them.
  virtual std::vector<SystemPort> RegistryPorts() = 0;
  // The friendly name of every present USB serial device ("<description> (COMn)").
  virtual std::vector<std::string> UsbFriendlyNames() = 0;
};

// The real system.
std::unique_ptr<PortSource> MakeSystemPortSource();

}  // namespace serial
