/*
 * Turns the command line into Options, or into a text to print with its exit code, and holds the
 * help texts. ParseArguments makes two passes. The first splits the arguments into the command and
 * option/value pairs, taking a value from "--opt=value" or from the next argument, and answers
 * --version at once. The second, once the command is known, checks that each option belongs to
 * that command and converts its value. A last group of checks then rejects combinations. Help is
 * answered between the passes, so it wins over any error the second pass would find.
 */
#include "cli/Arguments.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <string_view>

#include "app/Version.h"
#include "cli/ExitCodes.h"

namespace cli {

namespace {

// A parsed --speed must equal one of these.
constexpr int kSpeeds[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200};

// Shared tail of the general help and of each line-using command's help.
constexpr const char* kLineOptions = R"(Line options (every command but ports):
  --port COMn|auto|all|/dev/tty...
                  the port (default auto: the first USB bridge of the maker or a
                  CP210x; all: every such bridge at once, each in a session of its
                  own, one line per port as each finishes: port, terminal serial
                  number or module MAC, family, outcome; exit status the highest)
  --speed N       2400, 4800, 9600, 19200, 38400, 57600 or 115200 (default 9600)
  --address N     the terminal's network address, 0-255 (default 1)
  --crane         crane terminal KR-210.30WIFI (the line runs at 9600)
  --direct        the line goes to the module itself, not through a terminal
  --monitor       the serial exchange to standard error as it happens
                  ("> " sent, "< " received, pass phrases masked)
  --timestamps    with --monitor: each line starts with its time, HH:MM:SS.mmm
  --monitor-file FILE   with --monitor: the exchange to FILE instead (appended to;
                  created readable by its owner only; a regular file only)
)";

constexpr const char* kExitCodes = R"(Exit codes: 0 done; 1 the operation ended with its error status; 2 usage or
refused input; 3 the port could not be opened or was lost; 130 interrupted.
)";

std::string General() {
  return std::string(R"(Usage: zelpo-k-wifi-cli COMMAND [options]

Reads and writes the Wi-Fi module of a weighing terminal as the configurator's
window does, for scripts. Commands:
  ports    list the serial ports
  read     read the module's parameters
  write    change parameters and write them to the module
  reset    reset the module's Wi-Fi parameters

"zelpo-k-wifi-cli COMMAND --help" tells more, "zelpo-k-wifi-cli --version" the
version. The window program's settings file is never read or written.

)") + kLineOptions + "\n" + kExitCodes;
}

// The whole text must be a decimal number in min..max. "12a" stops before the end, and "" and "+5"
// do not parse at all, so each gives nullopt; nothing throws.
std::optional<int> Number(std::string_view text, int min, int max) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

// Accepts auto, all, any /dev/ path, or "COM" or "com" followed by 1 to 255; "COM0", "COM256",
// "COM" and "Com5" are refused.
bool ValidPort(const std::string& port) {
  if (port == "auto" || port == "all" || port.starts_with("/dev/")) return true;
  if (port.size() < 4 || (port.substr(0, 3) != "COM" && port.substr(0, 3) != "com")) return false;
  return Number(std::string_view(port).substr(3), 1, 255).has_value();
}

const std::map<std::string, Command, std::less<>> kCommands = {
    {"ports", Command::Ports}, {"read", Command::Read}, {"write", Command::Write},
    {"reset", Command::Reset}};

// Reverse lookup for messages; empty if the command is not in the table.
std::string CommandName(Command c) {
  for (const auto& [name, command] : kCommands) {
    if (command == c) return name;
  }
  return {};
}

// No options, the message, and the usage exit code.
ParsedArguments Error(std::string text) { return {std::nullopt, std::move(text), kExitUsage}; }

// Which options belong to which command.
bool Allowed(std::string_view option, Command c) {
  // For each option, the commands that take it; an option missing from the table is allowed for
  // none, and --json is not an option of reset.
  static const std::map<std::string, std::vector<Command>, std::less<>> kOwners = {
      {"--port", {Command::Read, Command::Write, Command::Reset}},
      {"--speed", {Command::Read, Command::Write, Command::Reset}},
      {"--address", {Command::Read, Command::Write, Command::Reset}},
      {"--crane", {Command::Read, Command::Write, Command::Reset}},
      {"--direct", {Command::Read, Command::Write, Command::Reset}},
      {"--monitor", {Command::Read, Command::Write, Command::Reset}},
      {"--timestamps", {Command::Read, Command::Write, Command::Reset}},
      {"--monitor-file", {Command::Read, Command::Write, Command::Reset}},
      {"--json", {Command::Read, Command::Write, Command::Ports}},
      {"--save", {Command::Read}},
      {"--with-secrets", {Command::Read}},
      {"--set", {Command::Write}},
      {"--profile", {Command::Write}},
      {"--maker-network", {Command::Write}},
      {"--network", {Command::Write}},
      {"--allow-partial", {Command::Write}},
      {"--no-backup", {Command::Write}},
      {"--verify", {Command::Write}},
      {"--yes", {Command::Reset}},
  };
  const auto it = kOwners.find(option);
  return it != kOwners.end() && std::ranges::find(it->second, c) != it->second.end();
}

