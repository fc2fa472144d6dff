// wifi-module-sim: a weighing terminal with a Wi-Fi module behind it, on a virtual serial
// port, so the configurator can be tried and shown without hardware.

#include <signal.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Version.h"
#include "serial/PortMap.h"
#include "sim/TerminalSimulator.h"
#include "sim/modules/ModuleFactory.h"
#include "ui/Text.h"

namespace {

// A printf format: its one conversion, %s, receives the ports directory, so any literal percent
// sign added to this text must be written %%.
constexpr const char* kHelp = R"(Usage: wifi-module-sim [options]

Plays a weighing terminal on a virtual serial port. The port is published as the
symlink COMn in the configurator's ports directory
  %s
(optionally with COMn.description, which makes it a USB bridge for auto-detection)
and withdrawn on exit. The terminal answers the request frames for its software
version (0xFD) and serial number (0xA1) and acknowledges the Wi-Fi pass-through
(0x71), after which the line goes to the module behind it for a while. The module
is one of the supported families (it answers the configurator's detection probes as
the real module does), or one that echoes, stays silent or answers noise.

Options:
  --com N               publish as COMn (default 100)
  --description TEXT    bridge description (default "ZELPO-K USB to UART Bridge Controller")
  --no-description      publish as a plain port, not a USB bridge
  --address N           the terminal's network address, 0-255 (default 1)
  --terminal-version TEXT
                        the version text it reports (default "KR-210.30WIFI v1.07")
  --serial N            the serial number it reports, 0-16777215 (default 123456)
  --pass-through S      seconds the module owns the line after 0x71 (default 10)
  --module NAME         the module behind the terminal (default echo):
                          xb24     Digi XBee Wi-Fi, "+++" with 1 s guard times
                          esp8266  ESP8266, Espressif AT 1.x, echo on
                          spwf01   ST SPWF01
                          spwf04   ST SPWF04
                          nina-w   u-blox NINA-W, starting in data mode
                          bw16     Ai-Thinker BW16
                          silent   nothing connected
                          garbage  answers every line with random bytes
                          echo     sends back what it receives
  --direct              no terminal: the module sits directly on the line
Modules as real ones answer:
  --busy S              esp8266: still running an earlier command (a join) for S
                        seconds after start: every line is answered "busy p..."
  --join-time S         esp8266: a join takes S seconds before its OK or FAIL
                        (default 0.3; real modules take 2-7, up to 15 without network)
  --command-mode        nina-w: starts in command mode, as factory-fresh or after a
                        factory reset, where "+++" gets no answer
  --blank-after-colon   spwf01/spwf04: the SSID answer has a blank after its colon
  --store-nothing LINE  the module answers OK to every line that begins with LINE
                        (e.g. "AT+CWJAP_DEF=") and stores nothing: a write that
                        looks good but is lost (xb24, esp8266, spwf01/04, nina-w, bw16)
Faults:
  --no-wifi             answer 0x71 with a version frame (Wi-Fi not supported)
  --no-serial           answer 0xA1 with a version frame
  --silent              answer nothing
  --bad-crc             send replies with a wrong checksum
  --wrong-address       send replies from another address
  --noise               send stray bytes before each reply
  --help                this text
  --version             the simulator's version

While it runs:
  SIGUSR1 (kill -USR1 PID)   unplug: close the line and withdraw the port
  SIGUSR2 (kill -USR2 PID)   plug in again: a new line under the same COM name
  Ctrl+C or SIGTERM          withdraw the port and exit
)";

// Parse fills these. config and module_options go to the simulator and the module factory, the
// fault flags become setters on the terminal once it is built, and store_nothing prefixes go to
// the module in the order given.
struct Options {
  sim::TerminalConfig config;
  std::string module = "echo";
  bool no_wifi = false;
  bool no_serial = false;
  bool silent = false;
  bool bad_crc = false;
  bool wrong_address = false;
  bool noise = false;
  sim::ModuleOptions module_options;
  std::vector<std::string> store_nothing;
};

// The whole text must be a decimal integer within [min, max]. Empty text, trailing characters and
// overflow give nothing: "12x" and, with max 255, "300" fail.
std::optional<long> Number(std::string_view text, long min, long max) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

// Seconds with at most one decimal ("0.3", "7"), as tenths; 0 to 60 s.
std::optional<long> Tenths(std::string_view text) {
  // Without a dot, substr(0, npos) takes the whole text as the whole seconds.
  const auto dot = text.find('.');
  const auto whole = Number(text.substr(0, dot), 0, 60);
  if (!whole) return std::nullopt;
  long tenth = 0;
  if (dot != std::string_view::npos) {
    const auto digit = Number(text.substr(dot + 1), 0, 9);
    // The fraction must be exactly one digit: "0.3" passes, while "0.35" and "7." fail.
    if (!digit || text.size() != dot + 2) return std::nullopt;
    tenth = *digit;
  }
  // For example, "0.3" gives 3 tenths and "7" gives 70.
  return *whole * 10 + tenth;
}

// Usage mistakes exit with status 2. main returns 1 for a runtime exception and also 2 when a
// module cannot play --store-nothing.
[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "wifi-module-sim: %s (see --help)\n", message.c_str());
  std::exit(2);
}

