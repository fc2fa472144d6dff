#include "serial/SystemPortSource.h"

#include <charconv>
#include <optional>
#include <set>
#include <string_view>

#include "serial/PortLists.h"
#include "serial/PortMap.h"
#include "serial/PortSource.h"
#include "serial/UdevTtys.h"
#include "serial/VirtualPorts.h"

namespace serial {

namespace {

struct TtyFamily {
  std::string_view prefix;
  int first_com;
  bool usb;
};

// Longest prefixes first: "ttyS" is also the start of nothing else here, but keep it last.
constexpr TtyFamily kFamilies[] = {
    {.prefix = "ttyUSB", .first_com = 33, .usb = true},
    {.prefix = "ttyACM", .first_com = 65, .usb = true},
    {.prefix = "ttyS", .first_com = 1, .usb = false},
};
constexpr int kFamilySize = 32;

}  // namespace

std::optional<MappedTty> MapTty(std::string_view sysname) {
  for (const TtyFamily& family : kFamilies) {
    if (sysname.substr(0, family.prefix.size()) != family.prefix) continue;
    const std::string_view digits = sysname.substr(family.prefix.size());
    int k = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (k < 0 || k >= kFamilySize) return std::nullopt;
    return MappedTty{family.first_com + k, family.usb};
  }
  return std::nullopt;
}

// A CP210x that is not the maker's bridge carries the name it has on Windows, so that the
// same description matches on both systems.
std::string UsbDescription(const UdevTty& tty) {
  if (tty.cp210x && tty.usb_product != kMakerBridgeDescription) {
    return std::string(kCp210xBridgeDescription);
  }
  return tty.usb_product;
}

namespace {

std::string ComName(int n) { return "COM" + std::to_string(n); }

class SystemPortSource : public PortSource {
 public:
  std::vector<SystemPort> RegistryPorts() override {
    const auto virtual_ports = ListVirtualPorts(PortsDirectory());
    const auto taken = Numbers(virtual_ports);
    std::vector<SystemPort> ports;
    for (const UdevTty& tty : ListUdevTtys()) {
      const auto mapped = MapTty(tty.sysname);
      if (!mapped || taken.contains(mapped->com_number)) continue;
      // A ttyS node exists for every possible UART; only a real one is a port.
      if (!mapped->usb && tty.uart_type == 0) continue;
      ports.push_back({ComName(mapped->com_number), tty.devnode});
    }
    for (const auto& port : virtual_ports) ports.push_back({ComName(port.number), port.link_path});
    return ports;
  }

  std::vector<std::string> UsbFriendlyNames() override {
    const auto virtual_ports = ListVirtualPorts(PortsDirectory());
    const auto taken = Numbers(virtual_ports);
    std::vector<std::string> names;
    for (const UdevTty& tty : ListUdevTtys()) {
      const auto mapped = MapTty(tty.sysname);
      if (!mapped || !mapped->usb || taken.contains(mapped->com_number)) continue;
      names.push_back(UsbDescription(tty) + " (" + ComName(mapped->com_number) + ")");
    }
    for (const auto& port : virtual_ports) {
      if (port.description) names.push_back(*port.description + " (" + ComName(port.number) + ")");
    }
    return names;
  }

 private:
  // A virtual port hides the tty of the same number, as it does when the port is opened.
  static std::set<int> Numbers(const std::vector<VirtualPortEntry>& ports) {
    std::set<int> numbers;
    for (const auto& port : ports) numbers.insert(port.number);
    return numbers;
  }
};

}  // namespace

std::unique_ptr<PortSource> MakeSystemPortSource() { return std::make_unique<SystemPortSource>(); }

}  // namespace serial
