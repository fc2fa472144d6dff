// The command line against a simulated ESP8266 on a pseudo-terminal, run in-process at a
// raised time scale: what it prints is what the page shows, a write reaches the module,
// --json parses, and a profile carries one module's page to another.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "profile/Json.h"
#include "sim/TerminalSimulator.h"
#include "sim/modules/Esp8266Module.h"
#include "support/Esp8266InService.h"
#include "support/ScopedDataHome.h"
#include "support/ScopedRuntimeDir.h"
#include "ui/Timing.h"

namespace {

using Config = sim::Esp8266Module::Config;

// The simulated COM number. Cli names the port as COM160 by default, and the ports test looks for
// that name in the list.
constexpr int kPort = 160;

using Result = test::CliResult;

// Reads the whole file in binary mode, so the monitor log's line ends are compared exactly as
// written.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
using test::FieldLines;

// Parameterised on the line: true runs every command with --direct, and false goes through the
// simulated terminal at address 4. The two subclasses below reuse this fixture but are
// instantiated only with true.
class Esp8266Cli : public ::testing::TestWithParam<bool> {
 protected:
  // Slower than the window's own end-to-end tests: every command is a whole session, and
  // a session opened while the module still restarts from the last write misses it.
  void SetUp() override { ui::timing::set_speedup(4); }
  // Destroys this test's terminal first, then puts the time scale back to 1, so the next test
  // starts at the normal pace with no simulator left over.
  void TearDown() override {
    terminal.reset();
    ui::timing::set_speedup(1);
  }

  bool direct() const { return GetParam(); }

  // `bridge`: the port is published as a USB bridge, as auto-detection wants it.
  void StartModule(Config config, bool bridge = false) {
    // A second call, as in the profile test, drops the earlier terminal and its module first, so
    // only one simulator stands on COM160 at a time.
    terminal.reset();
    sim::TerminalConfig t;
    t.com_number = kPort;
    // Without a description the port is not published as a USB bridge. Only the ports test passes
    // bridge = true.
    if (!bridge) t.description.reset();
    t.direct = direct();
    // The terminal's address. Cli always passes --address 4, so both sides agree.
    t.address = 4;
    // Default Durations. The raw pointer is taken before ownership moves to the terminal, so tests
    // can call stored(). It stays valid until the next StartModule or TearDown.
    auto emulator = std::make_unique<sim::Esp8266Module>(std::move(config), sim::Esp8266Module::Durations{});
    module = emulator.get();
    terminal = std::make_unique<sim::TerminalSimulator>(t, std::move(emulator));
  }

  // Appends the port, speed and address options after the command's own arguments, plus --direct
  // when the parameter is true. The port may also be "auto" or a tty path.
  Result Cli(std::vector<std::string> args, std::string port = "COM" + std::to_string(kPort)) {
    const std::vector<std::string> line = {"--port", port, "--speed", "115200", "--address", "4"};
    args.insert(args.end(), line.begin(), line.end());
    if (direct()) args.push_back("--direct");
    return Run(args);
  }

  // Runs the arguments unchanged, for commands such as "ports" that take no port options.
  static Result Run(const std::vector<std::string>& args) { return test::RunCli(args); }

  // Sits inside the per-test runtime directory. The refusal test also writes a foreign profile
  // there.
  std::string Profile() const { return runtime_dir.path() + "/profile.json"; }

