// "--port all": four simulated bridges with four module families take one network at
// once and all hold it afterwards; a port pulled out mid-way ends its own session only;
// Ctrl-C stops every session. The sessions run on threads side by side, so these tests
// are also run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/ChildProcess.h"
#include "cli/CliRun.h"
#include "profile/Json.h"
#include "cli/NetworkFiles.h"
#include "sim/TerminalSimulator.h"
#include "sim/modules/ModuleFactory.h"
#include "support/ScopedRuntimeDir.h"
#include "ui/Timing.h"

namespace {

using test::CliResult;

// A module that tells when the program first spoke to it: its operation is under way.
class Announcing : public sim::ModuleEmulator {
 public:
  Announcing(std::unique_ptr<sim::ModuleEmulator> module, std::atomic<bool>& spoken)
      : module_(std::move(module)), spoken_(spoken) {}
  std::string Receive(std::string_view bytes, Clock::time_point now) override {
    spoken_.store(true);
    return module_->Receive(bytes, now);
  }
  std::string Poll(Clock::time_point now) override { return module_->Poll(now); }
  Clock::time_point NextDue() const override { return module_->NextDue(); }

 private:
  std::unique_ptr<sim::ModuleEmulator> module_;
  std::atomic<bool>& spoken_;
};

struct Bench {
  int port;
  const char* module;
  std::string family;
  std::string ssid_field;  // where the read shows the station's SSID
  std::string ip_field;    // ... and its address
};

const std::vector<Bench> kBenches = {
    {171, "xb24", "XB24", "SSID", "IpNetWorkAddress"},
    {172, "esp8266", "ESP8266", "ESP8266_STA_SSID", "ESP8266_STA_NetWorkAddress"},
    {173, "nina-w", "NINA-W", "NINA_W_Station_SSID", "NINA_W_Station_NetWorkAddress"},
    {174, "bw16", "BW16 Ai-Thinker", "Ai_Thinker_BW16_STA_SSID", "Ai_Thinker_BW16_STA_NetWorkAddress"},
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The line printed for a port, empty when none.
std::string LineOf(const std::string& out, int port) {
  for (const std::string& line : Lines(out)) {
    if (line.starts_with("COM" + std::to_string(port) + "\t")) return line;
  }
  return {};
}

class AllPorts : public ::testing::Test {
 protected:
  // The "+++" guard times of the XB24 and NINA-W must outlast what a loaded machine may
  // stall the line for; at this pace they do.
  void SetUp() override { ui::timing::set_speedup(2); }
  void TearDown() override {
    terminals.clear();
    ui::timing::set_speedup(1);
  }

  void Plug(const Bench& bench, std::unique_ptr<sim::ModuleEmulator> module = nullptr) {
    sim::TerminalConfig t;
    t.com_number = bench.port;
    t.direct = true;  // published as the maker's bridge, the module on the line
    if (!module) module = sim::MakeModule(bench.module, true);
    terminals[bench.port] = std::make_unique<sim::TerminalSimulator>(t, std::move(module));
  }

  static CliResult Cli(std::vector<std::string> args) {
    for (const char* option : {"--port", "all", "--speed", "115200", "--direct"}) args.emplace_back(option);
    return test::RunCli(args);
  }

  test::ScopedRuntimeDir runtime_dir;
  std::map<int, std::unique_ptr<sim::TerminalSimulator>> terminals;
};

TEST_F(AllPorts, FourFamiliesTakeOneNetworkAtOnce) {
  for (const Bench& bench : kBenches) Plug(bench);
  const std::string file = test::WriteFile(runtime_dir.path() + "/network.json", test::kStationStatic);

  const CliResult write = Cli({"write", "--network", file});
  EXPECT_EQ(write.code, 0) << write.err << write.out;
  EXPECT_EQ(Lines(write.out).size(), kBenches.size()) << write.out;
  EXPECT_TRUE(test::ShowsNoSecret(write.out + write.err)) << write.out << write.err;
  for (const Bench& bench : kBenches) {
    const std::string line = LineOf(write.out, bench.port);
    EXPECT_NE(line.find("\t" + bench.family + "\tok: Параметры Wi-Fi записаны"), std::string::npos) << line;
    EXPECT_NE(line.find("\tMAC "), std::string::npos) << line;
  }

  const CliResult read = Cli({"read", "--json"});
  ASSERT_EQ(read.code, 0) << read.err;
  cli::json::ParseError error;
  const auto array = cli::json::Parse(read.out, &error);
  ASSERT_TRUE(array && array->kind == cli::json::Value::Kind::Array) << error.what << "\n" << read.out;
  ASSERT_EQ(array->array.size(), kBenches.size()) << read.out;
  for (std::size_t i = 0; i < kBenches.size(); ++i) {
    const Bench& bench = kBenches[i];
    const cli::json::Value& port = array->array[i];
    SCOPED_TRACE(bench.family);
    EXPECT_EQ(port.Find("port")->string, "COM" + std::to_string(bench.port));
    EXPECT_EQ(port.Find("family")->string, bench.family);
    EXPECT_TRUE(port.Find("ok")->boolean);
    EXPECT_EQ(port.Find("exit")->number, 0);
    const cli::json::Value* fields = port.Find("fields");
    ASSERT_NE(fields, nullptr);
    ASSERT_NE(fields->Find(bench.ssid_field), nullptr) << read.out;
    EXPECT_EQ(fields->Find(bench.ssid_field)->string, "plantnet");
    ASSERT_NE(fields->Find(bench.ip_field), nullptr) << read.out;
    EXPECT_EQ(fields->Find(bench.ip_field)->string, "10.20.30.40");
  }
}

TEST_F(AllPorts, APortLostMidwayEndsOnlyItsOwnSession) {
  std::atomic<bool> spoken{false};
  Plug(kBenches[1], std::make_unique<Announcing>(sim::MakeModule("esp8266", true), spoken));
  Plug(kBenches[2]);
  Plug(kBenches[3]);
  CliResult read;
  std::thread run([&] { read = Cli({"read"}); });
  while (!spoken.load()) std::this_thread::yield();
  terminals[kBenches[1].port]->Unplug();  // mid-read: the other two see a device change
  run.join();

  EXPECT_EQ(read.code, 3) << read.out << read.err;
  EXPECT_EQ(Lines(read.out).size(), 3u) << read.out;
  EXPECT_NE(LineOf(read.out, kBenches[1].port).find("exit 3: the port was lost during the read"), std::string::npos)
      << read.out;
  for (const Bench& bench : {kBenches[2], kBenches[3]}) {
    EXPECT_NE(LineOf(read.out, bench.port).find("\t" + bench.family + "\tok: Параметры Wi-Fi прочитаны"),
              std::string::npos)
        << read.out;
  }
}

TEST_F(AllPorts, NoBridgeIsAPortErrorAndABadFileIsRefusedOnce) {
  const CliResult read = Cli({"read"});
  EXPECT_EQ(read.code, 3);
  EXPECT_NE(read.err.find("--port all: no USB bridge"), std::string::npos) << read.err;

  Plug(kBenches[1]);
  Plug(kBenches[3]);
  const std::string file = test::WriteFile(runtime_dir.path() + "/network.json", R"({"mode": "mesh"})");
  const CliResult write = Cli({"write", "--network", file});
  EXPECT_EQ(write.code, 2);
  EXPECT_EQ(write.err, "zelpo-k-wifi-cli: network file " + file + ": mode: \"mesh\" is not one of \"station\", "
                       "\"access_point\", \"station+access_point\"\n");
  EXPECT_TRUE(write.out.empty()) << write.out;
}

TEST_F(AllPorts, CtrlCStopsEverySession) {
  ui::timing::set_speedup(1);  // the program runs as shipped
  Plug(kBenches[1]);
  Plug(kBenches[3]);
  test::ChildProcess child({ZELPO_CLI_PROGRAM, "read", "--port", "all", "--direct", "--speed", "115200", "--monitor"});
  // Both sessions have sent: each owns its line.
  ASSERT_TRUE(child.ReadUntil([](const std::string& err) {
    return err.find("COM172 > AT") != std::string::npos && err.find("COM174 > AT") != std::string::npos;
  })) << child.err();
  child.Signal(SIGINT);
  EXPECT_EQ(child.Wait(), 130);
  for (const Bench& bench : {kBenches[1], kBenches[3]}) {
    EXPECT_NE(LineOf(child.out(), bench.port).find("exit 130: interrupted during the read"), std::string::npos)
        << child.out();
  }
}

}  // namespace
