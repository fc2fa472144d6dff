// Backups on Windows: a new file per write under %APPDATA%, never over another, the oldest
// of the same module removed beyond the number kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "profile/Backups.h"

namespace {

// Reads the file in binary mode so that any CR bytes come back exactly as they were written. A
// file that cannot be opened gives an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class WindowsBackups : public ::testing::Test {
 protected:
  // Removing the root both before and after each test means every test starts with no backups
  // folder and leaves none behind.
  void SetUp() override { std::filesystem::remove_all(root_); }
  void TearDown() override { std::filesystem::remove_all(root_); }
  // The folder the write tests pass in. It has the same layout as the one under %APPDATA%, but
  // sits inside the temporary root.
  std::string folder() const { return root_.string() + "\\zelpo-k-wifi\\backups"; }
  std::filesystem::path root_ = std::filesystem::temp_directory_path() / "zelpo-win-backups";
};

TEST_F(WindowsBackups, UnderAppData) {
  const std::string folder = profile::BackupsFolder();
  EXPECT_TRUE(folder.ends_with("\\zelpo-k-wifi\\backups")) << folder;
  const char* appdata = std::getenv("APPDATA");
  ASSERT_NE(appdata, nullptr);
  EXPECT_TRUE(folder.starts_with(appdata)) << folder;
}

TEST_F(WindowsBackups, EachWriteIsANewFileAndTheOldestGoBeyondTheKept) {
  // Both of the first two writes use the same time, so the second one needs a name of its own. The
  // test expects that name to end in "_2.json".
  const std::time_t when = 1'800'000'000;
  const auto first = profile::WriteBackup(folder(), "ESP8266", "123456", "{\"a\": 1}\n", when, 2);
  ASSERT_TRUE(first.error.empty()) << first.error;
  const auto second = profile::WriteBackup(folder(), "ESP8266", "123456", "{\"a\": 2}\n", when, 2);
  ASSERT_TRUE(second.error.empty()) << second.error;
  EXPECT_NE(first.path, second.path);
  EXPECT_TRUE(second.path.ends_with("_2.json")) << second.path;
  EXPECT_EQ(Read(first.path), "{\"a\": 1}\n");  // binary: no CR added
  EXPECT_EQ(Read(second.path), "{\"a\": 2}\n");

  // Another module's backup and a file not named as one stay whatever is pruned.
  const auto other = profile::WriteBackup(folder(), "XB24", "777", "{}", when, 2);
  ASSERT_TRUE(other.error.empty()) << other.error;
  std::ofstream(std::filesystem::path(folder()) / "notes.txt") << "keep";

  // With two kept, this third "123456" backup means the oldest of the three must go. The
  // "XB24"/"777" backup and notes.txt stay.
  const auto third = profile::WriteBackup(folder(), "ESP8266", "123456", "{\"a\": 3}\n", when + 1, 2);
  ASSERT_TRUE(third.error.empty()) << third.error;
  EXPECT_FALSE(std::filesystem::exists(first.path));
  EXPECT_TRUE(std::filesystem::exists(second.path));
  EXPECT_TRUE(std::filesystem::exists(third.path));
  EXPECT_TRUE(std::filesystem::exists(other.path));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder()) / "notes.txt"));
  // Pruning down to one keeps only the third backup and reports exactly one file removed, which is
  // the second.
  EXPECT_EQ(profile::PruneBackups(folder(), "123456", 1), 1u);
  EXPECT_FALSE(std::filesystem::exists(second.path));
}

TEST_F(WindowsBackups, ARelativeFolderIsRefused) {
  // The keep count is left at its default. The refusal shows up as an empty path and an error
  // saying the folder is not absolute.
  const auto result = profile::WriteBackup("zelpo-k-wifi\\backups", "ESP8266", "1", "{}", 1'800'000'000);
  EXPECT_TRUE(result.path.empty());
  EXPECT_NE(result.error.find("not an absolute path"), std::string::npos) << result.error;
}

}  // namespace
