// "write --network" against each simulated module family (wired directly): a station
// with DHCP, a station with static addresses and, where the family has one, an access
// point are written and come back on the next read; a key a family cannot hold or a
// value its page refuses stops the write before anything is sent, and --allow-partial
// writes the rest; a file that is not a network description is refused with its key.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "cli/NetworkFiles.h"
#include "sim/TerminalSimulator.h"
#include "sim/modules/ModuleFactory.h"
#include "support/ScopedRuntimeDir.h"
#include "ui/Timing.h"

namespace {

// The simulated terminal is built on com_number 163 and Cli passes "COM163", apart from the 162
// that the family tests use.
constexpr int kPort = 163;
// The status line a completed write prints; every successful write here is expected to contain it.
const std::string kWritten = "WiFiMessage: Параметры Wi-Fi записаны\n";

using test::CliResult;
using test::FieldLines;
using test::Missing;
using test::ShowsNoSecret;

// Starts a factory-fresh module of one family on a private port; runs the program on it.
class NetworkCliBase {
 protected:
  // The time scale is set before the module is built, and any previous simulator is released
  // before the new one takes the port.
  void Start(const char* module, int speedup) {
    ui::timing::set_speedup(speedup);
    terminal.reset();
    sim::TerminalConfig t;
    t.com_number = kPort;
    t.description.reset();
    t.direct = true;
    terminal = std::make_unique<sim::TerminalSimulator>(t, sim::MakeModule(module, true));
  }
  // The terminal is released before the time scale returns to 1.
  void Stop() {
    terminal.reset();
    ui::timing::set_speedup(1);
  }

  // The port options go after the caller's arguments, as in read --port COM163 --speed 115200
  // --direct.
  CliResult Cli(std::vector<std::string> args) {
    for (const char* option : {"--port", "COM163", "--speed", "115200", "--direct"}) args.emplace_back(option);
    return test::RunCli(args);
  }
  // The text is JSON content, not a path: it is written to network.json, which each call
  // overwrites, and extra options such as "--allow-partial" follow the file name, before the port
  // options.
  CliResult WriteNetwork(const std::string& text, std::vector<std::string> more = {}) {
    const std::string file = test::WriteFile(runtime_dir.path() + "/network.json", text);
    std::vector<std::string> args{"write", "--network", file};
    args.insert(args.end(), more.begin(), more.end());
    return Cli(args);
  }

