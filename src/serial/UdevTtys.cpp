/*
 * Lists serial ttys through libudev. ListUdevTtys holds the process-wide udev lock and enumerates
 * the tty subsystem. It keeps names starting ttyS, ttyUSB or ttyACM, and lets Describe fill in
 * each entry. For ttyS that is the UART type from sysfs; for the others it is the USB product
 * string and whether the cp210x driver serves the tty. UdevPtr releases each libudev object on
 * every return path.
 */
#include "serial/UdevTtys.h"

#include <libudev.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>

#include "serial/UdevLock.h"

namespace serial {

namespace {

// One deleter type serves the three libudev object kinds; overloading picks the matching unref
// call.
struct UdevDeleter {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

// libudev returns null for an absent value; turning it into an empty string lets callers compare
// without null checks.
std::string Text(const char* value) { return value != nullptr ? value : ""; }

bool HasPrefix(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsSerialTtyName(std::string_view sysname) {
  return HasPrefix(sysname, "ttyS") || HasPrefix(sysname, "ttyUSB") ||
         HasPrefix(sysname, "ttyACM");
}

// The driver of the tty's USB interface or serial port, as far up as the USB device.
bool ServedByCp210x(udev_device* tty) {
  if (Text(udev_device_get_property_value(tty, "ID_USB_DRIVER")) == "cp210x") return true;
  // Walks up the parents checking each driver, and stops once the USB device itself has been
  // checked, so devices above it are never matched.
  for (udev_device* d = udev_device_get_parent(tty); d != nullptr;
       d = udev_device_get_parent(d)) {
    if (Text(udev_device_get_driver(d)) == "cp210x") return true;
    if (Text(udev_device_get_devtype(d)) == "usb_device") break;
  }
  return false;
}

// The device's own product string first: the maker's bridge is told apart only by it,
// the USB database naming every CP210x alike.
std::string UsbProduct(udev_device* tty) {
  udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
  if (usb != nullptr) {
    const std::string product = Text(udev_device_get_sysattr_value(usb, "product"));
    if (!product.empty()) return product;
  }
  std::string product = Text(udev_device_get_property_value(tty, "ID_MODEL_FROM_DATABASE"));
  if (product.empty() && usb != nullptr) {
    product = Text(udev_device_get_property_value(usb, "ID_MODEL_FROM_DATABASE"));
  }
  return product;
}

UdevTty Describe(udev_device* tty) {
  UdevTty out;
  out.sysname = Text(udev_device_get_sysname(tty));
  out.devnode = Text(udev_device_get_devnode(tty));
  // Without a device node the /dev path built from the sysname is used.
  if (out.devnode.empty()) out.devnode = "/dev/" + out.sysname;
  // atoi yields 0 for an empty or missing attribute, which counts as no UART behind the node.
  if (HasPrefix(out.sysname, "ttyS") && !HasPrefix(out.sysname, "ttyUSB")) {
    // sysfs tells the UART type without opening the port (which could disturb its user).
    out.uart_type = std::atoi(Text(udev_device_get_sysattr_value(tty, "type")).c_str());
  } else {
    out.usb_product = UsbProduct(tty);
    out.cp210x = ServedByCp210x(tty);
  }
  return out;
}

}  // namespace

std::vector<UdevTty> ListUdevTtys() {
  const std::scoped_lock hold(UdevLock());
  std::vector<UdevTty> ttys;
  UdevPtr<udev> context(udev_new());
  if (!context) return ttys;
  UdevPtr<udev_enumerate> enumerate(udev_enumerate_new(context.get()));
  if (!enumerate) return ttys;
  udev_enumerate_add_match_subsystem(enumerate.get(), "tty");
  if (udev_enumerate_scan_devices(enumerate.get()) < 0) return ttys;
  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
    UdevPtr<udev_device> tty(
        udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
    // A device that vanished since the scan is skipped.
    if (!tty) continue;
    if (!IsSerialTtyName(Text(udev_device_get_sysname(tty.get())))) continue;
    ttys.push_back(Describe(tty.get()));
  }
  return ttys;
}

}  // namespace serial
