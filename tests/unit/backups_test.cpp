// Backups before writes: their names carry nothing from outside but safe characters,
// read back to the same parts, never overwrite one another, and the newest hundred of
// each id are kept.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "profile/Backups.h"
#include "support/ScopedDataHome.h"

namespace {

namespace fs = std::filesystem;
using profile::BackupFileName;
using profile::ParseBackupName;

constexpr std::time_t kNoon = 1'797'163'200;  // 2026-12-13 12:00:00 UTC

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(BackupNames, AreBuiltFromSafeCharactersAndReadBack) {
  struct Case {
    std::string family, id;
    int sequence;
    std::string expected;
  };
  const Case cases[] = {
      {"ESP8266", "123456", 1, "ESP8266-123456-20261213T120000Z.json"},
      {"BW16 Ai-Thinker", "A020A60B1C2D", 1, "BW16_Ai-Thinker-A020A60B1C2D-20261213T120000Z.json"},
      {"NINA-W", "42", 3, "NINA-W-42-20261213T120000Z_3.json"},
      // What a terminal or module reports never makes a separator, a dot or a dash of the id.
      {"../../etc", "../x/y-1.2", 1, "______etc-xy12-20261213T120000Z.json"},
      {"", "", 1, "unknown-unknown-20261213T120000Z.json"},
  };
  for (const Case& c : cases) {
    const std::string name = BackupFileName(c.family, c.id, kNoon, c.sequence);
    EXPECT_EQ(name, c.expected);
    EXPECT_EQ(name.find('/'), std::string::npos);
    const auto parsed = ParseBackupName(name);
    ASSERT_TRUE(parsed) << name;
    EXPECT_EQ(parsed->family, profile::SafeFamily(c.family));
    EXPECT_EQ(parsed->id, profile::SafeId(c.id));
    EXPECT_EQ(parsed->stamp, "20261213T120000Z");
    EXPECT_EQ(parsed->sequence, c.sequence);
  }
  EXPECT_EQ(profile::MacDigits("a0:20:a6:0b:1c:2d"), "A020A60B1C2D");
}

TEST(BackupNames, OtherFilesAreNotBackups) {
  for (const char* name : {"profile.json", "ESP8266-1-20261213T120000Z.json.tmp", "ESP8266-20261213T120000Z.json",
                           "ESP8266-1-2026121T120000Z.json", "ESP8266-1-20261213T120000Z_1.json",
                           "ESP8266-1-20261213T120000Z_x.json", "ESP8266-a.b-20261213T120000Z.json"}) {
    EXPECT_FALSE(ParseBackupName(name)) << name;
  }
}

TEST(BackupFiles, AreNewPrivateFilesInAPrivateFolder) {
  test::ScopedDataHome home;
  const std::string folder = profile::BackupsFolder();
  EXPECT_EQ(folder, home.backups());
  const auto first = profile::WriteBackup(folder, "ESP8266", "123456", "one\n", kNoon);
  const auto second = profile::WriteBackup(folder, "ESP8266", "123456", "two\n", kNoon);
  ASSERT_TRUE(first.error.empty()) << first.error;
  ASSERT_TRUE(second.error.empty()) << second.error;
  // The same second: the second gets a name of its own, the first keeps its text.
  EXPECT_EQ(first.path, folder + "/ESP8266-123456-20261213T120000Z.json");
  EXPECT_EQ(second.path, folder + "/ESP8266-123456-20261213T120000Z_2.json");
  EXPECT_EQ(Read(first.path), "one\n");
  EXPECT_EQ(Read(second.path), "two\n");
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((home.path() + "/zelpo-k-wifi").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(first.path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(BackupFiles, NeverGoThroughAPlantedLink) {
  test::ScopedDataHome home;
  const std::string folder = home.backups();
  fs::create_directories(folder);
  const std::string target = home.path() + "/victim";
  std::ofstream(target) << "keep";
  fs::create_symlink(target, folder + "/" + BackupFileName("ESP8266", "1", kNoon));
  const auto result = profile::WriteBackup(folder, "ESP8266", "1", "backup\n", kNoon);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.path, folder + "/" + BackupFileName("ESP8266", "1", kNoon, 2));
  EXPECT_EQ(Read(target), "keep");

  // A link in place of the folder itself is refused.
  const std::string elsewhere = home.path() + "/elsewhere";
  fs::create_directories(elsewhere);
  fs::remove_all(folder);
  fs::create_directory_symlink(elsewhere, folder);
  const auto refused = profile::WriteBackup(folder, "ESP8266", "1", "backup\n", kNoon);
  EXPECT_TRUE(refused.path.empty());
  EXPECT_NE(refused.error.find(folder), std::string::npos) << refused.error;
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST(BackupFiles, AFolderThatCannotBeMadeIsAClearError) {
  test::ScopedDataHome home;
  // A file where a folder of the path should be: no user, root neither, can make it.
  std::ofstream(home.path() + "/zelpo-k-wifi") << "in the way";
  const auto result = profile::WriteBackup(home.backups(), "ESP8266", "1", "x", kNoon);
  EXPECT_TRUE(result.path.empty());
  EXPECT_NE(result.error.find(home.backups()), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("cannot be"), std::string::npos) << result.error;
}

TEST(BackupRotation, KeepsTheNewestHundredOfEachIdAndNothingElseIsTouched) {
  test::ScopedDataHome home;
  const std::string folder = home.backups();
  // 103 of one terminal, over two families and with same-second ones; 2 of another
  // terminal; a profile the operator keeps there.
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(profile::WriteBackup(folder, i % 2 ? "ESP8266" : "NINA-W", "77", "x", kNoon + i).error.empty());
  }
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(profile::WriteBackup(folder, "XB24", "88", "y", kNoon).error.empty());
  std::ofstream(folder + "/mine.json") << "{}";
  EXPECT_EQ(FilesIn(folder).size(), 103u);
  ASSERT_TRUE(profile::WriteBackup(folder, "ESP8266", "77", "x", kNoon + 99).error.empty());  // _2 of the newest second
  ASSERT_TRUE(profile::WriteBackup(folder, "ESP8266", "77", "x", kNoon + 100).error.empty());
  ASSERT_TRUE(profile::WriteBackup(folder, "ESP8266", "77", "x", kNoon + 101).error.empty());

  const auto files = FilesIn(folder);
  EXPECT_EQ(files.size(), 100u + 2u + 1u);
  // The three oldest went, the newest stayed.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(files.contains(BackupFileName(i % 2 ? "ESP8266" : "NINA-W", "77", kNoon + i))) << i;
  }
  EXPECT_TRUE(files.contains(BackupFileName("ESP8266", "77", kNoon + 3)));
  EXPECT_TRUE(files.contains(BackupFileName("ESP8266", "77", kNoon + 99, 2)));
  EXPECT_TRUE(files.contains(BackupFileName("ESP8266", "77", kNoon + 101)));
  EXPECT_TRUE(files.contains(BackupFileName("XB24", "88", kNoon)));
  EXPECT_TRUE(files.contains(BackupFileName("XB24", "88", kNoon, 2)));
  EXPECT_TRUE(files.contains("mine.json"));

  EXPECT_EQ(profile::PruneBackups(folder, "88", 1), 1u);
  EXPECT_FALSE(FilesIn(folder).contains(BackupFileName("XB24", "88", kNoon)));
}

}  // namespace
