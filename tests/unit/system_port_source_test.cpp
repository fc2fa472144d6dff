// The Linux port map behind the port lists: tty names, USB descriptions, virtual ports.

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "serial/PortSource.h"
#include "serial/SystemPortSource.h"
#include "serial/VirtualPorts.h"
#include "support/ScopedRuntimeDir.h"

namespace {

// ttyS0–31 map to COM1–32, ttyUSB0–31 to COM33–64, ttyACM0–31 to COM65–96; for example ttyUSB31
// gives 33 + 31 = 64. Numbers above 31, a missing number, trailing letters or other prefixes give
// no mapping.
TEST(SystemPortSource, MapsTtyNamesToComNumbers) {
  struct Case {
    const char* sysname;
    int com;  // 0: no COM number
    bool usb;
  };
  const Case cases[] = {
      {"ttyS0", 1, false},    {"ttyS31", 32, false},  {"ttyS32", 0, false},
      {"ttyUSB0", 33, true},  {"ttyUSB31", 64, true}, {"ttyACM0", 65, true},
      {"ttyACM31", 96, true}, {"ttyACM32", 0, true},  {"tty0", 0, false},
      {"ttyUSB", 0, true},    {"ttyS1a", 0, false},   {"ttyAMA0", 0, false},
  };
  for (const Case& c : cases) {
    const auto mapped = serial::MapTty(c.sysname);
    if (c.com == 0) {
      EXPECT_FALSE(mapped) << c.sysname;
      continue;
    }
    ASSERT_TRUE(mapped) << c.sysname;
    EXPECT_EQ(mapped->com_number, c.com) << c.sysname;
    EXPECT_EQ(mapped->usb, c.usb) << c.sysname;
  }
}

// For a CP210x device, an empty or CP2102 product string is replaced by the fixed bridge
// description while another product string is kept; other devices keep their product string.
TEST(SystemPortSource, NamesCp210xBridgesAsOnWindows) {
  struct Case {
    const char* product;
    bool cp210x;
    const char* description;
  };
  const Case cases[] = {
      {"CP2102 USB to UART Bridge Controller", true, "Silicon Labs CP210x USB to UART Bridge"},
      {"", true, "Silicon Labs CP210x USB to UART Bridge"},
      {"ZELPO-K USB to UART Bridge Controller", true, "ZELPO-K USB to UART Bridge Controller"},
      {"FT232R USB UART", false, "FT232R USB UART"},
      {"CP2102 USB to UART Bridge Controller", false, "CP2102 USB to UART Bridge Controller"},
  };
  for (const Case& c : cases) {
    serial::UdevTty tty;
    tty.usb_product = c.product;
    tty.cp210x = c.cp210x;
    EXPECT_EQ(serial::UsbDescription(tty), c.description) << c.product;
  }
}

// Owns a pseudo-terminal pair, closing both ends on destruction, so the port links point at a live
// tty.
class Pty {
 public:
  Pty() {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    path_ = name;
  }
  ~Pty() {
    ::close(slave_);
    ::close(master_);
  }
  const std::string& path() const { return path_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

TEST(SystemPortSource, ListsVirtualPortsOfThePortsDirectory) {
  test::ScopedRuntimeDir runtime_dir;
  const std::string dir = serial::PortsDirectory();
  ASSERT_TRUE(serial::EnsurePortsDirectory(dir));
  // The ports directory is created with owner-only permissions.
  EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  Pty bridge;
  Pty plain;
  std::filesystem::create_symlink(bridge.path(), dir + "/COM150");
  // Only the first line of a description file is used.
  std::ofstream(dir + "/COM150.description") << "ZELPO-K USB to UART Bridge Controller\nignored\n";
  std::filesystem::create_symlink(plain.path(), dir + "/COM151");
  // A link to nothing, a plain file and a name without a number are all left out of the registry.
  std::filesystem::create_symlink(dir + "/gone", dir + "/COM152");  // dangling
  std::ofstream(dir + "/COM152.description") << "ZELPO-K USB to UART Bridge Controller\n";
  std::ofstream(dir + "/COM153") << "not a link\n";
  std::filesystem::create_symlink(plain.path(), dir + "/COMX");

  const auto source = serial::MakeSystemPortSource();
  const auto registry = source->RegistryPorts();
  auto find = [&](const std::string& name) {
    return std::find_if(registry.begin(), registry.end(),
                        [&](const auto& p) { return p.port_name == name; });
  };
  ASSERT_NE(find("COM150"), registry.end());
  // device_name is the link's own path, not the pty it points to.
  EXPECT_EQ(find("COM150")->device_name, dir + "/COM150");
  ASSERT_NE(find("COM151"), registry.end());
  EXPECT_EQ(find("COM152"), registry.end());
  EXPECT_EQ(find("COM153"), registry.end());
  EXPECT_EQ(find("COMX"), registry.end());

  // Friendly names are formed as "description (COMn)", here only for COM150, the port with a live
  // target and a description.
  const auto usb = source->UsbFriendlyNames();
  EXPECT_NE(std::find(usb.begin(), usb.end(), "ZELPO-K USB to UART Bridge Controller (COM150)"),
            usb.end());
  for (const auto& name : usb) {
    EXPECT_EQ(name.find("COM151"), std::string::npos) << name;
    EXPECT_EQ(name.find("COM152"), std::string::npos) << name;
  }
}

}  // namespace
