/*
 * Tests the settings store, a file in cp1251 whose first 1024 bytes hold an 85-byte header at
 * offset 0 and seven label/value pairs at fixed offsets. The tests build byte images with Image
 * and WithPairs, write them into a fresh temporary folder and load them through the fixture. They
 * then check the flags, the values and the file's bytes. The load creates, parses, patches or
 * leaves the file; SaveSettingsAtExit then writes nothing, only the pairs or a whole image,
 * depending on SettingsChanged, SettingsNeedRewrite and SettingsFileValid. WriteSettingsValues and
 * ParseSettings are also driven directly on raw descriptors.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "app/Settings.h"
#include "ui/Text.h"

namespace {

namespace fs = std::filesystem;
using app::TProgramSettings;

// The store holds single-byte cp1251 text, so every expected text is converted before it is
// compared byte for byte.
std::string Cp1251(std::string_view utf8) { return ui::text::utf8_to_cp1251(utf8).value(); }

// The file's fixed texts, spelled out here independently of the program.
const std::string kHeader = Cp1251(
    "Файл конфигурации программы \"Zelpo_K_WIFI_Configurator\".\r\n"
    "!!!НЕ ИЗМЕНЯТЬ ВРУЧНУЮ!!!\r\n");
// Label k sits at offset 100 * k. It must match byte for byte, or the load discards every stored
// value.
const std::array<std::string, 7> kLabels = {
    Cp1251("\r\n\r\n\r\nНомер COM порта: "),
    Cp1251("\r\n\r\nСкорость COM порта: "),
    Cp1251("\r\n\r\nАвтоопределение USB-порта: "),
    Cp1251("\r\n\r\nРаботаем только с USB-портами: "),
    Cp1251("\r\n\r\nРаботаем только с крановыми терминалами: "),
    Cp1251("\r\n\r\nСетевой адрес терминала: "),
    Cp1251("\r\n\r\nРаботаем с модулем Wi-Fi напрямую: "),
};
// Each value starts right after its label: 123 = 100 + 23 bytes of label 1 (six line-break bytes
// and seventeen characters), and 224 = 200 + 24.
constexpr std::array<std::size_t, 7> kValueOffsets = {123, 224, 331, 435, 545, 629, 739};
const std::string kTenBlanks(10, ' ');

using Fields = std::array<std::string, 7>;
// The default settings as field texts. Direct handling is 1 here, though a parse yields 0 for it
// whatever is stored.
const Fields kDefaultFields = {"1", "9600", "0", "0", "0", "1", "1"};

// A value as the program writes it: the number and ten blanks.
std::string V(long long number) { return std::to_string(number) + kTenBlanks; }

// Grows the string with zero bytes when it is too short, then overwrites, so pieces can be laid
// past the current end.
void Put(std::string& image, std::size_t offset, std::string_view bytes) {
  if (image.size() < offset + bytes.size()) image.resize(offset + bytes.size(), '\0');
  image.replace(offset, bytes.size(), bytes);
}

// Header at 0, label k at 100 * k and the raw field text right after it, over `size`
// filler bytes.
std::string Image(const Fields& fields, char filler = ' ', std::size_t size = 1024) {
  std::string image(size, filler);
  Put(image, 0, kHeader);
  for (std::size_t k = 0; k < 7; ++k) {
    Put(image, 100 * (k + 1), kLabels[k]);
    // Field texts go in raw, without the ten blanks, so a long text runs over the filler or past
    // `size`.
    Put(image, kValueOffsets[k], fields[k]);
  }
  return image;
}

// The seven label/value pairs of `s` put over `image`.
std::string WithPairs(std::string image, const TProgramSettings& s) {
  // These are in label order; each goes in through V, so ten blanks follow it and overwrite
  // whatever lay there.
  const std::array<std::int32_t, 7> values = {
      s.ComPortNumber,      s.ComPortBaudRate,    s.USBPortsAutoDetection,    s.USBPortsOnly,
      s.KR_210_30WIFI_Only, s.TerminalNetAddress, s.WIFI_ModuleDirectHandling};
  for (std::size_t k = 0; k < 7; ++k) {
    Put(image, 100 * (k + 1), kLabels[k]);
    Put(image, kValueOffsets[k], V(values[k]));
  }
  return image;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own folder, which TearDown removes with its contents, so no file carries
    // over between tests.
    std::string pattern = (fs::temp_directory_path() / "zelpo-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / app::kSettingsFileName).string();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  TProgramSettings Load() {
    TProgramSettings s;
    s.ComPortNumber = 77;  // anything left over from before must not survive a load
    // The load must clear this flag, which ExpectDefaults checks.
    s.SettingsChanged = 1;
    app::LoadSettings(s, path_);
    return s;
  }

  fs::path dir_;
  std::string path_;
};

// These are the values a load falls back to when nothing stored is usable.
void ExpectDefaults(const TProgramSettings& s) {
  EXPECT_EQ(s.ComPortNumber, 1);
  EXPECT_EQ(s.ComPortBaudRate, 9600);
  EXPECT_EQ(s.USBPortsAutoDetection, 0);
  EXPECT_EQ(s.USBPortsOnly, 0);
  EXPECT_EQ(s.KR_210_30WIFI_Only, 0);
  EXPECT_EQ(s.TerminalNetAddress, 1);
  EXPECT_EQ(s.WIFI_ModuleDirectHandling, 1);
  EXPECT_EQ(s.SettingsChanged, 0u);
}

TEST_F(SettingsFile, NewFileIsExactlyTheDefaultImage) {
  const TProgramSettings s = Load();
  EXPECT_EQ(s.SettingsFileValid, 1u);
  EXPECT_EQ(s.SettingsNeedRewrite, 0u);
  ExpectDefaults(s);

  // A missing file is created as 1024 bytes: blanks with the header and the default pairs on top.
  const std::string bytes = ReadBytes(path_);
  ASSERT_EQ(bytes.size(), 1024u);
  std::string expected(1024, ' ');
  Put(expected, 0, kHeader);
  const std::array<std::string_view, 7> values = {"1", "9600", "0", "0", "0", "1", "1"};
  for (std::size_t k = 0; k < 7; ++k) {
    Put(expected, 100 * (k + 1), kLabels[k]);
    Put(expected, kValueOffsets[k], values[k]);
  }
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.substr(0, 85), kHeader);
  EXPECT_EQ(bytes.substr(100, 6), "\r\n\r\n\r\n");
  EXPECT_EQ(bytes.substr(224, 4), "9600");
  EXPECT_EQ(bytes.substr(739, 11), "1" + kTenBlanks);
}

// Creating the file gives direct handling 1 for that run. Parsing the same bytes on the next start
// gives 0, although byte 739 still holds '1'.
TEST_F(SettingsFile, FirstStartRunsDirectSecondStartParsesAndRunsThroughTerminal) {
  const TProgramSettings first = Load();
  EXPECT_EQ(first.SettingsFileValid, 1u);
  EXPECT_EQ(first.WIFI_ModuleDirectHandling, 1);

  const std::string created = ReadBytes(path_);
  const TProgramSettings second = Load();
  EXPECT_EQ(second.SettingsFileValid, 1u);
  EXPECT_EQ(second.SettingsNeedRewrite, 0u);
  EXPECT_EQ(second.WIFI_ModuleDirectHandling, 0);
  EXPECT_EQ(ReadBytes(path_), created);  // a parse writes nothing
  EXPECT_EQ(created[739], '1');
}

struct ParseCase {
  const char* name;
  Fields fields;
  std::array<std::int32_t, 6> expected;  // port, speed, auto, USB only, crane, address
  std::uint32_t need_rewrite;
};

TEST_F(SettingsFile, ValuesAreReadAndCheckedAsStored) {
  // Only the first ten value bytes count, so "00000000051" reads as 0000000005, giving 5. A
  // leading sign on the port is dropped (-5 gives 5), and a sign alone gives 0 without a rewrite.
  // Ten nines saturate at INT32_MAX. Digits stop at the first other byte. Any non-zero option
  // reads as 1. An unknown speed or an address outside 1..159 falls back to its default and marks
  // a rewrite.
  const ParseCase cases[] = {
      {"stored values", {"7", "115200", "1", "0", "1", "42", "1"}, {7, 115200, 1, 0, 1, 42}, 0},
      {"port sign dropped", {"-5", "9600", "0", "0", "0", "1", "1"}, {5, 9600, 0, 0, 0, 1}, 0},
      {"plus sign", {"+12", "2400", "0", "0", "0", "3", "1"}, {12, 2400, 0, 0, 0, 3}, 0},
      {"14400 kept", {"1", "14400", "0", "0", "0", "1", "1"}, {1, 14400, 0, 0, 0, 1}, 0},
      {"speed with junk after", {"1", "19200xyz", "0", "0", "0", "1", "0"}, {1, 19200, 0, 0, 0, 1}, 0},
      {"unknown speed", {"1", "12345", "0", "0", "0", "1", "1"}, {1, 9600, 0, 0, 0, 1}, 1},
      {"speed of letters", {"1", "fast", "0", "0", "0", "1", "1"}, {1, 9600, 0, 0, 0, 1}, 1},
      {"any non-zero option is on", {"1", "9600", "5", "-1", "2", "1", "1"}, {1, 9600, 1, 1, 1, 1}, 0},
      {"address 159", {"1", "9600", "0", "0", "0", "159", "1"}, {1, 9600, 0, 0, 0, 159}, 0},
      {"address 160", {"1", "9600", "0", "0", "0", "160", "1"}, {1, 9600, 0, 0, 0, 1}, 1},
      {"address 0", {"1", "9600", "0", "0", "0", "0", "1"}, {1, 9600, 0, 0, 0, 1}, 1},
      {"address negative", {"1", "9600", "0", "0", "0", "-3", "1"}, {1, 9600, 0, 0, 0, 1}, 1},
      {"blanks, digits, letters", {"1", "9600", "0", "0", "0", "  42abc", "1"}, {1, 9600, 0, 0, 0, 42}, 0},
      {"address of letters", {"1", "9600", "0", "0", "0", "abc", "1"}, {1, 9600, 0, 0, 0, 1}, 1},
      {"first ten bytes only", {"00000000051", "9600", "0", "0", "0", "1", "1"}, {5, 9600, 0, 0, 0, 1}, 0},
      {"ten digits saturate", {"9999999999", "9600", "0", "0", "0", "1", "1"}, {INT32_MAX, 9600, 0, 0, 0, 1}, 0},
      {"sign without digits", {"-", "9600", "0", "0", "0", "1", "1"}, {0, 9600, 0, 0, 0, 1}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string image = Image(c.fields);
    WriteBytes(path_, image);
    const TProgramSettings s = Load();
    EXPECT_EQ(s.SettingsFileValid, 1u);
    EXPECT_EQ(s.SettingsNeedRewrite, c.need_rewrite);
    EXPECT_EQ(s.ComPortNumber, c.expected[0]);
    EXPECT_EQ(s.ComPortBaudRate, c.expected[1]);
    EXPECT_EQ(s.USBPortsAutoDetection, c.expected[2]);
    EXPECT_EQ(s.USBPortsOnly, c.expected[3]);
    EXPECT_EQ(s.KR_210_30WIFI_Only, c.expected[4]);
    EXPECT_EQ(s.TerminalNetAddress, c.expected[5]);
    // A parse always gives 0 here, whatever the field holds.
    EXPECT_EQ(s.WIFI_ModuleDirectHandling, 0);
    // Parsing never writes, even when it marks a rewrite.
    EXPECT_EQ(ReadBytes(path_), image);
  }
}

// One bad or missing label throws away every stored value, even those under intact labels before
// it. The file is flagged for a rewrite at exit and left untouched now.
TEST_F(SettingsFile, MissingLabelKeepsDefaultsAndMarksRewrite) {
  const Fields stored = {"7", "115200", "1", "1", "1", "42", "0"};
  std::string wrong_label = Image(stored);
  wrong_label[300 + 10] ^= 0x20;  // one letter of label 3 in the other case
  // In the last case, 85 header bytes plus 16 blanks come before Image's byte 100, so every label
  // lands one byte past its fixed offset.
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"one label byte changed", wrong_label},
      {"cut inside label 7", Image(stored).substr(0, 720)},
      {"cut inside label 5", Image(stored).substr(0, 510)},
      {"header only", kHeader},
      {"labels one byte late", kHeader + std::string(15, ' ') + " " + Image(stored).substr(100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path_, c.content);
    const TProgramSettings s = Load();
    EXPECT_EQ(s.SettingsFileValid, 1u);
    EXPECT_EQ(s.SettingsNeedRewrite, 1u);
    ExpectDefaults(s);
    EXPECT_EQ(ReadBytes(path_), c.content);
  }
}

// A header that does not match makes the load write the header and the default pairs at once,
// leaving no rewrite pending. Values under intact labels are not read.
TEST_F(SettingsFile, DamagedHeaderGetsHeaderAndDefaultsOverTheRest) {
  const std::string junk(1100, 'x');
  const std::string old_values = Image({"7", "115200", "1", "1", "1", "42", "0"});
  std::string bad_header = old_values;
  bad_header[3] = '?';
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"empty file", ""},
      {"shorter than the header", kHeader.substr(0, 40)},
      {"junk", junk},
      {"one header byte changed", bad_header},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path_, c.content);
    const TProgramSettings s = Load();
    EXPECT_EQ(s.SettingsFileValid, 1u);
    EXPECT_EQ(s.SettingsNeedRewrite, 0u);
    ExpectDefaults(s);
    // Only the header and the pairs are written; every other byte stays as it was (a file
    // too short for the pairs grows, with zero bytes in the gaps).
    std::string expected = c.content;
    Put(expected, 0, kHeader);
    // For the empty file this ends at 750 bytes: pair 7's value starts at 739 and V(1) is eleven
    // bytes. Zeros fill 85..99 and each gap between a value and the next label.
    EXPECT_EQ(ReadBytes(path_), WithPairs(expected, s));
  }
}

// Changed options rewrite only the seven pairs. The header, the '#' filler and the six bytes past
// 1024 stay, and the port and speed passed as in use are ignored.
TEST_F(SettingsFile, ChangedOptionsRewriteOnlyThePairs) {
  const std::string original =
      Image({V(3), V(19200), V(0), V(0), V(0), V(5), V(1)}, '#', 1030);
  WriteBytes(path_, original);
  TProgramSettings s = Load();
  ASSERT_EQ(s.SettingsNeedRewrite, 0u);

  s.ComPortNumber = 12345;
  s.ComPortBaudRate = 115200;
  s.USBPortsAutoDetection = 1;
  s.USBPortsOnly = 1;
  s.KR_210_30WIFI_Only = 1;
  s.TerminalNetAddress = 159;
  s.WIFI_ModuleDirectHandling = 1;
  s.SettingsChanged = 1;
  app::SaveSettingsAtExit(s, 99, 2400, path_);

  EXPECT_EQ(s.SettingsChanged, 0u);
  EXPECT_EQ(s.ComPortNumber, 12345);  // the port in use matters only for a whole rewrite
  EXPECT_EQ(s.ComPortBaudRate, 115200);
  const std::string saved = ReadBytes(path_);
  EXPECT_EQ(saved, WithPairs(original, s));
  // The new text is 15 bytes, four more than the stored V(3), and the byte after it is still
  // filler.
  EXPECT_EQ(saved.substr(123, 16), "12345" + kTenBlanks + "#");
  EXPECT_EQ(saved.substr(629, 3), "159");

  const TProgramSettings reloaded = Load();
  EXPECT_EQ(reloaded.ComPortNumber, 12345);
  EXPECT_EQ(reloaded.ComPortBaudRate, 115200);
  EXPECT_EQ(reloaded.USBPortsAutoDetection, 1);
  EXPECT_EQ(reloaded.TerminalNetAddress, 159);
}

// With both flags 0 the save never opens the file, so bytes placed there after the load survive.
TEST_F(SettingsFile, UnchangedOptionsWriteNothing) {
  WriteBytes(path_, Image(kDefaultFields));
  TProgramSettings s = Load();
  WriteBytes(path_, "someone else's bytes");
  app::SaveSettingsAtExit(s, 5, 19200, path_);
  EXPECT_EQ(ReadBytes(path_), "someone else's bytes");
}

// A rewrite pending from the load makes the save copy the port and speed in use into the settings.
// It then writes a fresh 1024-byte image of blanks, header and pairs and keeps the bytes past
// 1024.
TEST_F(SettingsFile, OutOfRangeValueRewritesTheWholeFileWithPortAndSpeedInUse) {
  const std::string tail = "beyond the first 1024 bytes";
  std::string original = Image({"7", "19200", "1", "0", "0", "160", "1"}, '#');
  original += tail;
  WriteBytes(path_, original);
  TProgramSettings s = Load();
  ASSERT_EQ(s.SettingsNeedRewrite, 1u);
  EXPECT_EQ(s.TerminalNetAddress, 1);

  app::SaveSettingsAtExit(s, 33, 115200, path_);

  EXPECT_EQ(s.ComPortNumber, 33);
  EXPECT_EQ(s.ComPortBaudRate, 115200);
  std::string expected(1024, ' ');
  Put(expected, 0, kHeader);
  expected = WithPairs(expected, s) + tail;  // the file is not cut
  const std::string saved = ReadBytes(path_);
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(saved.substr(123, 2), "33");
  EXPECT_EQ(saved.substr(224, 6), "115200");
  EXPECT_EQ(saved.substr(331, 1), "1");
  EXPECT_EQ(saved.substr(629, 2), "1 ");
  // Direct handling is written as the 0 the parse gave, not the stored 1.
  EXPECT_EQ(saved.substr(739, 1), "0");

  const TProgramSettings reloaded = Load();
  EXPECT_EQ(reloaded.SettingsNeedRewrite, 0u);
  EXPECT_EQ(reloaded.TerminalNetAddress, 1);
  EXPECT_EQ(reloaded.ComPortNumber, 33);
}

// A header-only file of 85 bytes grows to a full 1024-byte image here.
TEST_F(SettingsFile, MissingLabelRewritesTheWholeFileAtExit) {
  WriteBytes(path_, kHeader);
  TProgramSettings s = Load();
  ASSERT_EQ(s.SettingsNeedRewrite, 1u);
  app::SaveSettingsAtExit(s, 2, 4800, path_);
  std::string expected(1024, ' ');
  Put(expected, 0, kHeader);
  EXPECT_EQ(ReadBytes(path_), WithPairs(expected, s));
  EXPECT_EQ(ReadBytes(path_).substr(739, 1), "1");  // direct handling kept its default
}

// Neither a change nor a pending rewrite makes the save create the file again once it is gone.
TEST_F(SettingsFile, FileRemovedDuringTheRunIsNotRecreated) {
  TProgramSettings s = Load();
  s.SettingsChanged = 1;
  fs::remove(path_);
  app::SaveSettingsAtExit(s, 1, 9600, path_);
  EXPECT_FALSE(fs::exists(path_));
  s.SettingsNeedRewrite = 1;
  app::SaveSettingsAtExit(s, 1, 9600, path_);
  EXPECT_FALSE(fs::exists(path_));
}

// A path the load cannot use leaves the store invalid. After that no save writes, and the port in
// use is not copied into the settings.
TEST_F(SettingsFile, DirectoryAtThePathGivesDefaultsAndIsNeverWritten) {
  fs::create_directory(path_);
  TProgramSettings s = Load();
  EXPECT_EQ(s.SettingsFileValid, 0u);
  EXPECT_EQ(s.SettingsNeedRewrite, 0u);
  ExpectDefaults(s);

  // Even if a file turns up by exit time, a store unusable at start-up is left alone.
  fs::remove(path_);
  WriteBytes(path_, "placed later");
  s.SettingsChanged = 1;
  app::SaveSettingsAtExit(s, 4, 19200, path_);
  s.SettingsNeedRewrite = 1;
  app::SaveSettingsAtExit(s, 4, 19200, path_);
  EXPECT_EQ(ReadBytes(path_), "placed later");
  EXPECT_EQ(s.ComPortNumber, 1);
}

// Each path fails its own way: empty, missing folder, path through a plain file, or a device that
// takes no writes. None ends valid, and the load creates no folders.
TEST_F(SettingsFile, UnusablePathsGiveDefaultsQuietly) {
  WriteBytes(dir_ / "plain", "a file, not a folder");
  const std::string paths[] = {
      "",
      (dir_ / "no-such-folder" / app::kSettingsFileName).string(),
      (dir_ / "plain" / app::kSettingsFileName).string(),
      "/dev/full",  // opens, reads zeros, refuses every write
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    TProgramSettings s;
    app::LoadSettings(s, path);
    EXPECT_EQ(s.SettingsFileValid, 0u);
    ExpectDefaults(s);
  }
  EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
}

// The child ignores SIGXFSZ, so a write over the limit fails with an error instead of killing it.
// Its exit code carries the result back, and the empty file it created remains.
TEST_F(SettingsFile, CreatedFileThatCannotBeFilledIsNotValid) {
  // A file-size limit of zero lets the file be created but refuses every write to it.
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        TProgramSettings s;
        app::LoadSettings(s, path_);
        std::_Exit(s.SettingsFileValid == 0 && s.ComPortNumber == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_EQ(fs::file_size(path_), 0u);
}

// WriteSettingsValues writes label 1 and its value at fixed offsets on an open descriptor. The '#'
// after the ten blanks shows nothing beyond them is touched; INT32_MIN takes eleven characters.
TEST_F(SettingsFile, ValueTextIsSignedDecimalAndTenBlanks) {
  const struct {
    std::int32_t value;
    std::string text;
  } cases[] = {{0, "0"}, {-5, "-5"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteBytes(path_, std::string(200, '#'));
    const int fd = ::open(path_.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    TProgramSettings s;
    s.ComPortNumber = c.value;
    EXPECT_TRUE(app::WriteSettingsValues(fd, s));
    ::close(fd);
    const std::string bytes = ReadBytes(path_);
    EXPECT_EQ(bytes.substr(100, 23), kLabels[0]);
    EXPECT_EQ(bytes.substr(123, c.text.size() + 11), c.text + kTenBlanks + "#");
  }
}

// The write reports false on a descriptor without write access and on /dev/full. A parse that
// cannot read reports false, marks a rewrite and leaves direct handling at 1. A read-only
// descriptor parses and gives 0.
TEST_F(SettingsFile, FailedWritesAndReadsAreReported) {
  WriteBytes(path_, Image(kDefaultFields));
  const int read_only = ::open(path_.c_str(), O_RDONLY);
  const int write_only = ::open(path_.c_str(), O_WRONLY);
  const int full = ::open("/dev/full", O_RDWR);
  ASSERT_GE(read_only, 0);
  ASSERT_GE(write_only, 0);
  ASSERT_GE(full, 0);

  TProgramSettings s;
  EXPECT_FALSE(app::WriteSettingsValues(read_only, s));
  EXPECT_FALSE(app::WriteSettingsValues(full, s));
  EXPECT_FALSE(app::ParseSettings(write_only, s));
  EXPECT_EQ(s.SettingsNeedRewrite, 1u);
  EXPECT_EQ(s.WIFI_ModuleDirectHandling, 1);

  TProgramSettings parsed;
  EXPECT_TRUE(app::ParseSettings(read_only, parsed));
  EXPECT_EQ(parsed.WIFI_ModuleDirectHandling, 0);
  ::close(read_only);
  ::close(write_only);
  ::close(full);
  // The failed writes left the stored image as it was.
  EXPECT_EQ(ReadBytes(path_), Image(kDefaultFields));
}

TEST(SettingsFilePath, IsBesideTheRunningProgram) {
  const fs::path path = app::SettingsFilePath();
  EXPECT_EQ(path.filename(), "Zelpo_K_WIFI_Configurator.cfg");
  // The folder is compared after resolving links on both sides, against the folder of the running
  // test binary.
  EXPECT_EQ(fs::canonical(path.parent_path()), fs::canonical("/proc/self/exe").parent_path());
}

}  // namespace
