// Port lists and the working port's choice, from injected device data.

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "serial/PortSource.h"
#include "serial/VirtualPorts.h"
#include "support/ScopedRuntimeDir.h"
#include "ui/HeadlessHost.h"

namespace {

// The system's ports as a test describes them: registry entries and the USB friendly names.
struct DeviceData {
  std::vector<serial::SystemPort> registry;
  std::vector<std::string> usb;
};

// The system as the test describes it; the test may change it between refreshes.
class FakePortSource : public serial::PortSource {
 public:
  // The data is shared, so a test keeps its own handle and can change the lists between refreshes.
  // Each call returns a copy of the current lists.
  explicit FakePortSource(std::shared_ptr<DeviceData> data) : data_(std::move(data)) {}
  std::vector<serial::SystemPort> RegistryPorts() override { return data_->registry; }
  std::vector<std::string> UsbFriendlyNames() override { return data_->usb; }

 private:
  std::shared_ptr<DeviceData> data_;
};

// A pty published as COMn, so that whatever number the program opens is a real line and
// never a device of the machine running the test.
class PublishedPty {
 public:
  // Opens a pty pair and links its slave's name as "COMn" inside `serial::PortsDirectory()`,
  // creating that directory if needed. It throws if the pty cannot be opened.
  explicit PublishedPty(int com_number) {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    const std::string dir = serial::PortsDirectory();
    serial::EnsurePortsDirectory(dir);
    link_ = dir + "/COM" + std::to_string(com_number);
    std::filesystem::create_symlink(name, link_);
  }
  ~PublishedPty() {
    // The link is removed before both ends of the pty are closed.
    std::filesystem::remove(link_);
    ::close(slave_);
    ::close(master_);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string link_;
};

// A registry entry whose device path names nothing real, so only published ptys can actually be
// opened.
serial::SystemPort Tty(const std::string& com) { return {com, "/dev/null-" + com}; }

constexpr const char* kCp210x = "Silicon Labs CP210x USB to UART Bridge";
constexpr const char* kMaker = "ZELPO-K USB to UART Bridge Controller";

// `items`, `colour` and `selected` are what the number box must show. `opened_port` is both the
// pty published before the form is built and the port the form must have open.
struct ListCase {
  const char* what;
  DeviceData devices;
  bool auto_detection;
  bool usb_only;
  int stored_port;
  std::vector<std::string> items;
  ui::Colour colour;
  int selected;
  int opened_port;
};

// In these rows, registry names sort by number, so COM10 comes after COM2. With auto-detection,
// only bridge names matching either constant are listed. The `kMaker` bridge comes first, and the
// first item is opened whatever port was stored. With USB-only and the stored port missing from
// the list, item 0 is selected, yet the stored port is still the one opened. With no ports at all,
// the box shows one red item.
std::vector<ListCase> ListCases() {
  return {
      {"registry ports sort by number", {{Tty("COM10"), Tty("COM2"), Tty("COM1")}, {}},
       false, false, 2, {"COM1", "COM2", "COM10"}, ui::colour::White, 1, 2},
      {"two CP210x and the maker's bridge; auto-detection takes the first",
       {{Tty("COM1")},
        {std::string(kCp210x) + " (COM7)", std::string(kCp210x) + " (COM5)",
         std::string(kMaker) + " (COM9)", "USB Serial Port (COM3)"}},
       true, false, 5, {"COM9", "COM5", "COM7"}, ui::colour::White, 0, 9},
      {"the bridge match ignores letter case",
       {{}, {"zelpo-k usb to uart bridge controller (com4)"}},
       true, false, 1, {"COM4"}, ui::colour::White, 0, 4},
      {"a name without parentheses is its own port name",
       {{}, {std::string(kMaker) + " port 12"}},
       true, false, 1, {"ZELPO-K USB TO UART BRIDGE CONTROLLER PORT 12"}, ui::colour::White, 0, 12},
      {"USB-only: a stored port not among them leaves item 0 selected",
       {{Tty("COM1"), Tty("COM6")}, {std::string(kCp210x) + " (COM6)", std::string(kMaker) + " (COM8)"}},
       false, true, 1, {"COM8", "COM6"}, ui::colour::White, 0, 1},
      {"USB-only: the stored port is selected among them",
       {{Tty("COM1"), Tty("COM6")}, {std::string(kCp210x) + " (COM6)", std::string(kMaker) + " (COM8)"}},
       false, true, 6, {"COM8", "COM6"}, ui::colour::White, 1, 6},
      {"no ports at all", {{}, {}}, false, false, 3, {"НЕТ ПОРТОВ"}, ui::colour::Red, 0, 3},
  };
}

class PortDiscoveryTest : public ::testing::TestWithParam<ListCase> {
 protected:
  // Declared first, so it is built before the other members and destroyed after them.
  test::ScopedRuntimeDir runtime_dir;
  ui::HeadlessHost host;
  app::TProgramSettings settings;
};

TEST_P(PortDiscoveryTest, FillsTheNumberBoxAndOpensTheWantedPort) {
  const ListCase& c = GetParam();
  settings.WIFI_ModuleDirectHandling = 0;
  settings.USBPortsAutoDetection = c.auto_detection ? 1 : 0;
  settings.USBPortsOnly = c.usb_only ? 1 : 0;
  settings.ComPortNumber = c.stored_port;
  // Published before the form is built, because the form opens its port while being constructed.
  PublishedPty line(c.opened_port);

  app::MainForm form(host, settings,
                     std::make_unique<FakePortSource>(std::make_shared<DeviceData>(c.devices)));

  const auto& box = form.controls.ComPortNumberBox;
  EXPECT_EQ(box.items(), c.items);
  EXPECT_EQ(box.colour(), c.colour);
  EXPECT_EQ(box.selected(), c.selected);
  EXPECT_EQ(form.ports.ActiveComNumber, c.opened_port);
  EXPECT_EQ(form.controls.ComPortTestUnAvailable.text(), "открыт");
  ASSERT_NE(form.ports.port(), nullptr);
  EXPECT_EQ(form.ports.port()->ComNumber(), c.opened_port);
}

// Rows are named by index, since the `what` texts contain spaces and cannot be test names.
INSTANTIATE_TEST_SUITE_P(Cases, PortDiscoveryTest, ::testing::ValuesIn(ListCases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The terminal's own mode with USB auto-detection; each test fills the bridges' list.
class PortDiscovery : public ::testing::Test {
 protected:
  PortDiscovery() {
    settings.WIFI_ModuleDirectHandling = 0;
    settings.USBPortsAutoDetection = 1;
  }

  test::ScopedRuntimeDir runtime_dir;
  ui::HeadlessHost host;
  app::TProgramSettings settings;
  // Shared with the fake source, so a test can change the bridges after the form exists.
  std::shared_ptr<DeviceData> data = std::make_shared<DeviceData>();
};

// The number is taken from the whole friendly name. The `kMaker` bridge's COM9 gives 9. A
// `kCp210x` bridge gets 2100 added, so COM5 gives 2105 and COM7 gives 2107. The list is in
// ascending number order, which puts the `kMaker` bridge first.
TEST_F(PortDiscovery, UsbListNumbersComeFromTheWholeFriendlyName) {
  data->usb = {std::string(kCp210x) + " (COM7)", std::string(kCp210x) + " (COM5)",
               std::string(kMaker) + " (COM9)"};
  PublishedPty line(9);
  app::MainForm form(host, settings, std::make_unique<FakePortSource>(data));

  const auto& list = form.ports.lists.USBPortList;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].number, 9u);
  EXPECT_EQ(list[1].number, 2105u);
  EXPECT_EQ(list[2].number, 2107u);
  EXPECT_EQ(list[1].friendly_name, std::string(kCp210x) + " (COM5)");
}

TEST_F(PortDiscovery, DeviceChangesFollowTheBridgesWithAutoDetection) {
  data->usb = {std::string(kMaker) + " (COM9)"};
  auto line9 = std::make_unique<PublishedPty>(9);
  app::MainForm form(host, settings, std::make_unique<FakePortSource>(data));
  form.FormShow();
  ASSERT_EQ(form.controls.ComPortTestUnAvailable.text(), "открыт");
  // A device change takes its pauses (on timers) before the port is reopened.
  const auto handle_device_change = [&] {
    form.ports.HandleDeviceChange();
    ASSERT_TRUE(host.run_until([&] { return !form.ports.DeviceChangeBusy && !form.ports.Reopening(); },
                               std::chrono::seconds(10)));
  };

  // The bridge is pulled out: nothing to open, and no beep beyond the device change's own.
  line9.reset();
  data->usb.clear();
  // Cleared so that the single expected beep is the device change's own.
  host.reset_beeps();
  ASSERT_NO_FATAL_FAILURE(handle_device_change());
  EXPECT_EQ(form.controls.ComPortNumberBox.items(), std::vector<std::string>{"НЕТ ПОРТОВ"});
  EXPECT_EQ(form.controls.ComPortNumberBox.colour(), ui::colour::Red);
  EXPECT_EQ(form.controls.ComPortTestUnAvailable.text(), "НЕ НАЙДЕН");
  EXPECT_EQ(form.controls.ComPortTestUnAvailable.colour(), ui::colour::Red);
  EXPECT_EQ(form.ports.port(), nullptr);
  EXPECT_FALSE(form.controls.RequestAddress.enabled());
  EXPECT_EQ(host.beeps(), 1);

  // Another bridge arrives.
  PublishedPty line5(5);
  data->usb = {std::string(kCp210x) + " (COM5)"};
  ASSERT_NO_FATAL_FAILURE(handle_device_change());
  EXPECT_EQ(form.controls.ComPortNumberBox.items(), std::vector<std::string>{"COM5"});
  EXPECT_EQ(form.controls.ComPortTestUnAvailable.text(), "открыт");
  EXPECT_EQ(form.controls.ComPortTest.text(), "5");
  EXPECT_TRUE(form.controls.RequestAddress.enabled());
  EXPECT_FALSE(form.poll.PollActive);
}

}  // namespace
