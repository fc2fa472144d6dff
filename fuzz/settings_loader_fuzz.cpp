// The settings-file loader on arbitrary file contents: the input is written to a file of
// its own, which the loader reads (and may repair) as it would the file beside the program.
// Whatever the file holds, the record must come out usable: a speed the port list knows,
// an address in range, the options 0 or 1, and direct handling off after a parse.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Settings.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// One scratch file for the whole run, removed at exit.
class ScratchFile {
 public:
  ScratchFile() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/zelpo-settings-fuzz-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    Require(fd >= 0);
    ::close(fd);
    path_ = pattern;
  }
  ~ScratchFile() { ::unlink(path_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& path() const { return path_; }

  void Fill(const std::uint8_t* data, std::size_t size) const {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Require(fd >= 0);
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::write(fd, data + done, size - done);
      Require(n > 0);
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }

 private:
  std::string path_;
};

constexpr std::array<std::int32_t, 8> kKnownSpeeds = {2400,  4800,  9600,  14400,
                                                      19200, 38400, 57600, 115200};

bool OnOff(std::int32_t value) { return value == 0 || value == 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFile file;
  file.Fill(data, size);

  app::TProgramSettings settings;
  app::LoadSettings(settings, file.path());

  Require(settings.SettingsFileValid == 1);
  Require(settings.ComPortNumber >= 0);
  Require(std::find(kKnownSpeeds.begin(), kKnownSpeeds.end(), settings.ComPortBaudRate) !=
          kKnownSpeeds.end());
  Require(settings.TerminalNetAddress >= 1 && settings.TerminalNetAddress <= 159);
  Require(OnOff(settings.USBPortsAutoDetection) && OnOff(settings.USBPortsOnly) &&
          OnOff(settings.KR_210_30WIFI_Only) && OnOff(settings.WIFI_ModuleDirectHandling));
  Require(OnOff(static_cast<std::int32_t>(settings.SettingsNeedRewrite)));
  Require(settings.SettingsChanged == 0);
  return 0;
}
