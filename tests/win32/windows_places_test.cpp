// Where the Windows build keeps its settings, how it names open failures, and the binary
// file calls the settings file is written with.

#include <gtest/gtest.h>
#include <windows.h>

#include <fcntl.h>

#include <filesystem>
#include <string>

#include "app/FileLocations.h"
#include "serial/TtyDevice.h"

namespace {

TEST(WindowsPlaces, SettingsGoBesideTheProgramOrUnderAppData) {
  // How the rows read: a writable program directory is used as it is. A settings file already
  // beside the program wins even when the directory is not writable. Otherwise %APPDATA% gets
  // "\zelpo-k-wifi" appended, with no doubled backslash after a trailing one, and a UNC path is
  // accepted. A relative or unset %APPDATA% yields "". An empty program directory falls through to
  // %APPDATA% even when it is marked writable.
  const struct {
    const char* exe_dir;
    bool beside;
    bool writable;
    std::optional<std::string> appdata;
    std::string expected;
  } cases[] = {
      {"C:\\Tools\\Zelpo", false, true, "C:\\Users\\op\\AppData\\Roaming", "C:\\Tools\\Zelpo"},
      {"C:\\Program Files\\Zelpo", true, false, "C:\\Users\\op\\AppData\\Roaming", "C:\\Program Files\\Zelpo"},
      {"C:\\Program Files\\Zelpo", false, false, "C:\\Users\\op\\AppData\\Roaming",
       "C:\\Users\\op\\AppData\\Roaming\\zelpo-k-wifi"},
      {"C:\\Program Files\\Zelpo", false, false, "C:\\Users\\op\\AppData\\Roaming\\",
       "C:\\Users\\op\\AppData\\Roaming\\zelpo-k-wifi"},
      {"C:\\Program Files\\Zelpo", false, false, "\\\\server\\profiles\\op", "\\\\server\\profiles\\op\\zelpo-k-wifi"},
      {"C:\\Program Files\\Zelpo", false, false, "AppData\\Roaming", ""},
      {"C:\\Program Files\\Zelpo", false, false, std::nullopt, ""},
      {"", false, true, "D:\\Roaming", "D:\\Roaming\\zelpo-k-wifi"},
  };
  for (const auto& c : cases) {
    app::SettingsPlaceFacts facts;
    facts.executable_directory = c.exe_dir;
    facts.file_beside = c.beside;
    facts.directory_writable = c.writable;
    // The Windows %APPDATA% value is passed in through the xdg_config_home field.
    facts.xdg_config_home = c.appdata;
    EXPECT_EQ(app::SettingsDirectory(facts), c.expected) << c.exe_dir << " / " << c.appdata.value_or("(unset)");
  }
}

TEST(WindowsPlaces, TheRunningProgramsFactsComeFromTheSystem) {
  // A settings file name that does not exist, so file_beside must come out false. The directory
  // must be the one holding this test executable.
  const auto facts = app::CurrentSettingsPlaceFacts("no-such-settings-file.cfg");
  ASSERT_FALSE(facts.executable_directory.empty());
  EXPECT_TRUE(std::filesystem::exists(facts.executable_directory + "\\win32_unit_tests.exe"))
      << facts.executable_directory;
  EXPECT_FALSE(facts.file_beside);
  ASSERT_TRUE(facts.xdg_config_home.has_value());  // %APPDATA%
  EXPECT_NE(app::SettingsDirectory(facts), "");
}

TEST(WindowsPlaces, MakeDirectoriesMakesTheWholePath) {
  const std::string root = (std::filesystem::temp_directory_path() / "zelpo-win-dirs").string();
  std::filesystem::remove_all(root);
  // Every missing level is made, three deep below the root here. An empty path returns false.
  EXPECT_TRUE(app::MakeDirectories(root + "\\a\\b\\zelpo-k-wifi"));
  EXPECT_TRUE(std::filesystem::is_directory(root + "\\a\\b\\zelpo-k-wifi"));
  EXPECT_FALSE(app::MakeDirectories(""));
  std::filesystem::remove_all(root);
}

// Not-found codes for a file and for a path both map to NotPresent. Access-denied and
// sharing-violation map to Busy. Any other code here maps to Other.
TEST(WindowsPlaces, OpenFailuresAreNamedForTheOperator) {
  using serial::OpenError;
  EXPECT_EQ(serial::OpenErrorFor(ERROR_FILE_NOT_FOUND), OpenError::NotPresent);
  EXPECT_EQ(serial::OpenErrorFor(ERROR_PATH_NOT_FOUND), OpenError::NotPresent);
  EXPECT_EQ(serial::OpenErrorFor(ERROR_ACCESS_DENIED), OpenError::Busy);
  EXPECT_EQ(serial::OpenErrorFor(ERROR_SHARING_VIOLATION), OpenError::Busy);
  EXPECT_EQ(serial::OpenErrorFor(ERROR_GEN_FAILURE), OpenError::Other);
  EXPECT_FALSE(serial::SystemErrorText(ERROR_FILE_NOT_FOUND).empty());
}

TEST(WindowsPlaces, AComPortThatDoesNotExistIsNotPresent) {
  // A port name in the "\\.\" device namespace that is expected to be absent. An empty name is
  // reported the same way, as NotPresent.
  const auto opened = serial::TtyDevice::Open("\\\\.\\COM250");
  EXPECT_EQ(opened.device, nullptr);
  EXPECT_EQ(opened.error, serial::OpenError::NotPresent) << opened.error_text;
  EXPECT_FALSE(opened.error_text.empty());
  EXPECT_EQ(serial::TtyDevice::Open("").error, serial::OpenError::NotPresent);
}

// The settings file is a fixed byte layout: no CR is added before a LF on the way out,
// none taken away on the way in.
TEST(WindowsPlaces, FileCallsAreBinary) {
  const std::string path = (std::filesystem::temp_directory_path() / "zelpo-win-binary.cfg").string();
  std::filesystem::remove(path);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  // A bare LF, a CR LF and a 0x1A byte (Ctrl-Z, an end-of-file mark for the Windows C runtime in
  // text mode). Any text-mode translation would change the bytes or their count. The literal is
  // split so the hex escape does not take in the "d".
  const std::string bytes = "a\nb\r\nc\x1A" "d";
  // The write starts at offset 3 of an empty file. The size check at the end, 3 + 8 = 11 bytes,
  // shows the gap was filled and nothing was added.
  ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 3), static_cast<long long>(bytes.size()));
  std::string back(bytes.size(), '\0');
  ASSERT_EQ(pread(fd, back.data(), back.size(), 3), static_cast<long long>(bytes.size()));
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(fsync(fd), 0);
  ::close(fd);
  EXPECT_EQ(std::filesystem::file_size(path), 3 + bytes.size());
  std::filesystem::remove(path);
}

}  // namespace
