#pragma once

// How the system port source names what it finds; MakeSystemPortSource is in PortSource.h.

#include <optional>
#include <string>
#include <string_view>

#include "serial/UdevTtys.h"

namespace serial {

struct MappedTty {
  int com_number = 0;
  bool usb = false;
};

// ttyS<k> -> COM(k+1), ttyUSB<k> -> COM(k+33), ttyACM<k> -> COM(k+65), k below 32;
// anything else has no COM number.
std::optional<MappedTty> MapTty(std::string_view sysname);

// The description of a USB tty in its friendly name: its product string, or the name a
// CP210x that is not the maker's bridge has on Windows.
std::string UsbDescription(const UdevTty& tty);

}  // namespace serial