// For these options a value comes from "=value" or else from the next argument, even one starting
// with "-": "--save --json" saves to a file named "--json".
bool TakesValue(std::string_view option) {
  return option == "--port" || option == "--speed" || option == "--address" || option == "--save" ||
         option == "--set" || option == "--profile" || option == "--monitor-file" ||
         option == "--network";
}

}  // namespace

// The general help serves both no command and a value outside the switch.
std::string HelpText(std::optional<Command> command) {
  if (!command) return General();
  switch (*command) {
    case Command::Ports:
      return R"(Usage: zelpo-k-wifi-cli ports [--json]

Lists the serial ports as the settings tab fills its lists: COM name, tty device,
friendly name of a USB bridge, and whether the port is one.
)";
    case Command::Read:
      return std::string(R"(Usage: zelpo-k-wifi-cli read [line options] [--json] [--save FILE [--with-secrets]]

Opens the port, polls the terminal (unless --direct), presses "Прочитать" and waits
for the end. Prints the module found, the status line and every field of the
module's page in the page's order ("Name: value"; a list as its item's text, a pass
phrase as asterisks).
  --json          the same as one JSON object
  --save FILE     also write the page's fields to a JSON profile (atomically)
  --with-secrets  keep the pass phrases in the profile (left out otherwise)

)") + kLineOptions + "\n" + kExitCodes;
    case Command::Write:
      return std::string(R"(Usage: zelpo-k-wifi-cli write [line options] [--profile FILE | --network FILE
                            [--allow-partial]] [--maker-network] [--set Control=value ...]
                            [--verify] [--no-backup] [--json]

Reads first, as the window requires, then sets the page's controls, presses
"Записать" and prints the status line and the fields the page marked red
("Marked red: Control": filled with its default, or refused).
Before the first line goes to the module, the page as read is saved as a profile
(pass phrases left out) in the backups folder
  $XDG_DATA_HOME/zelpo-k-wifi/backups (default ~/.local/share/zelpo-k-wifi/backups)
as <family>-<id>-<yyyymmddThhmmssZ>.json (id: the terminal's serial number, or the
module's MAC when --direct); the newest 100 of each id are kept. "Backup: FILE"
names it. A backup that cannot be written stops the command before anything is sent.
  --set Control=value   a control of the page by its name; a list takes its item's
                        text or index. Repeatable; applied in order.
  --profile FILE        apply a profile saved by "read --save" (same family only);
                        --set values go after it
  --maker-network       press "Сеть "Зелпо-К"" first
  --network FILE        a network description (JSON: mode, station, access_point),
                        translated into the module's page; --set values go after it
  --allow-partial       with --network: write what the module can hold and list
                        the keys left out ("Left out: key: reason")
  --verify              after a write that succeeded, read the module back and
                        compare every field the write changed from what was read
                        (pass phrases aside):
                        "Differs: Control: wrote "X", module holds "Y"" for each
                        difference and exit 1, else "Verified: N fields"
  --no-backup           write without taking a backup first
  --json                the outcome as one JSON object ("backup": the file or null)
An unknown control, an unknown item or a value the page refuses stops the command
before anything is written; so does a network key the module cannot hold, unless
--allow-partial.

)") + kLineOptions + "\n" + kExitCodes;
    case Command::Reset:
      return std::string(R"(Usage: zelpo-k-wifi-cli reset --yes [line options]

Resets the module's Wi-Fi parameters. --yes answers the window's question
"ВЫ УВЕРЕНЫ?"; without it nothing is done. Through a terminal the module is
read first, as the window offers the reset only after a read.

)") + kLineOptions + "\n" + kExitCodes;
  }
  return General();
}

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
  std::optional<Command> command;
  bool help = false;
  // Options seen before the command are checked once it is known.
  std::vector<std::pair<std::string, std::string>> given;
  // Duplicates are kept in order: a later single-valued option overwrites an earlier one, while
  // --set values accumulate.
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // Only noted here; help is answered after the loop, so a command named after --help still gets
    // its own text.
    if (arg == "--help" || arg == "-h") {
      help = true;
      continue;
    }
    // Answers at once, before any later argument is looked at.
    if (arg == "--version") {
      return {std::nullopt, std::string("zelpo-k-wifi-cli ") + app::kProgramVersion + "\n",
              kExitOk};
    }
    // The first bare word is the command; a second bare word is an error.
    if (!arg.starts_with("-")) {
      if (command) return Error("unexpected argument \"" + arg + "\"");
      const auto it = kCommands.find(arg);
      if (it == kCommands.end()) return Error("unknown command \"" + arg + "\"");
      command = it->second;
      continue;
    }
    std::string value;
    bool has_value = false;
    // Only "--" options are split at the first '='; the option is cut back to its name, so
    // "--port=COM3" gives "--port" with value "COM3".
    if (const auto eq = arg.find('='); eq != std::string::npos && arg.starts_with("--")) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
      has_value = true;
    }
    // A flag given "=value" is refused; a value option without one consumes the next argument, and
    // at the end of the list it is an error.
    if (!TakesValue(arg)) {
      if (has_value) return Error(arg + " takes no value");
    } else if (!has_value) {
      if (i + 1 >= args.size()) return Error(arg + " needs a value");
      value = args[++i];
    }
    given.emplace_back(arg, value);
  }
  // Returned before the second pass, so unknown or misplaced options do not block help; first-pass
  // errors such as an unknown command still do.
  if (help) return {std::nullopt, HelpText(command), kExitOk};
  if (!command) return Error("no command given (ports, read, write or reset)");

  Options o;
  o.command = *command;
  for (const auto& [option, value] : given) {
    // Separating unknown options from those of another command gives each case its own message.
    const bool known = TakesValue(option) || option == "--crane" || option == "--direct" ||
                       option == "--monitor" || option == "--timestamps" || option == "--json" ||
                       option == "--with-secrets" || option == "--maker-network" || option == "--yes" ||
                       option == "--allow-partial" || option == "--no-backup" || option == "--verify";
    if (!known) return Error("unknown option " + option);
    if (!Allowed(option, *command)) return Error(option + " is not an option of " + CommandName(*command));
    if (option == "--port") {
      if (!ValidPort(value)) return Error("--port: \"" + value + "\" is not COMn, auto, all or /dev/...");
      // Only the lower-case prefix needs rewriting, "com7" to "COM7"; ValidPort lets no other
      // spelling of it through.
      o.port = value.starts_with("com") ? "COM" + value.substr(3) : value;
    } else if (option == "--speed") {
      // The wide range only lets any number parse; the kSpeeds check decides, so "9601" is refused
      // with the list.
      const auto n = Number(value, 1, 1'000'000);
      if (!n || std::ranges::find(kSpeeds, *n) == std::end(kSpeeds)) {
        return Error("--speed: \"" + value + "\" is not one of 2400 4800 9600 19200 38400 57600 115200");
      }
      o.speed = n;
    } else if (option == "--address") {
      // 0 is accepted, unlike a COM number.
      o.address = Number(value, 0, 255);
      if (!o.address) return Error("--address: \"" + value + "\" is not a number from 0 to 255");
    } else if (option == "--crane") {
      o.crane = true;
    } else if (option == "--direct") {
      o.direct = true;
    } else if (option == "--monitor") {
      o.monitor = true;
    } else if (option == "--timestamps") {
      o.timestamps = true;
    } else if (option == "--monitor-file") {
      // An empty name can only come from "--monitor-file=" or an empty next argument; --save below
      // is checked the same way.
      if (value.empty()) return Error("--monitor-file needs a file name");
      o.monitor_file = value;
    } else if (option == "--json") {
      o.json = true;
    } else if (option == "--save") {
      if (value.empty()) return Error("--save needs a file name");
      o.save = value;
    } else if (option == "--with-secrets") {
      o.with_secrets = true;
    } else if (option == "--set") {
      const auto eq = value.find('=');
      // Split at the first '=', so the value may hold more: "Name=a=b" sets Name to "a=b". An
      // empty value is allowed, an empty control name is not.
      if (eq == std::string::npos || eq == 0) return Error("--set: \"" + value + "\" is not Control=value");
      o.sets.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    } else if (option == "--profile") {
      o.profile = value;
    } else if (option == "--network") {
      o.network = value;
    } else if (option == "--allow-partial") {
      o.allow_partial = true;
    } else if (option == "--maker-network") {
      o.maker_network = true;
    } else if (option == "--no-backup") {
      o.no_backup = true;
    } else if (option == "--verify") {
      o.verify = true;
    } else if (option == "--yes") {
      o.yes = true;
    }
  }
  // These run after every option is read, so their order on the command line does not matter; the
  // first failing check gives the message.
  if (o.with_secrets && !o.save) return Error("--with-secrets goes with --save FILE");
  // When both are given without --monitor, the message names --timestamps.
  if ((o.timestamps || o.monitor_file) && !o.monitor) {
    return Error(std::string(o.timestamps ? "--timestamps" : "--monitor-file") + " goes with --monitor");
  }
  if (o.allow_partial && !o.network) return Error("--allow-partial goes with --network FILE");
  if (o.network && o.profile) return Error("--network and --profile each give the whole page; give one");
  if (o.port == "all" && o.save) return Error("--save takes one port's page; it does not go with --port all");
  // Checked last, so a reset lacking --yes that breaks another rule reports that rule first.
  if (o.command == Command::Reset && !o.yes) {
    return Error("reset: refused without --yes (it answers \"ВЫ УВЕРЕНЫ?\")");
  }
  // Empty text and exit 0 tell the caller to run the command.
  return {std::move(o), {}, kExitOk};
}

}  // namespace cli