  test::ScopedRuntimeDir runtime_dir;
  std::unique_ptr<sim::TerminalSimulator> terminal;
};

// The "+++" families (XB24, NINA-W) run at half the others' pace: their guard times of
// silence must outlast what a loaded machine may stall the line for.
struct FamilyNetworks {
  const char* name;
  const char* module;
  int speedup;
  std::vector<std::string> dhcp;            // a read after the DHCP station shows these
  std::vector<std::string> fixed;           // ... after the static station
  std::vector<std::string> access_point;    // ... after the access point (none: the family has none)
  // XB24 overrides this with kAccessPointNoChannel, since an access-point channel is refused for
  // that family.
  const char* access_point_file = test::kAccessPoint;
};

// gtest uses this overload to print only the family name in failure messages.
void PrintTo(const FamilyNetworks& family, std::ostream* out) { *out << family.name; }

// Every test starts a factory-fresh module of its family and stops it afterwards.
class NetworkCli : public NetworkCliBase, public ::testing::TestWithParam<FamilyNetworks> {
 protected:
  void SetUp() override { Start(GetParam().module, GetParam().speedup); }
  void TearDown() override { Stop(); }
};

TEST_P(NetworkCli, EachNetworkIsWrittenAndReadBack) {
  const FamilyNetworks& family = GetParam();
  // The shown pointer refers into the GetParam() case, which lives for the whole test.
  struct Step {
    const char* what;
    const char* file;
    const std::vector<std::string>* shown;
  };
  std::vector<Step> steps = {{"station, DHCP", test::kStationDhcp, &family.dhcp},
                             {"station, static", test::kStationStatic, &family.fixed}};
  // A family with no expected access-point lines skips the access-point step.
  if (!family.access_point.empty()) steps.push_back({"access point", family.access_point_file, &family.access_point});
  // The steps run in turn on one module, so each write replaces the network written before it.
  for (const Step& step : steps) {
    // Failures are labelled with the step, because all steps share one test.
    SCOPED_TRACE(step.what);
    const CliResult write = WriteNetwork(step.file);
    ASSERT_EQ(write.code, 0) << write.err << write.out;
    EXPECT_NE(write.out.find(kWritten), std::string::npos) << write.out;
    // Both streams are checked, so a pass phrase printed to either one fails the step.
    EXPECT_TRUE(ShowsNoSecret(write.out + write.err)) << write.out << write.err;
    const CliResult read = Cli({"read"});
    ASSERT_EQ(read.code, 0) << read.err;
    // The check passes when Missing returns an empty string for the read's field lines against the
    // step's expected lines.
    EXPECT_EQ(Missing(FieldLines(read.out), *step.shown), "") << read.out;
  }
}

// XB24 and NINA_W run at 2, ESP8266 and BW16 at 4, and SPWF04 at 8; only XB24 gives its own
// access-point file.
INSTANTIATE_TEST_SUITE_P(
    Direct, NetworkCli,
    ::testing::Values(
        FamilyNetworks{"XB24", "xb24", 2,
                       {"NetWorkType: Infrastructure", "IpAddressing: DHCP", "SSID: plantnet", "Encryption: WPA2"},
                       {"NetWorkType: Infrastructure", "IpAddressing: Static", "IpNetWorkAddress: 10.20.30.40",
                        "IpAddressMask: 255.255.255.0", "IpGatewayAddress: 10.20.30.1", "SSID: plantnet"},
                       {"NetWorkType: Access Point", "SSID: scale-ap", "Encryption: WPA2"},
                       test::kAccessPointNoChannel},
        FamilyNetworks{"ESP8266", "esp8266", 4,
                       {"ESP8266_NetWorkType: Station", "ESP8266_STA_SSID: plantnet", "ESP8266_STA_Addressing: DHCP"},
                       {"ESP8266_NetWorkType: Station", "ESP8266_STA_SSID: plantnet", "ESP8266_STA_Addressing: Static",
                        "ESP8266_STA_NetWorkAddress: 10.20.30.40", "ESP8266_STA_NetWorkMask: 255.255.255.0",
                        "ESP8266_STA_Gateway: 10.20.30.1"},
                       {"ESP8266_NetWorkType: Access Point", "ESP8266_AP_SSID: scale-ap", "ESP8266_AP_Encryption: WPA2",
                        "ESP8266_AP_FreqChannel: №11: 2462 МГц"}},
        FamilyNetworks{"SPWF04", "spwf04", 8,
                       {"SPWF_NetWorkType: Station", "SPWF_SSID: plantnet", "SPWF_Addressing: DHCP",
                        "SPWF_Privacy_Mode: WPA / WPA2 Personal", "SPWF_Auth_type: OpenSystem"},
                       {"SPWF_NetWorkType: Station", "SPWF_Addressing: Static", "SPWF_NetWorkAddress_Static: 10.20.30.40",
                        "SPWF_NetWorkMask_Static: 255.255.255.0", "SPWF_Gateway_Static: 10.20.30.1"},
                       {"SPWF_NetWorkType: Access Point", "SPWF_SSID: scale-ap", "SPWF_Privacy_Mode: WPA / WPA2 Personal",
                        "SPWF_AP_FreqChannel: №11: 2462 МГц"}},
        FamilyNetworks{"NINA_W", "nina-w", 2,
                       {"NINA_W_NetWorkType: Station", "NINA_W_Station_SSID: plantnet",
                        "NINA_W_Station_Authentication: WPA/WPA2 PSK", "NINA_W_Station_IPv4_mode_Addressing: DHCP"},
                       {"NINA_W_NetWorkType: Station", "NINA_W_Station_IPv4_mode_Addressing: Static",
                        "NINA_W_Station_NetWorkAddress: 10.20.30.40", "NINA_W_Station_NetWorkMask: 255.255.255.0",
                        "NINA_W_Station_Gateway: 10.20.30.1"},
                       {"NINA_W_NetWorkType: Access Point", "NINA_W_AP_SSID: scale-ap",
                        "NINA_W_AP_Encryption: WPA2 (AES-CCMP)", "NINA_W_AP_Auth: Pre shared key",
                        "NINA_W_AP_FreqChannel: №11: 2462 МГц"}},
        FamilyNetworks{"BW16", "bw16", 4,
                       {"Ai_Thinker_BW16_NetWorkType: Station", "Ai_Thinker_BW16_STA_SSID: plantnet",
                        "Ai_Thinker_BW16_STA_Addressing: DHCP"},
                       {"Ai_Thinker_BW16_NetWorkType: Station", "Ai_Thinker_BW16_STA_Addressing: Static",
                        "Ai_Thinker_BW16_STA_NetWorkAddress: 10.20.30.40", "Ai_Thinker_BW16_STA_NetWorkMask: 255.255.255.0",
                        "Ai_Thinker_BW16_STA_Gateway: 10.20.30.1"},
                       {"Ai_Thinker_BW16_NetWorkType: Access Point", "Ai_Thinker_BW16_AP_SSID: scale-ap",
                        "Ai_Thinker_BW16_AP_FreqChannel: №11: 2462 МГц"}}),
    [](const auto& info) { return std::string(info.param.name); });

// What a family cannot hold stops the write, named, with the module left as it was;
// --allow-partial writes the rest and lists what it left out.
struct Unheld {
  const char* name;
  const char* module;
  int speedup;
  const char* file;
  // Must appear followed by ": " in both the refusal on stderr and the "Left out: " line.
  std::string key;                      // named in the refusal and in "Left out: "
  std::vector<std::string> factory;     // a read after the refusal still shows these
  std::vector<std::string> partial;     // a read after the partial write shows these
};

void PrintTo(const Unheld& c, std::ostream* out) { *out << c.name; }

class UnheldNetworkCli : public NetworkCliBase, public ::testing::TestWithParam<Unheld> {
 protected:
  void SetUp() override { Start(GetParam().module, GetParam().speedup); }
  void TearDown() override { Stop(); }
};

// The same file is written twice: first it must be refused with the module unchanged, then with
// --allow-partial it must write everything except the key.
TEST_P(UnheldNetworkCli, IsRefusedNamedThenWrittenWithAllowPartial) {
  const Unheld& c = GetParam();
  const CliResult refused = WriteNetwork(c.file);
  // Exit code 2 together with "nothing was written" means the refusal came before anything reached
  // the module.
  EXPECT_EQ(refused.code, 2) << refused.err << refused.out;
  EXPECT_NE(refused.err.find(c.key + ": "), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("nothing was written"), std::string::npos) << refused.err;
  EXPECT_TRUE(ShowsNoSecret(refused.out + refused.err)) << refused.err;
  const CliResult unchanged = Cli({"read"});
  ASSERT_EQ(unchanged.code, 0) << unchanged.err;
  // The factory lines still present show that the refused write changed nothing.
  EXPECT_EQ(Missing(FieldLines(unchanged.out), c.factory), "") << unchanged.out;

  // The network file was overwritten with the same text, so the partial write uses the same
  // description.
  const CliResult partial = WriteNetwork(c.file, {"--allow-partial"});
  ASSERT_EQ(partial.code, 0) << partial.err << partial.out;
  EXPECT_NE(partial.out.find(kWritten), std::string::npos) << partial.out;
  EXPECT_NE(partial.out.find("Left out: " + c.key + ": "), std::string::npos) << partial.out;
  EXPECT_TRUE(ShowsNoSecret(partial.out + partial.err)) << partial.out;
  const CliResult written = Cli({"read"});
  ASSERT_EQ(written.code, 0) << written.err;
  EXPECT_EQ(Missing(FieldLines(written.out), c.partial), "") << written.out;
}

// An open-security station, used for BW16, which cannot hold one.
constexpr const char* kOpenStation = R"({"mode": "station",
  "station": {"ssid": "opennet", "security": "open", "addressing": "dhcp"}})";
