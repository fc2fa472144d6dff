// Safe writes from the command line against a simulated ESP8266 on a pseudo-terminal:
// the backup taken before a write holds what was read and no pass phrase, a backup that
// cannot be written stops the write before anything is sent, and --verify reads the
// module back and names a field the module said OK to but did not keep.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "profile/Backups.h"
#include "profile/Json.h"
#include "profile/Profile.h"
#include "sim/TerminalSimulator.h"
#include "sim/modules/Esp8266Module.h"
#include "support/Esp8266InService.h"
#include "support/ScopedDataHome.h"
#include "support/ScopedRuntimeDir.h"
#include "ui/Timing.h"

namespace {

namespace fs = std::filesystem;
using Config = sim::Esp8266Module::Config;
using test::CliResult;

// The terminal's serial number: through the terminal, the backup file is named by these six
// digits.
constexpr int kPort = 163;
constexpr std::uint32_t kSerial = 987654;

// Every entry of the folder as a full path, or none when the folder does not exist yet, as before
// the first backup.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().string());
  return files;
}

// The whole file as text. A file that cannot be opened gives an empty string, because the failed
// stream yields nothing.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The line after "Prefix: ", or empty.
std::string LineAfter(const std::string& out, const std::string& prefix) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(prefix)) return line.substr(prefix.size());
  }
  // Only the first line with the prefix counts. A missing prefix and an empty value both give "",
  // which is how the --no-backup run shows that no backup was named.
  return {};
}

// The parameter picks the line: true runs every test with --direct and a terminal in direct mode,
// false runs it through the terminal.
class SafeWriteCli : public ::testing::TestWithParam<bool> {
 protected:
  // Timing runs at speedup 4 for each test and goes back to 1 in TearDown, so tests that follow in
  // the same process see normal timing.
  void SetUp() override { ui::timing::set_speedup(4); }
  void TearDown() override {
    terminal.reset();
    ui::timing::set_speedup(1);
  }

  bool direct() const { return GetParam(); }

  // `lost_line`: the module answers OK to lines beginning with it and keeps nothing.
  void StartModule(Config config, const std::string& lost_line = {}) {
    // Any earlier simulator is dropped first, so a test may call this again with a new
    // configuration.
    terminal.reset();
    sim::TerminalConfig t;
    t.com_number = kPort;
    t.description.reset();
    t.direct = direct();
    // Matches the "--address 4" that Cli adds to every command.
    t.address = 4;
    t.serial_number = kSerial;
    auto emulator = std::make_unique<sim::Esp8266Module>(std::move(config), sim::Esp8266Module::Durations{});
    if (!lost_line.empty()) {
      ASSERT_TRUE(emulator->StoreNothing(lost_line));
    }
    // The raw pointer is taken before the unique_ptr moves into the terminal, so tests can look at
    // what the module stored. TearDown resets the terminal before this pointer could be used
    // again.
    module = emulator.get();
    terminal = std::make_unique<sim::TerminalSimulator>(t, std::move(emulator));
  }

  CliResult Cli(std::vector<std::string> args) {
    // The port options go after the command's own: {"write", "--set", X} runs as write --set X
    // --port COM163 --speed 115200 --address 4, plus --direct in the direct run.
    const std::vector<std::string> line = {"--port", "COM" + std::to_string(kPort), "--speed", "115200",
                                           "--address", "4"};
    args.insert(args.end(), line.begin(), line.end());
    if (direct()) args.push_back("--direct");
    return test::RunCli(args);
  }

  test::ScopedRuntimeDir runtime_dir;
  test::ScopedDataHome data_home;
  std::unique_ptr<sim::TerminalSimulator> terminal;
  sim::Esp8266Module* module = nullptr;
};