// Parses the command line; exits on --help or a mistake.
Options Parse(int argc, char** argv) {
  // Options apply left to right, so a later one overrides an earlier: "--description X
  // --no-description" publishes a plain port. --store-nothing accumulates instead.
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Consumes the next argument and advances i past it, even when that argument looks like an
    // option; as the last argument it fails.
    auto value = [&]() -> std::string_view {
      if (i + 1 >= argc) Fail(std::string(arg) + " needs a value");
      return argv[++i];
    };
    auto number = [&](long min, long max) {
      const std::string_view text = value();
      const auto n = Number(text, min, max);
      if (!n) Fail(std::string(arg) + ": bad value \"" + std::string(text) + "\"");
      return *n;
    };
    if (arg == "--help" || arg == "-h") {
      std::printf(kHelp, serial::PortsDirectory().c_str());
      std::exit(0);
    } else if (arg == "--com") {
      o.config.com_number = static_cast<int>(number(1, 255));
    } else if (arg == "--description") {
      o.config.description = std::string(value());
    } else if (arg == "--no-description") {
      o.config.description.reset();
    } else if (arg == "--address") {
      o.config.address = static_cast<std::uint8_t>(number(0, 255));
    } else if (arg == "--version") {
      std::printf("wifi-module-sim %s\n", app::kProgramVersion);
      std::exit(0);
    } else if (arg == "--terminal-version") {
      // Fails when the conversion to Windows-1251 gives nothing.
      const auto text = ui::text::utf8_to_cp1251(value());
      if (!text) Fail("--terminal-version: the text does not fit Windows-1251");
      o.config.version = *text;
    } else if (arg == "--serial") {
      // 0xFFFFFF is 16777215, the upper limit the help text names.
      o.config.serial_number = static_cast<std::uint32_t>(number(0, 0xFFFFFF));
    } else if (arg == "--pass-through") {
      o.config.pass_through = std::chrono::seconds(number(1, 3600));
    } else if (arg == "--module") {
      o.module = std::string(value());
      // Checked against the factory's names here, so an unknown module exits with status 2 before
      // anything is built.
      const auto& names = sim::ModuleNames();
      if (std::find(names.begin(), names.end(), o.module) == names.end()) {
        Fail("--module: unknown module \"" + o.module + "\"");
      }
    } else if (arg == "--store-nothing") {
      const std::string_view line = value();
      // An empty prefix would match every line, so it is refused.
      if (line.empty()) Fail("--store-nothing needs the beginning of a line");
      o.store_nothing.emplace_back(line);
    } else if (arg == "--direct") {
      o.config.direct = true;
    } else if (arg == "--busy") {
      o.module_options.esp8266_busy = std::chrono::seconds(number(0, 3600));
    } else if (arg == "--join-time") {
      const std::string_view text = value();
      const auto tenths = Tenths(text);
      if (!tenths) Fail("--join-time: bad value \"" + std::string(text) + "\"");
      // Tenths become milliseconds: "0.3" gives 3 tenths, which is 300 ms.
      o.module_options.esp8266_join = std::chrono::milliseconds(*tenths * 100);
    } else if (arg == "--command-mode") {
      o.module_options.ninaw_command_mode = true;
    } else if (arg == "--blank-after-colon") {
      o.module_options.spwf_blank_after_colon = true;
    } else if (arg == "--no-wifi") {
      o.no_wifi = true;
    } else if (arg == "--no-serial") {
      o.no_serial = true;
    } else if (arg == "--silent") {
      o.silent = true;
    } else if (arg == "--bad-crc") {
      o.bad_crc = true;
    } else if (arg == "--wrong-address") {
      o.wrong_address = true;
    } else if (arg == "--noise") {
      o.noise = true;
    } else {
      Fail("unknown option " + std::string(arg));
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);

  // Signals are taken one at a time here, not in handlers: the threads never see them.
  sigset_t signals;
  sigemptyset(&signals);
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2}) sigaddset(&signals, s);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    // The module is built and given its store-nothing prefixes before the terminal simulator is
    // constructed with it.
    auto module = sim::MakeModule(options.module, options.config.direct, options.module_options);
    for (const std::string& line : options.store_nothing) {
      // A module that cannot play a prefix ends the run with status 2 before the terminal
      // simulator is built.
      if (!module->StoreNothing(line)) {
        std::fprintf(stderr, "wifi-module-sim: --store-nothing: the %s module cannot play it (see --help)\n",
                     options.module.c_str());
        return 2;
      }
    }
    sim::TerminalSimulator terminal(options.config, std::move(module));
    terminal.set_wifi_supported(!options.no_wifi);
    terminal.set_serial_supported(!options.no_serial);
    terminal.set_silent(options.silent);
    terminal.set_bad_crc(options.bad_crc);
    terminal.set_wrong_address(options.wrong_address);
    terminal.set_noise(options.noise);
    std::printf("%s -> %s (%s mode, module %s)\n", terminal.port_name().c_str(),
                terminal.device().c_str(), options.config.direct ? "direct" : "terminal",
                options.module.c_str());
    // A flush is needed so a script reading stdout through a pipe, where it is fully buffered,
    // sees the line at once.
    std::fflush(stdout);

    for (;;) {
      int s = 0;
      // sigwait returns an error number on failure; the loop simply waits again.
      if (sigwait(&signals, &s) != 0) continue;
      if (s == SIGUSR1) {
        terminal.Unplug();
        std::printf("unplugged\n");
      } else if (s == SIGUSR2) {
        terminal.Replug();
        std::printf("%s -> %s\n", terminal.port_name().c_str(), terminal.device().c_str());
      } else {
        // SIGINT, SIGTERM and SIGHUP leave the loop, and the terminal simulator is destroyed as
        // the try block ends.
        break;
      }
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    // Exceptions from module creation, the terminal simulator, Unplug or Replug end the run with
    // status 1.
    std::fprintf(stderr, "wifi-module-sim: %s\n", e.what());
    return 1;
  }
  return 0;
}
