// The programs name their version, set once for the whole project, as packaging tools and
// operators ask for it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Version.h"
#include "cli/ChildProcess.h"

namespace {

TEST(ProgramVersion, EachProgramPrintsItsNameAndTheProjectVersion) {
  struct Case {
    std::string program;
    std::string name;
  };
  const std::vector<Case> cases = {{ZELPO_CLI_PROGRAM, "zelpo-k-wifi-cli"},
                                   {ZELPO_SIM_PROGRAM, "wifi-module-sim"}};
  for (const Case& c : cases) {
    test::ChildProcess version({c.program, "--version"});
    EXPECT_EQ(version.Wait(), 0) << c.name << version.err();
    EXPECT_EQ(version.out(), c.name + " " + app::kProgramVersion + "\n");
    EXPECT_TRUE(version.err().empty()) << version.err();
    // --help tells of --version, so that help2man and operators find it.
    test::ChildProcess help({c.program, "--help"});
    EXPECT_EQ(help.Wait(), 0) << c.name;
    EXPECT_NE(help.out().find("--version"), std::string::npos) << help.out();
  }
}

TEST(ProgramVersion, SimulatorStillTakesTheTerminalsVersionText) {
  // The terminal's reported version moved to --terminal-version; a missing value is refused.
  test::ChildProcess child({ZELPO_SIM_PROGRAM, "--terminal-version"});
  EXPECT_EQ(child.Wait(), 2);
  EXPECT_NE(child.err().find("--terminal-version needs a value"), std::string::npos)
      << child.err();
}

}  // namespace
