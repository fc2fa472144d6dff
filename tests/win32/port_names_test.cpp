// What the Windows port lists take from SetupAPI and the registry: COM names, friendly
// names as bridge drivers write them, and which bus drivers are USB.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/win32/serial/SetupApiNames.h"
#include "serial/PortMap.h"

namespace {

using serial::win32::ComNumberOf;
using serial::win32::IsUsbEnumerator;
using serial::win32::ListedFriendlyName;
using serial::win32::ParseFriendlyName;

TEST(Win32PortNames, ComNumbers) {
  const struct {
    const char* name;
    std::optional<int> number;
  } cases[] = {
      {"COM1", 1},     {"COM5", 5},         {"com12", 12},       {"Com256", 256},
      {"COM0", {}},    {"COM257", {}},      {"COM05", {}},       {"COM", {}},
      {"COM5x", {}},   {"COM-5", {}},       {"COM+5", {}},       {"LPT1", {}},
      {" COM5", {}},   {"\\\\.\\COM5", {}}, {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ComNumberOf(c.name), c.number) << c.name;
}

TEST(Win32PortNames, FriendlyNamesSplitAtTheirLastPort) {
  const struct {
    const char* friendly;
    const char* description;  // null: not a port's friendly name
    int number;
  } cases[] = {
      {"Silicon Labs CP210x USB to UART Bridge (COM5)", "Silicon Labs CP210x USB to UART Bridge", 5},
      {"ZELPO-K USB to UART Bridge Controller (COM12)", "ZELPO-K USB to UART Bridge Controller", 12},
      {"Communications Port (COM1)", "Communications Port", 1},
      {"USB Serial Device (COM3) (COM4)", "USB Serial Device (COM3)", 4},
      {"Стандартный последовательный порт (COM7)", "Стандартный последовательный порт", 7},
      {"Printer Port (LPT1)", nullptr, 0},
      {"Bridge (COM)", nullptr, 0},
      {"Bridge (COM5) ", nullptr, 0},
      {"Bridge(COM5)", nullptr, 0},
      {"(COM5)", nullptr, 0},
      {"", nullptr, 0},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseFriendlyName(c.friendly);
    if (c.description == nullptr) {
      EXPECT_FALSE(parsed) << c.friendly;
      continue;
    }
    ASSERT_TRUE(parsed) << c.friendly;
    EXPECT_EQ(parsed->description, c.description);
    EXPECT_EQ(parsed->com_number, c.number) << c.friendly;
  }
}

TEST(Win32PortNames, ListedNameFollowsThePortNameOfTheDevice) {
  const struct {
    const char* friendly;
    const char* description;
    const char* port_name;
    std::optional<std::string> listed;
  } cases[] = {
      // The usual case: the friendly name already names the port.
      {"Silicon Labs CP210x USB to UART Bridge (COM5)", "Silicon Labs CP210x USB to UART Bridge",
       "COM5", "Silicon Labs CP210x USB to UART Bridge (COM5)"},
      // A stale friendly name (the port was renumbered): the device's port wins.
      {"Silicon Labs CP210x USB to UART Bridge (COM5)", "Silicon Labs CP210x USB to UART Bridge",
       "COM9", "Silicon Labs CP210x USB to UART Bridge (COM9)"},
      // No friendly name: the description and the port name.
      {"", "ZELPO-K USB to UART Bridge Controller", "COM3", "ZELPO-K USB to UART Bridge Controller (COM3)"},
      // Neither description: the friendly name's own description.
      {"USB Serial Port (COM4)", "", "COM6", "USB Serial Port (COM6)"},
      // Without a COM port name the device is not a port the program can open.
      {"Silicon Labs CP210x USB to UART Bridge (COM5)", "Silicon Labs CP210x USB to UART Bridge", "", {}},
      {"USB Printing Support", "USB Printing Support", "LPT2", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListedFriendlyName(c.friendly, c.description, c.port_name), c.listed)
        << c.friendly << " / " << c.description << " / " << c.port_name;
  }
}

TEST(Win32PortNames, UsbEnumerators) {
  for (const char* usb : {"USB", "usb", "FTDIBUS", "USBSER", "SILABSER"}) EXPECT_TRUE(IsUsbEnumerator(usb)) << usb;
  for (const char* other : {"ACPI", "PCI", "Root", "BTHENUM", "", "USBX"}) EXPECT_FALSE(IsUsbEnumerator(other)) << other;
}

TEST(Win32PortNames, ComNumbersOpenThroughTheDeviceNamespace) {
  EXPECT_EQ(serial::DeviceForComNumber(5), "\\\\.\\COM5");
  EXPECT_EQ(serial::DeviceForComNumber(42), "\\\\.\\COM42");
  EXPECT_EQ(serial::DeviceForComNumber(0), "");
  EXPECT_EQ(serial::DeviceForComNumber(257), "");
}

}  // namespace
