// A port given as a device path: published as a virtual COM port for this run only.

#include "cli/PortChoice.h"

#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "serial/PortMap.h"
#include "serial/VirtualPorts.h"

namespace cli {

namespace {

// A tty name prefix and the COM number its device 0 gets.
struct TtyFamily {
  std::string_view prefix;
  int first_com;
};

// Each family spans 32 numbers (1–32, 33–64, 65–96), so the ranges never overlap.
constexpr TtyFamily kMapped[] = {{"/dev/ttyS", 1}, {"/dev/ttyUSB", 33}, {"/dev/ttyACM", 65}};

}  // namespace

std::optional<int> MappedComNumber(const std::string& device) {
  std::error_code error;
  // When the path cannot be resolved, the path as given is matched instead.
  const std::string real = std::filesystem::weakly_canonical(device, error).string();
  const std::string& path = error ? device : real;
  for (const TtyFamily& family : kMapped) {
    if (!path.starts_with(family.prefix)) continue;
    const std::string_view digits = std::string_view(path).substr(family.prefix.size());
    int k = 0;
    const auto [end, failed] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
    // The rest must be only digits, from 0 to 31. "/dev/ttyUSB3" gives 33 + 3 = 36. "/dev/ttyS32"
    // matches no family and gets nullopt.
    if (failed == std::errc() && end == digits.data() + digits.size() && k >= 0 && k < 32) {
      return family.first_com + k;
    }
  }
  return std::nullopt;
}

void PortChoice::PublishDevice(const std::string& device) {
  const int number = MappedComNumber(device).value_or(kOtherDeviceComNumber);
  // mkdtemp replaces the XXXXXX in the buffer in place, so `pattern` becomes the directory's name.
  std::string pattern = (std::filesystem::temp_directory_path() / "zelpo-k-wifi-cli-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a private ports directory: " +
                             std::system_category().message(errno));
  }
  private_root_ = pattern;
  if (const char* old = ::getenv("XDG_RUNTIME_DIR")) saved_runtime_dir_ = old;
  ::setenv("XDG_RUNTIME_DIR", private_root_.c_str(), 1);
  const std::string directory = serial::PortsDirectory();
  const std::string link = directory + "/COM" + std::to_string(number);
  std::error_code error;
  // Made absolute so that a relative device path still names the device from inside the ports
  // directory.
  const std::filesystem::path target = std::filesystem::absolute(device, error);
  if (!serial::EnsurePortsDirectory(directory) || error ||
      (std::filesystem::create_symlink(target, link, error), error)) {
    Withdraw();  // a throwing constructor gets no destructor
    throw std::runtime_error("cannot publish " + device + " as COM" + std::to_string(number));
  }
  settings_.ComPortNumber = number;
  description_ = device + " (as COM" + std::to_string(number) + ")";
}

void PortChoice::Withdraw() {
  // Does nothing when nothing was published. The root is cleared at the end, so a second call
  // after a failed publish does nothing either.
  if (private_root_.empty()) return;
  if (saved_runtime_dir_) {
    ::setenv("XDG_RUNTIME_DIR", saved_runtime_dir_->c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
  std::error_code ignored;
  // Removal errors are ignored, since this also runs from the destructor.
  std::filesystem::remove_all(private_root_, ignored);
  private_root_.clear();
}

}  // namespace cli