TEST_P(SafeWriteCli, AWriteLeavesOneBackupOfWhatWasReadAndNoPassPhrase) {
  StartModule(test::Esp8266InService());
  const CliResult r = Cli({"write", "--set", "ESP8266_STA_SSID=Цех-1"});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  // The module keeps the SSID one byte per letter, three bytes for the three Cyrillic letters,
  // where the UTF-8 argument had two per letter.
  EXPECT_EQ(module->stored().join_ssid, "\xD6\xE5\xF5-1") << "the write went through";  // "Цех-1"

  const auto files = FilesIn(data_home.backups());
  ASSERT_EQ(files.size(), 1u);
  // The "Backup: " line names the same path the folder listing finds.
  EXPECT_EQ(LineAfter(r.out, "Backup: "), files[0]);
  const std::string text = Read(files[0]);
  // None of these strings may appear anywhere in the backup text.
  for (const char* secret : {"warehouse-key", "terminal-key", "SecurityKey"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
  }
  std::string error;
  const auto backup = cli::ParseProfile(text, &error);
  ASSERT_TRUE(backup) << error;
  EXPECT_EQ(backup->family, "ESP8266");
  const std::map<std::string, std::string> fields(backup->fields.begin(), backup->fields.end());
  // The values before the write, not the ones it sent.
  EXPECT_EQ(fields.at("ESP8266_STA_SSID"), "Склад-2");
  EXPECT_EQ(fields.at("ESP8266_AP_SSID"), "KR-210");
  EXPECT_EQ(fields.at("ESP8266_STA_NetWorkAddress"), "10.1.2.30");

  const auto name = profile::ParseBackupName(fs::path(files[0]).filename().string());
  ASSERT_TRUE(name);
  EXPECT_EQ(name->family, "ESP8266");
  // Direct, the id is the twelve MAC digits the read found. Through the terminal, it is the
  // terminal's serial 987654, six digits.
  EXPECT_EQ(name->id, direct() ? profile::MacDigits(fields.at("ESP8266_MacAddress")) : std::to_string(kSerial));
  EXPECT_EQ(name->id.size(), direct() ? 12u : 6u);
  struct stat st {};
  ASSERT_EQ(::stat(files[0].c_str(), &st), 0);
  // Owner read and write only; group and others get nothing.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // --no-backup writes without one.
  const CliResult again = Cli({"write", "--no-backup", "--set", "ESP8266_STA_SSID=Цех-2"});
  ASSERT_EQ(again.code, 0) << again.out << again.err;
  EXPECT_EQ(LineAfter(again.out, "Backup: "), "");
  // Still one file, so the second write added none.
  EXPECT_EQ(FilesIn(data_home.backups()).size(), 1u);
}

TEST_P(SafeWriteCli, ABackupThatCannotBeWrittenStopsTheWriteBeforeAnythingIsSent) {
  StartModule(test::Esp8266InService());
  // A file where the program's folder should be: nobody, root neither, can make it.
  std::ofstream(data_home.path() + "/zelpo-k-wifi") << "in the way";
  const CliResult r = Cli({"write", "--monitor", "--set", "ESP8266_STA_SSID=Цех-1"});
  // Exit 1 names both the failure and the backups folder it could not write to.
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("the backup could not be written"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(data_home.backups()), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nothing was sent to the module"), std::string::npos) << r.err;
  // The module still holds exactly the configuration it started with.
  EXPECT_EQ(module->stored(), test::Esp8266InService());
  // The monitor saw the read's queries and not one set command.
  EXPECT_NE(r.err.find("> AT+CWJAP_DEF?"), std::string::npos) << r.err;
  // "_DEF=" is the form of a set command, so no write reached the line.
  EXPECT_EQ(r.err.find("_DEF="), std::string::npos) << r.err;
}

TEST_P(SafeWriteCli, VerifyConfirmsAWriteTheModuleKept) {
  StartModule(test::Esp8266InService());
  const CliResult r = Cli({"write", "--verify", "--set", "ESP8266_AP_SSID=Весы-7"});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Differs:"), std::string::npos) << r.out;
  // The one field the write changed from what was read.
  EXPECT_EQ(LineAfter(r.out, "Verified: "), "1 fields") << r.out;
  EXPECT_EQ(module->stored().soft_ap.ssid, "\xC2\xE5\xF1\xFB-7");  // "Весы-7"
}

TEST_P(SafeWriteCli, VerifyNamesTheFieldAModuleSaidOkToButDidNotKeep) {
  // The module answers OK to lines beginning "AT+CWSAP_DEF=" but keeps nothing, so the AP SSID
  // write is lost while the station SSID write lands.
  StartModule(test::Esp8266InService(), "AT+CWSAP_DEF=");
  const CliResult r = Cli({"write", "--verify", "--set", "ESP8266_AP_SSID=Весы-7", "--set", "ESP8266_STA_SSID=Цех-1"});
  // Exit 1 even though every reply was OK, because the read-back found a difference.
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("WiFiMessage: Параметры Wi-Fi записаны"), std::string::npos) << "the replies were all good";
  EXPECT_NE(r.out.find("Differs: ESP8266_AP_SSID: wrote \"Весы-7\", module holds \"KR-210\"\n"), std::string::npos)
      << r.out;
  // Only the lost line's field: the station's SSID went through.
  EXPECT_EQ(r.out.find("Differs: ESP8266_STA_SSID"), std::string::npos) << r.out;
  // There is no "Verified:" line once any field differs.
  EXPECT_EQ(r.out.find("Verified:"), std::string::npos) << r.out;

  // The same module again: it still holds "KR-210", because the earlier AP write was lost too.
  const CliResult json = Cli({"write", "--verify", "--json", "--set", "ESP8266_AP_SSID=Весы-8"});
  EXPECT_EQ(json.code, 1) << json.out << json.err;
  const auto root = cli::json::Parse(json.out);
  ASSERT_TRUE(root) << json.out;
  const auto* backup = root->Find("backup");
  ASSERT_TRUE(backup && backup->kind == cli::json::Value::Kind::String) << json.out;
  // The backup path in the JSON names a file that exists.
  EXPECT_TRUE(fs::exists(backup->string));
  const auto* verify = root->Find("verify");
  ASSERT_NE(verify, nullptr) << json.out;
  const auto* differs = verify->Find("differs");
  ASSERT_TRUE(differs && differs->array.size() == 1u) << json.out;
  EXPECT_EQ(differs->array[0].Find("field")->string, "ESP8266_AP_SSID");
  EXPECT_EQ(differs->array[0].Find("wrote")->string, "Весы-8");
  EXPECT_EQ(differs->array[0].Find("holds")->string, "KR-210");
}

// Each test runs twice, with the suffixes Direct and ThroughTerminal.
INSTANTIATE_TEST_SUITE_P(Line, SafeWriteCli, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Direct" : "ThroughTerminal"; });

}  // namespace
