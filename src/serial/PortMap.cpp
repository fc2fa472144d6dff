/*
 * Maps COM numbers to device paths. A live symlink in the per-user ports directory comes first,
 * then three fixed tty families of 32 numbers each.
 */
#include "serial/PortMap.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace serial {

namespace {

struct TtyFamily {
  const char* prefix;
  int first_com;
  int count;
};

constexpr TtyFamily kFamilies[] = {
    {.prefix = "/dev/ttyS", .first_com = 1, .count = 32},
    {.prefix = "/dev/ttyUSB", .first_com = 33, .count = 32},
    {.prefix = "/dev/ttyACM", .first_com = 65, .count = 32},
};

bool IsLinkToExisting(const std::string& path) {
  struct stat link{};
  struct stat target{};
  // lstat checks that the entry itself is a link; stat follows the link and fails for a dangling
  // one.
  return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
         ::stat(path.c_str(), &target) == 0;
}

}  // namespace

std::string PortsDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An empty XDG_RUNTIME_DIR counts as unset, and the fallback directory is made per user by uid.
  if (runtime != nullptr && *runtime != '\0') {
    return std::string(runtime) + "/zelpo-k-wifi/ports";
  }
  return "/tmp/zelpo-k-wifi-" + std::to_string(::getuid()) + "/ports";
}

std::string DeviceForComNumber(int n) {
  // A port whose simulator has gone leaves a dangling link; it no longer hides the tty.
  const std::string virtual_port = PortsDirectory() + "/COM" + std::to_string(n);
  if (IsLinkToExisting(virtual_port)) return virtual_port;
  for (const TtyFamily& family : kFamilies) {
    const int k = n - family.first_com;
    // COM34 gives k = 1 in the second family, which is /dev/ttyUSB1; COM0 or COM97 match no
    // family.
    if (k >= 0 && k < family.count) return family.prefix + std::to_string(k);
  }
  return {};
}

}  // namespace serial
