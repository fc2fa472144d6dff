/*
 * Checks how the program picks its settings directory, where it looks for the presets file, and
 * how it creates directories. The pure rule is driven by a table of facts. The facts gathered at
 * run time are compared with the running test binary, found through /proc/self/exe. Directory
 * creation runs in a per-process folder under the temp directory, which the test removes
 * afterwards. The tests share no state.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/FileLocations.h"

namespace {

namespace fs = std::filesystem;
using app::SettingsPlaceFacts;

// One table row: a label printed on failure, the facts handed to SettingsDirectory, and the
// directory it must return, where an empty string means no directory could be chosen.
struct PlaceCase {
  const char* name;
  SettingsPlaceFacts facts;
  std::string expected;
};

// The executable's directory is /opt/zk throughout; only the facts that decide change.
SettingsPlaceFacts Facts(bool file_beside, bool writable, std::optional<std::string> xdg,
                         std::optional<std::string> home = "/home/op") {
  // The braces are positional, so the order must match SettingsPlaceFacts: executable directory,
  // file beside, directory writable, XDG value, HOME value.
  return {"/opt/zk", file_beside, writable, std::move(xdg), std::move(home)};
}

// Taken together the rows pin the rule: trailing slashes are dropped ("/cfg//" gives
// "/cfg/zelpo-k-wifi"), and an empty or relative XDG value falls back to HOME/.config. A missing
// or relative HOME yields the empty string.
TEST(SettingsDirectory, FollowsTheRuleForEveryCombination) {
  const std::vector<PlaceCase> cases = {
      // Beside the program whenever the folder can be written or a file is already there.
      {"writable folder", Facts(false, true, "/cfg"), "/opt/zk"},
      {"writable folder with a file", Facts(true, true, "/cfg"), "/opt/zk"},
      {"portable copy in a read-only folder", Facts(true, false, "/cfg"), "/opt/zk"},
      // Otherwise the user's configuration directory.
      {"installed, XDG set", Facts(false, false, "/cfg"), "/cfg/zelpo-k-wifi"},
      {"XDG with a trailing slash", Facts(false, false, "/cfg//"), "/cfg/zelpo-k-wifi"},
      {"XDG is the root", Facts(false, false, "/"), "/zelpo-k-wifi"},
      {"XDG unset", Facts(false, false, std::nullopt), "/home/op/.config/zelpo-k-wifi"},
      {"XDG empty", Facts(false, false, ""), "/home/op/.config/zelpo-k-wifi"},
      {"XDG relative is ignored", Facts(false, false, "cfg"), "/home/op/.config/zelpo-k-wifi"},
      {"HOME with a trailing slash", Facts(false, false, std::nullopt, "/home/op/"),
       "/home/op/.config/zelpo-k-wifi"},
      {"neither XDG nor HOME", Facts(false, false, std::nullopt, std::nullopt), ""},
      {"relative HOME", Facts(false, false, std::nullopt, "op"), ""},
      // An executable whose path is unknown cannot have a file beside it.
      {"unknown executable", {"", true, true, "/cfg", "/home/op"}, "/cfg/zelpo-k-wifi"},
  };
  for (const auto& c : cases) {
    // The row name labels each failure, and EXPECT keeps going, so every wrong row is reported in
    // one run.
    EXPECT_EQ(app::SettingsDirectory(c.facts), c.expected) << c.name;
  }
}

TEST(SettingsDirectory, CurrentFactsDescribeThisProgram) {
  // canonical follows the /proc/self/exe link to the binary's real path, and parent_path strips
  // the file name.
  const fs::path exe_dir = fs::canonical("/proc/self/exe").parent_path();
  const SettingsPlaceFacts facts = app::CurrentSettingsPlaceFacts("no-such-file.cfg");
  EXPECT_EQ(fs::path(facts.executable_directory), exe_dir);
  // A made-up file name cannot exist beside the binary, so file_beside must be false.
  EXPECT_FALSE(facts.file_beside);
  // The test program's own folder holds the test program itself.
  const auto self = app::CurrentSettingsPlaceFacts(
      fs::canonical("/proc/self/exe").filename().string());
  EXPECT_TRUE(self.file_beside);
  // Compared against access(W_OK) rather than a fixed value, so the test holds whether or not the
  // build folder can be written.
  EXPECT_EQ(self.directory_writable, ::access(exe_dir.c_str(), W_OK) == 0);
}

TEST(PresetsFileCandidates, BesideFirstThenSharedDataOfTheTreeThenTheSystem) {
  // The shared-data path is joined with a literal "..", not normalised, so a tree rooted at
  // /tmp/root/usr/bin reaches /tmp/root/usr/share.
  EXPECT_EQ(app::PresetsFileCandidates("/tmp/root/usr/bin", "p.cfg"),
            (std::vector<std::string>{"/tmp/root/usr/bin/p.cfg",
                                      "/tmp/root/usr/bin/../share/zelpo-k-wifi/p.cfg",
                                      "/usr/share/zelpo-k-wifi/p.cfg"}));
  // With no executable directory, neither the beside nor the tree-relative candidate can be
  // formed, so only the system path remains.
  EXPECT_EQ(app::PresetsFileCandidates("", "p.cfg"),
            std::vector<std::string>{"/usr/share/zelpo-k-wifi/p.cfg"});
}

TEST(MakeDirectories, CreatesMissingParentsPrivately) {
  // The pid suffix keeps concurrent runs apart, and remove_all clears anything left by an earlier
  // run that stopped midway.
  const fs::path root = fs::temp_directory_path() / ("zelpo-dirs-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path deep = root / "a" / "b" / "zelpo-k-wifi";
  ASSERT_TRUE(app::MakeDirectories(deep.string()));
  EXPECT_TRUE(fs::is_directory(deep));
  struct stat info {};
  ASSERT_EQ(::stat(deep.c_str(), &info), 0);
  // Masking with 077 keeps the group and other permission bits; zero means only the owner can use
  // the deepest directory.
  EXPECT_EQ(info.st_mode & 077, 0u);
  // Calling again on an existing directory must still report success.
  EXPECT_TRUE(app::MakeDirectories(deep.string()));  // already there
  // A file in the way cannot become a directory.
  const fs::path blocked = root / "file";
  std::FILE* file = std::fopen(blocked.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  // The parent is a regular file, so no directory can be created below it.
  EXPECT_FALSE(app::MakeDirectories((blocked / "sub").string()));
  EXPECT_FALSE(app::MakeDirectories(""));
  fs::remove_all(root);
}

}  // namespace
