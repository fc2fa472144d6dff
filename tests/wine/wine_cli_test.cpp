// The Windows command line (zelpo-k-wifi-cli.exe) under Wine against the simulator: the
// Wine prefix's dosdevices/comN link to the simulator's port is a COM port for the Win32
// build, so its CreateFile, DCB, overlapped writes and reads meet a real serial line.
// The prefix is made once by the test command (wineboot) before these run.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/ChildProcess.h"
#include "sim/TerminalSimulator.h"
#include "sim/modules/ModuleFactory.h"
#include "support/ScopedRuntimeDir.h"

namespace {

const std::string kExpectedRead[] = {"WiFiModuleType: XB24", "MacAddress: 00-13-A2-40-B7-C8",
                                     "DestinationPort: 9750"};

class WineCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::is_directory(std::string(ZELPO_WINEPREFIX) + "/dosdevices"))
        << "no Wine prefix at " << ZELPO_WINEPREFIX << " (the test command makes it)";
    ::setenv("WINEPREFIX", ZELPO_WINEPREFIX, 1);
    ::setenv("WINEDEBUG", "-all", 1);
    ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  }
  void TearDown() override {
    for (const auto& link : links_) std::filesystem::remove(link);
  }

  // A simulated XB24 (behind a terminal unless direct) as COMn of the Wine prefix.
  std::unique_ptr<sim::TerminalSimulator> Start(int com, bool direct) {
    sim::TerminalConfig t;
    t.com_number = com;
    t.description.reset();
    t.direct = direct;
    auto terminal = std::make_unique<sim::TerminalSimulator>(t, sim::MakeModule("xb24", direct));
    LinkComPort(com, runtime_dir_.ports_directory() + "/COM" + std::to_string(com));
    return terminal;
  }

  // Through the ports directory's link: when the simulator withdraws it the COM port
  // disappears for Wine too.
  void LinkComPort(int com, const std::string& target) {
    const std::string link = std::string(ZELPO_WINEPREFIX) + "/dosdevices/com" + std::to_string(com);
    std::filesystem::remove(link);
    std::filesystem::create_symlink(target, link);
    links_.push_back(link);
  }

  static std::vector<std::string> Cli(std::vector<std::string> args) {
    args.insert(args.begin(), {ZELPO_WINE_PROGRAM, ZELPO_WINDOWS_CLI});
    return args;
  }

  static std::vector<std::string> Direct(int com, std::vector<std::string> args) {
    for (const std::string& option : {std::string("--port"), "COM" + std::to_string(com),
                                      std::string("--speed"), std::string("115200"),
                                      std::string("--direct")}) {
      args.push_back(option);
    }
    return args;
  }

  // Windows writes its console lines with CR LF; the lines are compared without the CR.
  static bool Has(std::string text, const std::string& part) {
    std::erase(text, '\r');
    return text.find(part) != std::string::npos;
  }

  static bool FirstLineSent(test::ChildProcess& child) {
    return child.ReadUntil([](const std::string& err) { return err.find("> AT") != std::string::npos; });
  }

  test::ScopedRuntimeDir runtime_dir_;
  std::vector<std::string> links_;
};

// One family written and read back over both routes: through the terminal's pass-through
// and with the module on the line itself.
class WineCliRoute : public WineCli, public ::testing::WithParamInterface<bool> {};

TEST_P(WineCliRoute, WritesAModuleAndReadsItBack) {
  const bool direct = GetParam();
  const int com = direct ? 42 : 41;
  const auto terminal = Start(com, direct);
  const auto on_route = [&](std::vector<std::string> args) {
    if (direct) return Direct(com, std::move(args));
    args.insert(args.end(), {"--port", "COM" + std::to_string(com)});
    return args;
  };
  test::ChildProcess write(Cli(on_route({"write", "--set", "SSID=Shop-1", "--set", "DestinationPort=9751"})));
  ASSERT_EQ(write.Wait(), 0) << write.err() << write.out();
  EXPECT_TRUE(Has(write.out(), "WiFiMessage: Параметры Wi-Fi записаны\n")) << write.out();

  test::ChildProcess read(Cli(on_route({"read"})));
  ASSERT_EQ(read.Wait(), 0) << read.err() << read.out();
  for (const std::string line : {"WiFiModuleType: XB24", "MacAddress: 00-13-A2-40-B7-C8",
                                 "SSID: Shop-1", "DestinationPort: 9751"}) {
    EXPECT_TRUE(Has(read.out(), line + "\n")) << read.out();
  }
  if (!direct) {
    EXPECT_GE(terminal->pass_throughs(), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, WineCliRoute, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Direct" : "ThroughTerminal"; });

TEST_F(WineCli, APortThatVanishesMidReadEndsWithExit3) {
  const auto terminal = Start(43, true);
  test::ChildProcess child(Cli(Direct(43, {"read", "--monitor"})));
  ASSERT_TRUE(FirstLineSent(child)) << child.err();
  terminal->Unplug();  // the far end of the pty closes and the link goes
  EXPECT_EQ(child.Wait(), 3) << child.err();
  EXPECT_TRUE(Has(child.err(), "zelpo-k-wifi-cli: the port was lost during the read")) << child.err();
  EXPECT_TRUE(child.out().empty()) << child.out();
}

// Wine lets two processes open one COM port; the refusal seen here is the named mutex
// every copy of the program takes, which stands beside the driver's own on Windows.
TEST_F(WineCli, APortHeldByAnotherCopyIsBusy) {
  const auto terminal = Start(44, true);
  test::ChildProcess holder(Cli(Direct(44, {"read", "--monitor"})));
  ASSERT_TRUE(FirstLineSent(holder)) << holder.err();
  test::ChildProcess second(Cli(Direct(44, {"read"})));
  EXPECT_EQ(second.Wait(), 3) << second.err();
  EXPECT_TRUE(Has(second.err(), "port COM44 could not be opened")) << second.err();
  EXPECT_TRUE(Has(second.err(), "занят")) << second.err();
  // The holder is not disturbed.
  EXPECT_EQ(holder.Wait(), 0) << holder.err();
  for (const std::string& line : kExpectedRead) EXPECT_TRUE(Has(holder.out(), line + "\n")) << holder.out();
}

TEST_F(WineCli, APortThatDoesNotExistIsReported) {
  test::ChildProcess child(Cli({"read", "--port", "COM45"}));
  EXPECT_EQ(child.Wait(), 3) << child.err();
  EXPECT_TRUE(Has(child.err(), "port COM45 could not be opened")) << child.err();
  EXPECT_TRUE(child.out().empty()) << child.out();
}

}  // namespace
