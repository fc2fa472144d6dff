#include "app/Settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <string_view>

#include "app/FileLocations.h"
#include "ui/Text.h"

namespace app {

TProgramSettings ProgramSettings;

namespace {

constexpr std::size_t kNewFileSize = 1024;
constexpr off_t kLabelSpacing = 100;  // label k starts at 100 * k
constexpr std::size_t kValueReadSize = 10;
constexpr std::string_view kValueTail = "          ";  // ten blanks end every value

std::string Cp1251(std::string_view utf8) { return ui::text::utf8_to_cp1251(utf8).value(); }

const std::string& Header() {
  static const std::string header = Cp1251(
      "Файл конфигурации программы \"Zelpo_K_WIFI_Configurator\".\r\n"
      "!!!НЕ ИЗМЕНЯТЬ ВРУЧНУЮ!!!\r\n");
  return header;
}

const std::array<std::string, 7>& Labels() {
  static const std::array<std::string, 7> labels = {
      Cp1251("\r\n\r\n\r\nНомер COM порта: "),
      Cp1251("\r\n\r\nСкорость COM порта: "),
      Cp1251("\r\n\r\nАвтоопределение USB-порта: "),
      Cp1251("\r\n\r\nРаботаем только с USB-портами: "),
      Cp1251("\r\n\r\nРаботаем только с крановыми терминалами: "),
      Cp1251("\r\n\r\nСетевой адрес терминала: "),
      Cp1251("\r\n\r\nРаботаем с модулем Wi-Fi напрямую: "),
  };
  return labels;
}

// The stored fields, in the order of their labels.
constexpr std::array<std::int32_t TProgramSettings::*, 7> kStoredFields = {
    &TProgramSettings::ComPortNumber,         &TProgramSettings::ComPortBaudRate,
    &TProgramSettings::USBPortsAutoDetection, &TProgramSettings::USBPortsOnly,
    &TProgramSettings::KR_210_30WIFI_Only,    &TProgramSettings::TerminalNetAddress,
    &TProgramSettings::WIFI_ModuleDirectHandling,
};

constexpr std::array<std::int64_t, 8> kAcceptedBaudRates = {2400,  4800,  9600,  14400,
                                                            19200, 38400, 57600, 115200};

off_t LabelOffset(std::size_t index) { return kLabelSpacing * static_cast<off_t>(index + 1); }

// Owns a descriptor for the length of one load or save step.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_;
};

int OpenExisting(const std::string& path) {
  if (path.empty()) return -1;
  return ::open(path.c_str(), O_RDWR | O_CLOEXEC);
}

int CreateAlways(const std::string& path) {
  if (path.empty()) return -1;
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

// Positioned I/O, so that a failed seek shows up as a failed read or write (a pipe or a
// terminal at the path answers ESPIPE instead of blocking).
bool WriteAt(int fd, off_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

// Up to `count` bytes from `offset` (fewer at the end of the file); false on an I/O error.
bool ReadAt(int fd, off_t offset, std::size_t count, std::string& out) {
  out.assign(count, '\0');
  std::size_t got = 0;
  while (got < count) {
    const off_t at = offset + static_cast<off_t>(got);
    const ssize_t n = ::pread(fd, out.data() + got, count - got, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return true;
}

std::string ValueText(std::int32_t value) {
  return std::to_string(value) + std::string(kValueTail);
}

// The leading decimal number of a value field: blanks skipped, an optional sign, then
// digits up to the first other byte; no digits gives 0. Ten bytes cannot overflow 64 bits.
std::int64_t LeadingNumber(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size() && bytes[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < bytes.size() && (bytes[pos] == '+' || bytes[pos] == '-')) {
    negative = bytes[pos] == '-';
    ++pos;
  }
  std::int64_t number = 0;
  for (; pos < bytes.size() && bytes[pos] >= '0' && bytes[pos] <= '9'; ++pos) {
    number = number * 10 + (bytes[pos] - '0');
  }
  return negative ? -number : number;
}

void StoreValue(TProgramSettings& settings, std::size_t index, std::int64_t number) {
  switch (index) {
    case 0:  // port number: the sign is dropped
      settings.ComPortNumber = static_cast<std::int32_t>(std::min<std::int64_t>(
          number < 0 ? -number : number, INT32_MAX));
      break;
    case 1:
      if (std::find(kAcceptedBaudRates.begin(), kAcceptedBaudRates.end(), number) !=
          kAcceptedBaudRates.end()) {
        settings.ComPortBaudRate = static_cast<std::int32_t>(number);
      } else {
        settings.ComPortBaudRate = 9600;
        settings.SettingsNeedRewrite = 1;
      }
      break;
    case 2:
    case 3:
    case 4:  // the three on/off options
      settings.*kStoredFields[index] = number != 0 ? 1 : 0;
      break;
    case 5:
      if (number >= 1 && number <= 159) {
        settings.TerminalNetAddress = static_cast<std::int32_t>(number);
      } else {
        settings.TerminalNetAddress = 1;
        settings.SettingsNeedRewrite = 1;
      }
      break;
    default:  // direct handling is never taken from the file
      break;
  }
}

bool LabelsPresent(int fd) {
  const auto& labels = Labels();
  std::string read;
  for (std::size_t k = 0; k < labels.size(); ++k) {
    if (!ReadAt(fd, LabelOffset(k), labels[k].size(), read) || read != labels[k]) return false;
  }
  return true;
}

bool WriteNewFileImage(int fd) {
  return WriteAt(fd, 0, std::string(kNewFileSize, ' ')) && WriteAt(fd, 0, Header());
}

// The file LoadSettings() used: the one SaveSettingsAtExit() writes.
std::string& LoadedSettingsPath() {
  static std::string path;
  return path;
}

// An existing file: parsed when its header is intact, otherwise given the header and the
// defaults (the rest of its bytes are left as they are).
void LoadFromOpenFile(int fd, TProgramSettings& settings) {
  settings.SettingsFileValid = 1;
  std::string header;
  if (ReadAt(fd, 0, Header().size(), header) && header == Header()) {
    ParseSettings(fd, settings);
  } else if (WriteAt(fd, 0, Header())) {
    WriteSettingsValues(fd, settings);
  } else {
    settings.SettingsFileValid = 0;
  }
}

}  // namespace

std::string SettingsFilePath() {
  const std::string directory = SettingsDirectory(CurrentSettingsPlaceFacts(kSettingsFileName));
  if (directory.empty()) return {};
  return (directory == "/" ? directory : directory + "/") + kSettingsFileName;
}

bool WriteSettingsValues(int fd, const TProgramSettings& settings) {
  const auto& labels = Labels();
  for (std::size_t k = 0; k < labels.size(); ++k) {
    const off_t at = LabelOffset(k);
    if (!WriteAt(fd, at, labels[k])) return false;
    const off_t value_at = at + static_cast<off_t>(labels[k].size());
    if (!WriteAt(fd, value_at, ValueText(settings.*kStoredFields[k]))) return false;
  }
  return true;
}

bool ParseSettings(int fd, TProgramSettings& settings) {
  if (!LabelsPresent(fd)) {
    settings.SettingsNeedRewrite = 1;
    return false;
  }
  const auto& labels = Labels();
  std::string field;
  for (std::size_t k = 0; k + 1 < labels.size(); ++k) {
    const off_t value_at = LabelOffset(k) + static_cast<off_t>(labels[k].size());
    if (!ReadAt(fd, value_at, kValueReadSize, field)) {
      settings.SettingsNeedRewrite = 1;
      return false;
    }
    StoreValue(settings, k, LeadingNumber(field));
  }
  // The operator is not offered direct handling; a parsed file always starts through the
  // terminal, whatever the file holds.
  settings.WIFI_ModuleDirectHandling = 0;
  return true;
}

void LoadSettings(TProgramSettings& settings, const std::string& path) {
  settings = TProgramSettings{};
  if (const FileHandle file(OpenExisting(path)); file.is_open()) {
    LoadFromOpenFile(file.fd(), settings);
    return;
  }
  const FileHandle file(CreateAlways(path));
  if (file.is_open() && WriteNewFileImage(file.fd())) {
    settings.SettingsFileValid = 1;
    WriteSettingsValues(file.fd(), settings);
  }
}

void LoadSettings() {
  LoadedSettingsPath() = SettingsFilePath();
  const std::string& path = LoadedSettingsPath();
  // The user's configuration directory may not exist yet; beside the program it always does.
  if (const std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0) {
    MakeDirectories(path.substr(0, slash));
  }
  LoadSettings(ProgramSettings, path);
}

void SaveSettingsAtExit(TProgramSettings& settings, std::int32_t ActiveComNumber,
                        std::int32_t StartupBaudRate, const std::string& path) {
  if (settings.SettingsFileValid == 0) return;  // a file unusable at start-up is left alone
  if (settings.SettingsNeedRewrite == 0) {
    if (settings.SettingsChanged == 0) return;
    settings.SettingsChanged = 0;
    const FileHandle file(OpenExisting(path));
    if (file.is_open()) WriteSettingsValues(file.fd(), settings);
    return;
  }
  settings.ComPortNumber = ActiveComNumber;
  settings.ComPortBaudRate = StartupBaudRate;
  const FileHandle file(OpenExisting(path));
  if (file.is_open() && WriteNewFileImage(file.fd())) WriteSettingsValues(file.fd(), settings);
}

void SaveSettingsAtExit(std::int32_t ActiveComNumber, std::int32_t StartupBaudRate) {
  // The file read at start-up, even if the rule would name another one by now.
  SaveSettingsAtExit(ProgramSettings, ActiveComNumber, StartupBaudRate, LoadedSettingsPath());
}

}  // namespace app