  test::ScopedRuntimeDir runtime_dir;
  test::ScopedDataHome data_home;  // the writes' backups
  std::unique_ptr<sim::TerminalSimulator> terminal;
  // Borrowed from the terminal, which owns the emulator; null until StartModule.
  sim::Esp8266Module* module = nullptr;
};

// Checks order, not adjacency: other field lines may sit between the expected ones, and the module
// and status lines come first in the output.
TEST_P(Esp8266Cli, ReadPrintsTheModulesValuesInThePagesOrder) {
  StartModule(test::Esp8266InService());
  const Result r = Cli({"read"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("WiFiModuleType: ESP8266\nWiFiMessage: Параметры Wi-Fi прочитаны\n")) << r.out;
  const std::vector<std::string> fields = FieldLines(r.out);
  const std::vector<std::string> expected_in_order = {
      "ESP8266_NetWorkType: STA+AP",        "ESP8266_AT_Version: 1.6.2.0",
      "ESP8266_STA_SSID: Склад-2",          "ESP8266_STA_Addressing: Static",
      "ESP8266_STA_NetWorkAddress: 10.1.2.30", "ESP8266_AP_SSID: KR-210",
      "ESP8266_AP_Encryption: WPA2",        "ESP8266_AP_FreqChannel: №11: 2462 МГц",
      "ESP8266_AP_Addressing: DHCP"};
  // Each search starts at the previous match, so a line placed before its predecessor is not
  // found. For example, if the AP SSID came before the STA SSID, the search from the STA SSID's
  // index would never reach it.
  std::size_t at = 0;
  for (const std::string& line : expected_in_order) {
    const auto it = std::find(fields.begin() + static_cast<long>(at), fields.end(), line);
    ASSERT_NE(it, fields.end()) << line << " missing or out of order in\n" << r.out;
    at = static_cast<std::size_t>(it - fields.begin());
  }
  // The in-service pass phrase must not appear anywhere in a plain read's output.
  EXPECT_EQ(r.out.find("terminal-key"), std::string::npos);
  EXPECT_EQ(module->stored(), test::Esp8266InService()) << "a read changes nothing";
}

// The JSON field names and values, joined as "Name: value", must equal the text read's field lines
// one for one, in the order the parsed object yields them.
TEST_P(Esp8266Cli, JsonHoldsTheSameFieldsAndParses) {
  StartModule(test::Esp8266InService());
  const Result text = Cli({"read"});
  ASSERT_EQ(text.code, 0) << text.err;
  const Result json = Cli({"read", "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  cli::json::ParseError error;
  const auto root = cli::json::Parse(json.out, &error);
  ASSERT_TRUE(root) << error.what << "\n" << json.out;
  EXPECT_EQ(root->Find("module")->string, "ESP8266");
  EXPECT_EQ(root->Find("status")->string, "Параметры Wi-Fi прочитаны");
  EXPECT_TRUE(root->Find("ok")->boolean);
  std::vector<std::string> from_json;
  for (const auto& [name, value] : root->Find("fields")->object) from_json.push_back(name + ": " + value.string);
  EXPECT_EQ(from_json, FieldLines(text.out));
}

// Starts from the factory configuration, so every value checked afterwards comes from this write.
TEST_P(Esp8266Cli, WriteThenReadRoundTrips) {
  StartModule(sim::Esp8266Module::FactoryConfig());
  const Result w = Cli({"write", "--set", "ESP8266_NetWorkType=STA+AP", "--set", "ESP8266_STA_SSID=Цех-5",
                        "--set", "ESP8266_STA_SecurityKey=line-key", "--set", "ESP8266_AP_SSID=Весы-7",
                        "--set", "ESP8266_AP_Encryption=WPA+WPA2", "--set", "ESP8266_AP_SecurityKey=apkey-2024",
                        "--set", "ESP8266_AP_FreqChannel=9"});
  ASSERT_EQ(w.code, 0) << w.err << w.out;
  // The first output line names the backup the write took under the data home, its file name
  // starting with the family. Everything after that line is the module and status lines.
  const std::string backup = "Backup: " + data_home.backups() + "/ESP8266-";
  ASSERT_TRUE(w.out.starts_with(backup)) << w.out;
  EXPECT_EQ(w.out.substr(w.out.find('\n') + 1), "WiFiModuleType: ESP8266\nWiFiMessage: Параметры Wi-Fi записаны\n");
  // The pass phrases are checked on the module itself rather than through a read.
  const Config stored = module->stored();
  // The write set the network type to STA+AP, and the emulator stores that as mode 3.
  EXPECT_EQ(stored.mode, 3);
  EXPECT_EQ(stored.join_pass_phrase, "line-key");
  EXPECT_EQ(stored.soft_ap.pass_phrase, "apkey-2024");
  EXPECT_EQ(stored.soft_ap.channel, 9);

  const Result r = Cli({"read"});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto fields = FieldLines(r.out);
  // The page shows a channel with its frequency, 2407 + 5 × channel MHz: channel 9 gives 2452,
  // just as channel 11 gave 2462 in the first test.
  for (const char* line : {"ESP8266_NetWorkType: STA+AP", "ESP8266_STA_SSID: Цех-5", "ESP8266_AP_SSID: Весы-7",
                           "ESP8266_AP_Encryption: WPA+WPA2", "ESP8266_AP_FreqChannel: №9: 2452 МГц"}) {
    EXPECT_NE(std::find(fields.begin(), fields.end(), line), fields.end()) << line << "\n" << r.out;
  }
}

// Reads and saves a profile from the in-service module, writes it to a factory-fresh module, then
// reads again and compares the two pages.
TEST_P(Esp8266Cli, ProfileOfOneModuleReproducesItsPageOnAnother) {
  StartModule(test::Esp8266InService());
  const Result first = Cli({"read", "--save", Profile()});
  ASSERT_EQ(first.code, 0) << first.err;
  std::ifstream in(Profile());
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto profile = cli::json::Parse(saved);
  ASSERT_TRUE(profile) << saved;
  // The profile records its family; the refusal test relies on this when it writes an XB24 profile
  // to be refused.
  EXPECT_EQ(profile->Find("family")->string, "ESP8266");
  const cli::json::Value* fields = profile->Find("fields");
  ASSERT_NE(fields, nullptr) << saved;
  EXPECT_EQ(fields->Find("ESP8266_AP_SSID")->string, "KR-210");
  // Pass phrases stay out of a profile without --with-secrets.
  EXPECT_EQ(fields->Find("ESP8266_AP_SecurityKey"), nullptr) << saved;
  EXPECT_EQ(fields->Find("ESP8266_STA_SecurityKey"), nullptr) << saved;
  EXPECT_EQ(fields->Find("ESP8266_AT_Version"), nullptr) << "shown only";

  StartModule(sim::Esp8266Module::FactoryConfig());
  // The profile lacks the AP pass phrase, so it is supplied with --set. With it, the second
  // module's page must equal the first's line for line.
  const Result w = Cli({"write", "--profile", Profile(), "--set", "ESP8266_AP_SecurityKey=terminal-key"});
  ASSERT_EQ(w.code, 0) << w.err << w.out;
  const Result second = Cli({"read"});
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_EQ(FieldLines(second.out), FieldLines(first.out));
}

// Through a terminal the reset is offered only after a read, which the command does first.
TEST_P(Esp8266Cli, MakersNetworkThenResetToTheFactory) {
  StartModule(test::Esp8266InService());
  // Stores the maker's preset network. The expected pass phrase comes from the presets file
  // shipped beside the program.
  const Result maker = Cli({"write", "--maker-network"});
  ASSERT_EQ(maker.code, 0) << maker.err << maker.out;
  Config stored = module->stored();
  EXPECT_EQ(stored.join_ssid, "zelpo-k");
  EXPECT_EQ(stored.join_pass_phrase, "velotrandem4k");  // from the presets file beside the program

  // After the reset, the stored configuration must equal FactoryConfig field for field.
  const Result reset = Cli({"reset", "--yes"});
  ASSERT_EQ(reset.code, 0) << reset.err;
  EXPECT_EQ(reset.out, "WiFiModuleType: ESP8266\nWiFiMessage: Параметры Wi-Fi сброшены\n");
  EXPECT_EQ(module->stored(), sim::Esp8266Module::FactoryConfig());
}

// Runs every Esp8266Cli test twice, named Direct and ThroughTerminal after the parameter.
INSTANTIATE_TEST_SUITE_P(Line, Esp8266Cli, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Direct" : "ThroughTerminal"; });

// Refused input after the read: a one-line message naming it, exit 2, nothing written.
class Esp8266CliRefusal : public Esp8266Cli {};

// Every case runs against the same in-service module and must leave it unchanged: a refusal made
// after the read writes nothing, exits with 2 and prints exactly one error line.
TEST_P(Esp8266CliRefusal, RefusedInputWritesNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  {
    std::ofstream other(Profile());
    other << R"({"family": "XB24", "fields": {"ID": "net"}})";
  }
  const std::vector<Case> cases = {
      {{"write", "--set", "ESP8266_NoSuchField=1"}, "unknown control ESP8266_NoSuchField on the ESP8266 page"},
      {{"write", "--set", "ESP8266_AP_Encryption=WEP"}, "unknown item \"WEP\" for ESP8266_AP_Encryption"},
      {{"write", "--set", "ESP8266_AT_Version=9"}, "ESP8266_AT_Version is shown only"},
      {{"write", "--set", "ESP8266_AP_SSID=雪"}, "the page refuses the value of ESP8266_AP_SSID"},
      {{"write", "--profile", Profile()}, "is for the XB24 page, but the module found is ESP8266"},
  };
  StartModule(test::Esp8266InService());
  for (const Case& c : cases) {
    const Result r = Cli(c.args);
    EXPECT_EQ(r.code, 2) << c.message << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Exactly one newline proves the refusal message is a single line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(module->stored(), test::Esp8266InService()) << c.message;
  }
}

INSTANTIATE_TEST_SUITE_P(Line, Esp8266CliRefusal, ::testing::Values(true),
                         [](const auto&) { return "Direct"; });

// The port list, and the bridge found by itself.
class Esp8266CliCommands : public Esp8266Cli {};

// Publishes the port as a USB bridge, so "ports" marks it and "--port auto" can pick it.
TEST_P(Esp8266CliCommands, PortsListTheBridgeAndAutoFindsIt) {
  StartModule(test::Esp8266InService(), true);
  const Result ports = Run({"ports", "--json"});
  ASSERT_EQ(ports.code, 0) << ports.err;
  const auto list = cli::json::Parse(ports.out);
  ASSERT_TRUE(list) << ports.out;
  const std::string com = "COM" + std::to_string(kPort);
  const auto entry = std::find_if(list->array.begin(), list->array.end(),
                                  [&](const cli::json::Value& v) { return v.Find("port")->string == com; });
  ASSERT_NE(entry, list->array.end()) << ports.out;
  // The device is the pseudo-terminal's path ending in the COM name, and the friendly name carries
  // the COM name in brackets.
  EXPECT_TRUE(entry->Find("device")->string.ends_with("/" + com)) << ports.out;
  EXPECT_NE(entry->Find("friendly_name")->string.find("(" + com + ")"), std::string::npos) << ports.out;
  EXPECT_TRUE(entry->Find("usb_bridge")->boolean);

  const Result text = Run({"ports"});
  // The text listing shows the same entry as tab-separated columns, ending with "USB bridge".
  EXPECT_NE(text.out.find(com + "\t" + entry->Find("device")->string + "\t" +
                          entry->Find("friendly_name")->string + "\tUSB bridge\n"),
            std::string::npos)
      << text.out;

  // Passes "auto" in place of a COM name, along with the usual speed and address options.
  const Result read = Cli({"read"}, "auto");
  ASSERT_EQ(read.code, 0) << read.err;
  EXPECT_TRUE(read.out.starts_with("WiFiModuleType: ESP8266\n")) << read.out;
}

// A tty named by its path; the monitor shows both directions with the pass phrases masked;
// --with-secrets keeps them in a profile only its owner may read; and a profile that
// cannot be saved leaves nothing behind.
TEST_P(Esp8266CliCommands, TtyPathMonitorSecretsAndAFailedSave) {
  namespace fs = std::filesystem;
  StartModule(test::Esp8266InService());
  // Names the port by the terminal's device path instead of by a COM name.
  const Result read = Cli({"read", "--monitor", "--save", Profile(), "--with-secrets"}, terminal->device());
  ASSERT_EQ(read.code, 0) << read.err;
  // The monitor writes to standard error: sent lines are marked > with the line end escaped as
  // text, received lines are marked <, and the AP pass phrase is shown as asterisks.
  EXPECT_NE(read.err.find("> AT+CWSAP_DEF?\\r\\n\n"), std::string::npos) << read.err;
  EXPECT_NE(read.err.find("< +CWSAP_DEF:\"KR-210\",\"************\","), std::string::npos) << read.err;
  EXPECT_EQ(read.err.find("terminal-key"), std::string::npos) << read.err;
  std::ifstream in(Profile());
  const auto profile = cli::json::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_TRUE(profile);
  // Kept, as the page holds them: a read leaves the pass-phrase edits as they were.
  ASSERT_NE(profile->Find("fields")->Find("ESP8266_AP_SecurityKey"), nullptr);
  EXPECT_NE(profile->Find("fields")->Find("ESP8266_STA_SecurityKey"), nullptr);
  // A profile saved with secrets must be readable and writable by its owner only, with no group or
  // other bits.
  EXPECT_EQ(fs::status(Profile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // Saving onto an existing directory makes the final rename fail. The result must be exit 1, and
  // no temporary file named after the target with a dot suffix may remain beside it.
  const std::string directory = runtime_dir.path() + "/profiles";
  fs::create_directory(directory);
  const Result unsaved = Cli({"read", "--save", directory});
  EXPECT_EQ(unsaved.code, 1);
  EXPECT_NE(unsaved.err.find("profile not saved: " + directory + ": renaming failed"), std::string::npos)
      << unsaved.err;
  EXPECT_TRUE(fs::is_empty(directory));
  for (const auto& entry : fs::directory_iterator(runtime_dir.path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("profiles.")) << entry.path() << " left behind";
  }
}

// The monitor with time stamps, to a file of the operator's own: nothing of it on standard
// error, every line stamped, pass phrases masked, and a second run appends.
TEST_P(Esp8266CliCommands, MonitorWithTimeStampsToAFile) {
  namespace fs = std::filesystem;
  StartModule(test::Esp8266InService());
  const std::string file = runtime_dir.path() + "/monitor.log";
  // With --monitor-file the monitor goes only to the file, so standard error shows no sent AT
  // line.
  const Result first = Cli({"read", "--monitor", "--timestamps", "--monitor-file", file});
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.err.find("> AT"), std::string::npos) << first.err;
  const std::string once = ReadAll(file);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // Each line is stamped HH:MM:SS.mmm, then the direction. Minutes and seconds are limited to
  // 00–59, while the hour takes any two digits.
  const std::regex stamped(R"(\d\d:[0-5]\d:[0-5]\d\.\d{3} [<>] .*)");
  std::istringstream lines(once);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_TRUE(std::regex_match(line, stamped)) << line;
  }
  // More than five lines are required, since a read's dialogue has several commands and replies.
  EXPECT_GT(count, 5) << once;
  EXPECT_TRUE(std::regex_search(once, std::regex(R"(\d{3} > AT\+CWSAP_DEF\?\\r\\n\n)"))) << once;
  EXPECT_NE(once.find("< +CWSAP_DEF:\"KR-210\",\"************\","), std::string::npos) << once;
  EXPECT_EQ(once.find("terminal-key"), std::string::npos);

  // To standard error with time stamps as well; the file is appended to.
  const Result second = Cli({"read", "--monitor", "--timestamps"});
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_TRUE(std::regex_search(second.err, std::regex(R"((^|\n)\d\d:\d\d:\d\d\.\d{3} > AT\+CWSAP_DEF\?)")))
      << second.err;
  // A third run without --timestamps must append to the file after the first run's text, and that
  // appended part must carry no stamps.
  ASSERT_EQ(Cli({"read", "--monitor", "--monitor-file", file}).code, 0);
  const std::string twice = ReadAll(file);
  EXPECT_TRUE(twice.starts_with(once));
  EXPECT_NE(twice.find("> AT+CWSAP_DEF?\\r\\n\n", once.size()), std::string::npos);
  EXPECT_FALSE(std::regex_search(twice.substr(once.size()), std::regex(R"((^|\n)\d\d:\d\d:)"))) << "no time stamps asked";
}

// The command tests run only on the direct line.
INSTANTIATE_TEST_SUITE_P(Line, Esp8266CliCommands, ::testing::Values(true),
                         [](const auto&) { return "Direct"; });

}  // namespace
