// The built program as a script runs it: exit codes and one-line messages for bad input,
// Ctrl-C and a port that goes away during an operation.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cli/ChildProcess.h"
#include "sim/TerminalSimulator.h"
#include "sim/modules/ModuleFactory.h"
#include "support/ScopedRuntimeDir.h"

namespace {

// The COM number the simulated terminal takes in CliDuringAnOperation; the child names it in
// --port as "COM161".
constexpr int kPort = 161;

// Puts the program path fixed at build time as ZELPO_CLI_PROGRAM in front, so {"fly"} becomes
// {program, "fly"}. The vector is taken by value, so the caller's list is left as it was.
std::vector<std::string> Command(std::vector<std::string> args) {
  args.insert(args.begin(), ZELPO_CLI_PROGRAM);
  return args;
}

class CliProgram : public ::testing::Test {
 protected:
  test::ScopedRuntimeDir runtime_dir;  // the child inherits it
};

TEST_F(CliProgram, BadInputGivesItsExitCodeAndOneLine) {
  const std::string not_json = runtime_dir.path() + "/broken.json";
  std::ofstream(not_json) << "{\"family\": \"ESP8266\", ";
  // A monitor file path that leads elsewhere is refused, and what it leads to is untouched.
  const std::string elsewhere = runtime_dir.path() + "/elsewhere";
  const std::string planted = runtime_dir.path() + "/planted-link";
  // The link's target does not exist. The check after the loop proves that refusing the link did
  // not create it.
  std::filesystem::create_symlink(elsewhere, planted);
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  // Usage errors expect exit 2 and an unopenable port expects 3. The message need only be a
  // substring of standard error: for the directory case only the path followed by ": " is fixed,
  // which leaves the reason's wording open.
  const std::vector<Case> cases = {
      {{"read", "--frobnicate"}, 2, "unknown option --frobnicate"},
      {{"fly"}, 2, "unknown command \"fly\""},
      {{}, 2, "no command given"},
      {{"reset", "--port", "COM5"}, 2, "refused without --yes"},
      {{"read", "--speed", "12345"}, 2, "--speed: \"12345\""},
      {{"read", "--yes"}, 2, "--yes is not an option of read"},
      {{"write", "--set", "NoEquals"}, 2, "is not Control=value"},
      {{"write", "--profile", not_json, "--port", "COM199"}, 2, "broken.json: not JSON (line 1"},
      {{"read", "--port", "COM199"}, 3, "port COM199 could not be opened"},
      {{"read", "--timestamps"}, 2, "--timestamps goes with --monitor"},
      {{"read", "--monitor-file", not_json}, 2, "--monitor-file goes with --monitor"},
      {{"read", "--monitor", "--monitor-file", planted}, 2, "--monitor-file: " + planted + ": a symbolic link, refused"},
      {{"read", "--monitor", "--monitor-file", "/dev/null"}, 2, "--monitor-file: /dev/null: not a regular file, refused"},
      {{"read", "--monitor", "--monitor-file", runtime_dir.path()}, 2, "--monitor-file: " + runtime_dir.path() + ": "},
      {{"read", "--monitor", "--monitor-file", runtime_dir.path() + "/no/such/dir"}, 2, "No such file or directory"},
      {{"read", "--port", "/dev/zelpo-no-such-tty"}, 3, "could not be opened"},
  };
  // Each case runs its own child. No simulator is started in this fixture, so COM199 has nothing
  // behind it.
  for (const Case& c : cases) {
    test::ChildProcess child(Command(c.args));
    EXPECT_EQ(child.Wait(), c.code) << c.message << "\n" << child.err();
    EXPECT_NE(child.err().find(c.message), std::string::npos) << child.err();
    // Exactly one newline in standard error, which means the whole error is a single line.
    EXPECT_EQ(std::count(child.err().begin(), child.err().end(), '\n'), 1) << child.err();
    EXPECT_TRUE(child.out().empty()) << child.out();
  }
  EXPECT_FALSE(std::filesystem::exists(elsewhere));
}

TEST_F(CliProgram, HelpOfEachCommand) {
  // Each command's help must exit 0 and name itself on standard output, e.g. "zelpo-k-wifi-cli
  // read".
  for (const char* command : {"ports", "read", "write", "reset"}) {
    test::ChildProcess child(Command({command, "--help"}));
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_NE(child.out().find(std::string("zelpo-k-wifi-cli ") + command), std::string::npos) << child.out();
  }
}

class CliDuringAnOperation : public CliProgram {
 protected:
  // Each test starts only once the monitored direct read has echoed its first "> AT" to standard
  // error, so Signal, Unplug or a new port always hit the operation in progress.
  void SetUp() override {
    sim::TerminalConfig t;
    t.com_number = kPort;
    t.description.reset();
    t.direct = true;
    terminal = std::make_unique<sim::TerminalSimulator>(t, sim::MakeModule("esp8266", true));
    child = std::make_unique<test::ChildProcess>(
        Command({"read", "--direct", "--monitor", "--port", "COM" + std::to_string(kPort), "--speed", "115200"}));
    // The first line sent: the operation owns the line.
    ASSERT_TRUE(child->ReadUntil([](const std::string& err) { return err.find("> AT") != std::string::npos; }))
        << child->err();
  }
  void TearDown() override {
    // Drops the two in the reverse of the order SetUp made them: the program first, then the port
    // it was using.
    child.reset();
    terminal.reset();
  }
  // Drops one trailing newline so rfind finds the break before the last line: "a\nb\n" gives "b".
  // With no newline at all, rfind gives npos, and npos + 1 wraps to 0, so the whole text comes
  // back.
  std::string LastLine() const {
    std::string err = child->err();
    if (!err.empty() && err.back() == '\n') err.pop_back();
    return err.substr(err.rfind('\n') + 1);
  }

  std::unique_ptr<sim::TerminalSimulator> terminal;
  std::unique_ptr<test::ChildProcess> child;
};

TEST_F(CliDuringAnOperation, CtrlCClosesThePortAndExits130) {
  // 130 is 128 plus SIGINT's number 2, the usual status for a program ended by Ctrl-C.
  child->Signal(SIGINT);
  EXPECT_EQ(child->Wait(), 130);
  EXPECT_TRUE(LastLine().starts_with("zelpo-k-wifi-cli: interrupted during the read")) << child->err();
  EXPECT_TRUE(child->out().empty()) << child->out();
}

TEST_F(CliDuringAnOperation, APortThatVanishesEndsWithExit3) {
  // The port goes away under the running read. Exit 3 is the same code the cases above give for a
  // port that cannot be opened.
  terminal->Unplug();
  EXPECT_EQ(child->Wait(), 3);
  EXPECT_TRUE(LastLine().starts_with("zelpo-k-wifi-cli: the port was lost during the read")) << child->err();
}

TEST_F(CliDuringAnOperation, ADeviceChangeAbandonsTheOperationWithExit1) {
  // Another port appears, as when a second bridge is plugged in: the window gives the
  // operation up, and a script must not take the emptied page for a result.
  std::filesystem::create_symlink("/dev/null", runtime_dir.ports_directory() + "/COM7");
  EXPECT_EQ(child->Wait(), 1);
  EXPECT_TRUE(LastLine().starts_with("zelpo-k-wifi-cli: the read was abandoned")) << child->err();
  EXPECT_TRUE(child->out().empty()) << child->out();
}

}  // namespace
