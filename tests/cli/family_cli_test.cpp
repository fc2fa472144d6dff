// The command line against each simulated module family on a pseudo-terminal (the module
// wired directly; the ESP8266 cases cover the terminal's pass-through): a read prints the
// module's values, a write comes back on the next read, --json parses, and a profile saved
// from one module reproduces its page on a factory-fresh one.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliRun.h"
#include "profile/Json.h"
#include "sim/TerminalSimulator.h"
#include "sim/modules/ModuleFactory.h"
#include "support/InOrder.h"
#include "support/ScopedDataHome.h"
#include "support/ScopedRuntimeDir.h"
#include "ui/Timing.h"

namespace {

// The simulated terminal is built on com_number 162 and Cli passes "COM162" to the program, so the
// number and the option text must change together.
constexpr int kPort = 162;

// One simulated module family's expectations; each instance of the parameterised fixture receives
// one through GetParam.
struct FamilyCase {
  // The instantiation lambdas turn this into the test name, for example
  // Direct/FamilyCli.ReadWriteAndProfileRoundTrip/XB24, and SsidLineOf chooses by it, so it must
  // stay a valid gtest name.
  const char* name;
  const char* module;  // as the simulator names it
  // Compared with the "module" string of the JSON read; for example, the module "bw16" is expected
  // to report "BW16 Ai-Thinker".
  const char* module_label;
  // The "+++" families keep their guard times only at a low time scale.
  int speedup;
  std::vector<std::string> factory_lines;  // a factory module's read shows these, in order
  std::vector<std::string> sets;           // the write's --set values
  std::vector<std::string> written_lines;  // the read after the write shows these
  // Each entry is in --set form; the text after its first '=' must not appear in the read output,
  // and the entries are given again when the profile is applied.
  std::vector<std::string> secrets;        // pass phrases, which a profile leaves out
};

// gtest finds this overload when it prints a parameter, so failure messages show only the family
// name and not the struct's bytes.
void PrintTo(const FamilyCase& family, std::ostream* out) { *out << family.name; }

using Result = test::CliResult;
using test::FieldLines;
using test::InOrder;

// Joins the lines with a newline after each one, for failure messages; for example, {"a", "b"}
// becomes "a\nb\n" and an empty vector becomes "".
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Each test sets the time scale from its case, builds modules through StartFactoryModule, and runs
// the program against the current one.
class FamilyCli : public ::testing::TestWithParam<FamilyCase> {
 protected:
  // The time scale is set before the test body starts any module.
  void SetUp() override { ui::timing::set_speedup(GetParam().speedup); }
  // The simulator is released first and the time scale is then set back to 1, so the next test
  // starts at normal pace with nothing on port 162.
  void TearDown() override {
    terminal.reset();
    ui::timing::set_speedup(1);
  }

  // `lost_line`: the module answers OK to lines beginning with it and keeps nothing.
  void StartFactoryModule(const std::string& lost_line = {}) {
    // The previous simulator is released before its replacement is built on the same port number.
    terminal.reset();
    sim::TerminalConfig t;
    t.com_number = kPort;
    t.description.reset();
    // This matches the "--direct" option that Cli passes to the program.
    t.direct = true;
    // Every call builds a new module, so nothing written earlier in the test carries over.
    auto module = sim::MakeModule(GetParam().module, true);
    if (!lost_line.empty()) {
      // An ASSERT inside a void helper returns only from the helper, so callers wrap this call in
      // ASSERT_NO_FATAL_FAILURE to stop the test when it fails.
      ASSERT_TRUE(module->StoreNothing(lost_line));
    }
    // The simulator takes ownership of the module.
    terminal = std::make_unique<sim::TerminalSimulator>(t, std::move(module));
  }

  // The port options go after the caller's arguments; for example, {"read"} becomes read --port
  // COM162 --speed 115200 --direct.
  Result Cli(std::vector<std::string> args) {
    for (const char* option : {"--port", "COM162", "--speed", "115200", "--direct"}) args.emplace_back(option);
    return test::RunCli(args);
  }

