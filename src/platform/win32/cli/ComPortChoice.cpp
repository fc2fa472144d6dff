// Windows counterpart of PublishedDevice.cpp: ports are COM ports by name; a device path
// is a Linux notion and is refused.

#include <stdexcept>

#include "cli/PortChoice.h"

namespace cli {

std::optional<int> MappedComNumber(const std::string&) { return std::nullopt; }

void PortChoice::PublishDevice(const std::string& device) {
  throw std::runtime_error("a device path (" + device + ") names a port on Linux only; "
                           "give the port as COMn");
}

void PortChoice::Withdraw() {}

}  // namespace cli
