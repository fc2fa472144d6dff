// Windows counterpart of PortMap.cpp: COMn is the system's own port name.

#include "platform/win32/serial/SetupApiNames.h"
#include "serial/PortMap.h"

namespace serial {

std::string DeviceForComNumber(int n) {
  if (n < 1 || n > 256) return {};
  return win32::DevicePathFor(n);
}

}  // namespace serial