  // Each set becomes a "--set" pair after the given arguments; with the defaults, {"A=1", "B=2"}
  // gives write --set A=1 --set B=2, followed by the port options.
  Result Write(const std::vector<std::string>& sets, std::vector<std::string> args = {"write"}) {
    for (const std::string& set : sets) {
      args.emplace_back("--set");
      args.push_back(set);
    }
    return Cli(args);
  }

  // The same path is used to save the profile from the first module and to apply it to the second.
  std::string Profile() const { return runtime_dir.path() + "/profile.json"; }

  test::ScopedRuntimeDir runtime_dir;
  test::ScopedDataHome data_home;  // the writes' backups
  // Null until StartFactoryModule runs.
  std::unique_ptr<sim::TerminalSimulator> terminal;
};

TEST_P(FamilyCli, ReadWriteAndProfileRoundTrip) {
  const FamilyCase& family = GetParam();
  const std::string written_status = "WiFiMessage: Параметры Wi-Fi записаны\n";
  StartFactoryModule();

  // The factory module is read as JSON, so the same expected lines are checked against the JSON
  // output here and against plain output later.
  const Result factory = Cli({"read", "--json"});
  ASSERT_EQ(factory.code, 0) << factory.err;
  cli::json::ParseError error;
  const auto root = cli::json::Parse(factory.out, &error);
  // The test stops here when parsing fails, so the Find calls below are reached only with a parsed
  // root.
  ASSERT_TRUE(root) << error.what << "\n" << factory.out;
  EXPECT_EQ(root->Find("module")->string, family.module_label);
  EXPECT_TRUE(root->Find("ok")->boolean);
  std::vector<std::string> from_json;
  // Each field is rebuilt as "name: value" to match the plain form; for example, an empty SSID
  // gives "SSID: ".
  for (const auto& [name, value] : root->Find("fields")->object) from_json.push_back(name + ": " + value.string);
  EXPECT_TRUE(InOrder(from_json, family.factory_lines)) << Joined(from_json);

  const Result write = Write(family.sets);
  ASSERT_EQ(write.code, 0) << write.err << write.out;
  EXPECT_NE(write.out.find(written_status), std::string::npos) << write.out;

  // The read after the write also saves the profile at Profile().
  const Result written = Cli({"read", "--save", Profile()});
  ASSERT_EQ(written.code, 0) << written.err;
  EXPECT_TRUE(InOrder(FieldLines(written.out), family.written_lines)) << written.out;
  for (const std::string& secret : family.secrets) {
    // The part after the first '=' is the pass phrase itself; for example,
    // "SecurityKey=shop-key-1" gives "shop-key-1". With no '=', npos + 1 wraps to 0 and the whole
    // entry is used.
    const std::string value = secret.substr(secret.find('=') + 1);
    EXPECT_EQ(written.out.find(value), std::string::npos) << "a pass phrase in clear:\n" << written.out;
  }

  // A second, factory-fresh module takes the saved page and the pass phrases.
  StartFactoryModule();
  // The secrets go in as --set values beside --profile because the saved profile leaves them out.
  const Result applied = Write(family.secrets, {"write", "--profile", Profile()});
  ASSERT_EQ(applied.code, 0) << applied.err << applied.out;
  EXPECT_NE(applied.out.find(written_status), std::string::npos) << applied.out;
  const Result copy = Cli({"read"});
  ASSERT_EQ(copy.code, 0) << copy.err;
  // Here the whole list of field lines must match, not only an ordered subset.
  EXPECT_EQ(FieldLines(copy.out), FieldLines(written.out));
}

// The line that sets each family's SSID, and the field it comes from.
struct SsidLine {
  std::string line;
  std::string field;
};
// The choice is made by family name, and any other name falls through to the SPWF line, so SPWF01
// and SPWF04 share it; for example, "BW16" gives "AT+WJAP=".
SsidLine SsidLineOf(std::string_view family) {
  if (family == "XB24") return {"ATID ", "SSID"};  // not "ATID": that is the read's query
  if (family == "NINA_W") return {"AT+UWSC=0,2,", "NINA_W_Station_SSID"};
  if (family == "BW16") return {"AT+WJAP=", "Ai_Thinker_BW16_STA_SSID"};
  return {"AT+S.SSIDTXT=", "SPWF_SSID"};
}

TEST_P(FamilyCli, VerifyConfirmsAKeptWriteAndNamesALostLine) {
  const FamilyCase& family = GetParam();
  // This stops the test if the helper's assertion failed.
  ASSERT_NO_FATAL_FAILURE(StartFactoryModule());
  const Result kept = Write(family.sets, {"write", "--verify"});
  ASSERT_EQ(kept.code, 0) << kept.err << kept.out;
  EXPECT_EQ(kept.out.find("Differs:"), std::string::npos) << kept.out;
  // The leading newline requires "Verified: " to begin a line of its own.
  EXPECT_NE(kept.out.find("\nVerified: "), std::string::npos) << kept.out;

  const SsidLine ssid = SsidLineOf(family.name);
  // The second module answers OK to the SSID line but keeps nothing, so the value read back
  // differs from the one written.
  ASSERT_NO_FATAL_FAILURE(StartFactoryModule(ssid.line));
  const Result lost = Write(family.sets, {"write", "--verify"});
  // Exit code 1 marks a verify mismatch after a completed write, as opposed to 2, which the
  // refused write in DefaultedFieldCli returns.
  EXPECT_EQ(lost.code, 1) << lost.err << lost.out;
  EXPECT_NE(lost.out.find("WiFiMessage: Параметры Wi-Fi записаны\n"), std::string::npos) << lost.out;
  // Every family's sets write "Shop-1" to its SSID field; the match stops at the opening quote of
  // the held value.
  EXPECT_NE(lost.out.find("Differs: " + ssid.field + ": wrote \"Shop-1\", module holds \""), std::string::npos)
      << lost.out;
  EXPECT_EQ(lost.out.find("Verified:"), std::string::npos) << lost.out;
}

// Five families, each wired directly.
INSTANTIATE_TEST_SUITE_P(
    Direct, FamilyCli,
    ::testing::Values(
        FamilyCase{"XB24", "xb24", "XB24", 3,
                   {"MacAddress: 00-13-A2-40-B7-C8", "NetWorkType: Infrastructure", "SSID: ",
                    "Encryption: ОТКЛЮЧЕНО", "DestinationPort: 9750"},
                   {"SSID=Shop-1", "Encryption=WPA2", "SecurityKey=shop-key-1", "DestinationPort=9751"},
                   {"SSID: Shop-1", "Encryption: WPA2", "SecurityKey: ", "DestinationPort: 9751"},
                   {"SecurityKey=shop-key-1"}},
        FamilyCase{"SPWF01", "spwf01", "SPWF01", 8,
                   {"SPWF_MacAddress: 00:80:E1:B7:C8:9A", "SPWF_SSID: ST_SPWF01", "SPWF_Model: SPWF01SA.11"},
                   {"SPWF_SSID=Shop-1", "SPWF_Password=shop-key-1"},
                   {"SPWF_SSID: Shop-1", "SPWF_Password: "},
                   {"SPWF_Password=shop-key-1"}},
        FamilyCase{"SPWF04", "spwf04", "SPWF04", 8,
                   {"SPWF_MacAddress: 00:80:E1:B8:01:2F", "SPWF_SSID: ST_SPWF04", "SPWF_Model: SPWF04SA"},
                   {"SPWF_SSID=Shop-1", "SPWF_Password=shop-key-1"},
                   {"SPWF_SSID: Shop-1", "SPWF_Password: "},
                   {"SPWF_Password=shop-key-1"}},
        FamilyCase{"NINA_W", "nina-w", "NINA-W", 4,
                   {"NINA_W_MacAddress: D4CA6EFD0A32", "NINA_W_NetWorkType: ОТКЛЮЧЕНО", "NINA_W_AP_SSID: UBXWIFI"},
                   {"NINA_W_NetWorkType=Station", "NINA_W_Station_SSID=Shop-1",
                    "NINA_W_Station_Authentication=WPA/WPA2 PSK", "NINA_W_STA_SecurityKey=shop-key-1",
                    "NINA_W_AP_SecurityKey=ap-key-123"},
                   {"NINA_W_NetWorkType: Station", "NINA_W_Station_SSID: Shop-1",
                    "NINA_W_Station_Authentication: WPA/WPA2 PSK"},
                   {"NINA_W_STA_SecurityKey=shop-key-1", "NINA_W_AP_SecurityKey=ap-key-123"}},
        FamilyCase{"BW16", "bw16", "BW16 Ai-Thinker", 4,
                   {"Ai_Thinker_BW16_AT_Version: V4.0.3", "Ai_Thinker_BW16_MacAddress: b4:e8:42:5a:10:c2",
                    "Ai_Thinker_BW16_NetWorkType: Station"},
                   {"Ai_Thinker_BW16_NetWorkType=Station", "Ai_Thinker_BW16_STA_SSID=Shop-1",
                    "Ai_Thinker_BW16_STA_SecurityKey=shop-key-1"},
                   {"Ai_Thinker_BW16_NetWorkType: Station", "Ai_Thinker_BW16_STA_SSID: Shop-1"},
                   {"Ai_Thinker_BW16_STA_SecurityKey=shop-key-1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A field left empty that the page fills with its default is written with it, and named
// as the window marks it, where a value the page refuses stops the write.
class DefaultedFieldCli : public FamilyCli {};

// The SSID is left empty, so the page fills in its default and the output names the field.
TEST_P(DefaultedFieldCli, IsWrittenWithItsDefaultAndNamed) {
  StartFactoryModule();
  const Result write = Write({"Ai_Thinker_BW16_NetWorkType=Station", "Ai_Thinker_BW16_STA_SSID=",
                              "Ai_Thinker_BW16_STA_SecurityKey=shop-key-1"});
  ASSERT_EQ(write.code, 0) << write.err << write.out;
  EXPECT_NE(write.out.find("WiFiMessage: Параметры Wi-Fi записаны\n"), std::string::npos) << write.out;
  EXPECT_NE(write.out.find("Marked red: Ai_Thinker_BW16_STA_SSID\n"), std::string::npos) << write.out;

  const Result read = Cli({"read"});
  ASSERT_EQ(read.code, 0) << read.err;
  // The default that the page put in the empty SSID reads back as "my_wi-fi".
  EXPECT_TRUE(InOrder(FieldLines(read.out), {"Ai_Thinker_BW16_STA_SSID: my_wi-fi"})) << read.out;

  // The C++ escape "\r" puts a carriage return inside the value; the page refuses it, and the
  // program exits with 2 and reports on stderr.
  const Result refused = Write({"Ai_Thinker_BW16_STA_SSID=Shop\r1"});
  EXPECT_EQ(refused.code, 2) << refused.err << refused.out;
  EXPECT_NE(refused.err.find("the page refuses the value of Ai_Thinker_BW16_STA_SSID"), std::string::npos)
      << refused.err;
}

// BW16 is the only case; its expectation vectors stay empty because this test reads none of them.
INSTANTIATE_TEST_SUITE_P(Direct, DefaultedFieldCli,
                         ::testing::Values(FamilyCase{"BW16", "bw16", "BW16 Ai-Thinker", 4, {}, {}, {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