// The station pass phrase "plant-s" has 7 characters and is refused, while the access point's
// 12-character "ap-secret-99" and channel 6 can still be written.
constexpr const char* kShortPassphrase = R"({"mode": "station",
  "station": {"ssid": "plantnet", "passphrase": "plant-s", "security": "wpa2", "addressing": "dhcp"},
  "access_point": {"ssid": "scale-ap", "passphrase": "ap-secret-99", "security": "wpa2", "channel": 6}})";

// The partial lines show what still arrives: XB24's access point without a channel, BW16's station
// SSID without its security, and NINA_W's access point with channel 6.
INSTANTIATE_TEST_SUITE_P(
    Direct, UnheldNetworkCli,
    ::testing::Values(
        // No channel for an access point: the page's channel list serves "Creator" only.
        Unheld{"XB24Channel", "xb24", 2, test::kAccessPoint, "access_point.channel",
               {"NetWorkType: Infrastructure", "SSID: "},
               {"NetWorkType: Access Point", "SSID: scale-ap", "Encryption: WPA2"}},
        // No open network: the page puts its fallback in an empty pass phrase.
        Unheld{"BW16Open", "bw16", 4, kOpenStation, "station.security",
               {"Ai_Thinker_BW16_STA_SSID: "},
               {"Ai_Thinker_BW16_NetWorkType: Station", "Ai_Thinker_BW16_STA_SSID: opennet"}},
        // A value the page refuses: a pass phrase shorter than 8 characters.
        Unheld{"NinaWShortPassphrase", "nina-w", 2, kShortPassphrase, "station.passphrase",
               {"NINA_W_AP_SSID: UBXWIFI"},
               {"NINA_W_Station_SSID: plantnet", "NINA_W_AP_SSID: scale-ap", "NINA_W_AP_FreqChannel: №6: 2437 МГц"}}),
    [](const auto& info) { return std::string(info.param.name); });

