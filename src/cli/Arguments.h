#pragma once

// The command line: one command and its options, checked before anything is opened.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cli {

enum class Command { Ports, Read, Write, Reset };

struct Options {
  Command command = Command::Read;
  // The line.
  std::string port = "auto";  // "COMn", "auto", "all" or a device path
  std::optional<int> speed;
  std::optional<int> address;
  bool crane = false;
  bool direct = false;
  bool monitor = false;
  bool timestamps = false;                  // monitor lines start with HH:MM:SS.mmm
  std::optional<std::string> monitor_file;  // the monitor there, not to standard error
  // read
  bool json = false;
  std::optional<std::string> save;
  bool with_secrets = false;
  // write
  std::vector<std::pair<std::string, std::string>> sets;  // control, value; in order given
  std::optional<std::string> profile;
  bool maker_network = false;
  std::optional<std::string> network;  // a network description file
  bool allow_partial = false;
  bool no_backup = false;
  bool verify = false;
  // reset
  bool yes = false;
};

struct ParsedArguments {
  std::optional<Options> options;  // absent: print `text` and exit with `exit_code`
  std::string text;                // help (stdout) or the one-line error (stderr)
  int exit_code = 0;
};

ParsedArguments ParseArguments(const std::vector<std::string>& args);

// The help of a command, or the general help.
std::string HelpText(std::optional<Command> command);

}  // namespace cli
