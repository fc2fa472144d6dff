#pragma once

// The serial ttys the device database knows, with what the port lists need of each.

#include <string>
#include <vector>

namespace serial {

struct UdevTty {
  std::string sysname;  // "ttyUSB0"
  std::string devnode;  // "/dev/ttyUSB0"
  // ttyS only: the UART type from sysfs; 0 (PORT_UNKNOWN) means no UART behind the node.
  int uart_type = 0;
  // USB only: the product string the device reports (or the USB database's name for it)
  // and whether the cp210x driver serves it.
  std::string usb_product;
  bool cp210x = false;
};

// Every tty named ttyS*, ttyUSB* or ttyACM*, in the order the database lists them.
// Empty when the database cannot be read. Nothing is opened.
std::vector<UdevTty> ListUdevTtys();

}  // namespace serial