// COM199 has no simulator behind it, so each case must fail on the file alone, before the port is
// opened.
TEST(NetworkFileCli, ABadFileIsRefusedWithItsKeyBeforeThePortIsUsed) {
  test::ScopedRuntimeDir runtime_dir;
  const std::string file = runtime_dir.path() + "/network.json";
  struct Case {
    std::string text;
    std::string message;
  };
  // Each pair holds a file's text and a part of the message expected after "network file <path>:
  // ", covering syntax, the mode, keys that are missing, unknown, repeated or wrongly typed, and
  // keys that the chosen security or addressing excludes.
  const std::vector<Case> cases = {
      {R"({"mode": "station", )", "not JSON (line 1"},
      {R"(["station"])", "not a network description: the file holds no JSON object"},
      {R"({"mode": "mesh"})", "mode: \"mesh\" is not one of"},
      {R"({"mode": "station", "frequency": 5})", "frequency: unknown key"},
      {R"({"station": {"ssid": "a", "security": "open", "addressing": "dhcp"}})", "mode: missing"},
      {R"({"mode": "station"})", "station: missing"},
      {R"({"mode": "station+access_point", "station": {"ssid": "a", "security": "open", "addressing": "dhcp"}})",
       "access_point: missing"},
      {R"({"mode": "access_point", "station": {}, "access_point": {}})", "station: given with mode"},
      {R"({"mode": "station", "station": "plantnet"})", "station: is not an object"},
      {R"({"mode": "station", "station": {"ssid": "a", "security": "open", "addressing": "dhcp", "dns": "1.1.1.1"}})",
       "station.dns: unknown key"},
      {R"({"mode": "station", "station": {"ssid": 5, "security": "open", "addressing": "dhcp"}})",
       "station.ssid: is not a string"},
      {R"({"mode": "station", "station": {"ssid": "a", "security": "wep", "addressing": "dhcp"}})",
       "station.security: \"wep\" is not one of"},
      {R"({"mode": "station", "station": {"ssid": "a", "security": "wpa2", "addressing": "dhcp"}})",
       "station.passphrase: missing"},
      {R"({"mode": "station", "station": {"ssid": "a", "security": "open", "passphrase": "xyzzy-123", "addressing": "dhcp"}})",
       "station.passphrase: given with security \"open\""},
      {R"({"mode": "station", "station": {"ssid": "a", "security": "open", "addressing": "static", "ip": "1.2.3.4"}})",
       "station.mask: missing"},
      {R"({"mode": "station", "station": {"ssid": "a", "security": "open", "addressing": "dhcp", "ip": "1.2.3.4"}})",
       "station.ip: given with addressing \"dhcp\""},
      {R"({"mode": "access_point", "access_point": {"ssid": "a", "security": "open", "channel": "6"}})",
       "access_point.channel: is not a channel number"},
      {R"({"mode": "access_point", "access_point": {"ssid": "a", "security": "open", "channel": 6.5}})",
       "access_point.channel: is not a channel number"},
      {R"({"mode": "access_point", "access_point": {"ssid": "a", "ssid": "b", "security": "open"}})",
       "access_point.ssid: given twice"},
  };
  for (const Case& c : cases) {
    // The same path is overwritten for every case.
    test::WriteFile(file, c.text);
    const CliResult r = test::RunCli({"write", "--network", file, "--port", "COM199"});
    EXPECT_EQ(r.code, 2) << c.text << "\n" << r.err;
    EXPECT_NE(r.err.find("network file " + file + ": " + c.message), std::string::npos) << c.text << "\n" << r.err;
    // "xyzzy-123" is the pass phrase in the open-security case; no error message may repeat it.
    EXPECT_EQ(r.err.find("xyzzy-123"), std::string::npos) << r.err;
  }
  // --network and --profile together are refused with exit code 2, here without any port given.
  const CliResult with_profile = test::RunCli({"write", "--network", file, "--profile", file});
  EXPECT_EQ(with_profile.code, 2);
  // --allow-partial without --network is refused, and the message names the option it needs.
  const CliResult partial_alone = test::RunCli({"write", "--allow-partial"});
  EXPECT_EQ(partial_alone.code, 2);
  EXPECT_NE(partial_alone.err.find("--allow-partial goes with --network FILE"), std::string::npos) << partial_alone.err;
}

}  // namespace
