#pragma once

// Which tty device plays COMn on Linux.

#include <string>

namespace serial {

// Where virtual ports are published: $XDG_RUNTIME_DIR/zelpo-k-wifi/ports, or
// /tmp/zelpo-k-wifi-<uid>/ports when the runtime directory is not set.
std::string PortsDirectory();

// The device of COMn: a "COMn" symlink in the ports directory whose target exists wins;
// otherwise /dev/ttyS<n-1> (COM1-32), /dev/ttyUSB<n-33> (COM33-64), /dev/ttyACM<n-65>
// (COM65-96). Empty for a number outside the map.
std::string DeviceForComNumber(int n);

}  // namespace serial
