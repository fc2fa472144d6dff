/*
 * Emulates a NINA-W module's AT interface for the simulator and for tests. Receive sends each byte
 * either to the guarded escape detector (data mode) or to the line assembler, and Execute answers
 * each complete line through the command table that InitCommands fills. The handlers read and
 * write the running configuration, while AT&W, AT+UFACTORY and a restart move values between it
 * and the stored one. Poll finishes the timed transitions: a restart that AT+CPWROFF scheduled, or
 * a completed "+++" escape into command mode. Receive, Poll, NextDue and the test accessors all
 * take mutex_, because tests call in from their own thread.
 */
#include "sim/modules/NinaWModule.h"

#include <charconv>
#include <optional>
#include <utility>

#include "ui/Timing.h"

namespace sim {

namespace {

using namespace std::chrono_literals;

// Every result is framed by CR LF on both sides, so an information line followed by a result has a
// blank line between them.
constexpr std::string_view kOk = "\r\nOK\r\n";
constexpr std::string_view kError = "\r\nERROR\r\n";
// Base for "AT+UMLA"; that handler replaces only its last character.
constexpr std::string_view kStationMac = "D4CA6EFD0A32";
constexpr std::string_view kBssid = "D4CA6E000001";
// The three kDhcp values are what the station reports for tags 101-103 when it is connected and
// its IPv4 mode is not "1" (static).
constexpr std::string_view kDhcpAddress = "192.168.1.20";
constexpr std::string_view kDhcpMask = "255.255.255.0";
constexpr std::string_view kDhcpGateway = "192.168.1.1";
// Time from "AT+CPWROFF" to the restart, passed through ui::timing::scaled before use.
constexpr auto kRestartTime = 200ms;

std::string Ok() { return std::string(kOk); }
std::string Error() { return std::string(kError); }
// An information line and the final result.
std::string Info(std::string_view line) { return "\r\n" + std::string(line) + "\r\n" + Ok(); }
// Used both for string answers and for showing Text parameters, so the SSID "Home" is shown as
// "Home" in quotes.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// One parsed argument; `quoted` records whether it was written in quotes, because number and
// address checks reject quoted text and string checks require it.
struct Arg {
  std::string text;
  bool quoted = false;
};

// Comma-separated arguments; a string argument is quoted whole and holds no quote (the
// manual knows no escape). Nothing for a malformed list.
std::optional<std::vector<Arg>> SplitArgs(std::string_view text) {
  // Examples: `0,2,"a,b"` gives "0", "2" and a quoted "a,b"; "a," gives "a" and an empty argument;
  // `"a"b` and `a"b` give nothing. An empty text gives one empty unquoted argument, so a
  // successful result is never empty.
  std::vector<Arg> args;
  std::size_t i = 0;
  while (true) {
    Arg arg;
    // A quoted argument runs to the next quote, and only a comma or the end of the text may follow
    // that quote.
    if (i < text.size() && text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      arg = {std::string(text.substr(i + 1, close - i - 1)), true};
      i = close + 1;
      if (i < text.size() && text[i] != ',') return std::nullopt;
    } else {
      // An unquoted argument runs to the next comma or to the end of the text.
      const std::size_t comma = std::min(text.find(',', i), text.size());
      arg.text = std::string(text.substr(i, comma - i));
      if (arg.text.find('"') != std::string::npos) return std::nullopt;
      i = comma;
    }
    args.push_back(std::move(arg));
    if (i >= text.size()) return args;
    // Skips the comma. A trailing comma therefore leads to one more pass that pushes an empty
    // argument.
    ++i;  // the comma
  }
}

// Accepts only unquoted decimal text that std::from_chars reads completely; a leading '+',
// trailing characters and values out of range of long are all refused. For example, "14" is in
// 1..14 and "15" is not.
bool NumberIn(const Arg& arg, long lowest, long highest) {
  if (arg.quoted || arg.text.empty()) return false;
  long value = 0;
  const auto* end = arg.text.data() + arg.text.size();
  const auto [at, error] = std::from_chars(arg.text.data(), end, value);
  return error == std::errc() && at == end && value >= lowest && value <= highest;
}

// Needs exactly four dot-separated parts, each 1 to 3 digits with a value of 0..255. "1.2.3" has
// too few parts, "1..2.3" has an empty part, and "1.2.3." ends in an empty part.
bool Ipv4(const Arg& arg) {
  if (arg.quoted) return false;
  int parts = 0;
  std::size_t i = 0;
  while (i <= arg.text.size()) {
    const std::size_t dot = std::min(arg.text.find('.', i), arg.text.size());
    // Each part is checked on its own through NumberIn, as an unquoted argument.
    if (!NumberIn({arg.text.substr(i, dot - i), false}, 0, 255) || dot - i > 3) return false;
    ++parts;
    i = dot + 1;
  }
  return parts == 4;
}

// Bounds are inclusive and apply to the text without its quotes.
bool StringOf(const Arg& arg, std::size_t shortest, std::size_t longest) {
  return arg.quoted && arg.text.size() >= shortest && arg.text.size() <= longest;
}

// One parameter of a configuration: its tag, how a value is checked, where it lives.
struct Parameter {
  // Matched against the second argument's text exactly, so "2" and "02" are different tags.
  std::string_view tag;
  enum Kind { Flag, Text, PassPhrase, Code, Address } kind;
  // Not used by Flag, PassPhrase or Address.
  long most = 0;  // Code: 1..most; Text: longest
};

// Flags take 0 or 1, pass phrases must be quoted with 8..63 characters, and Code values run from 1
// to `most`.
bool Valid(const Parameter& p, const Arg& value) {
  switch (p.kind) {
    case Parameter::Flag: return NumberIn(value, 0, 1);
    case Parameter::Text: return StringOf(value, 0, static_cast<std::size_t>(p.most));
    case Parameter::PassPhrase: return StringOf(value, 8, 63);
    case Parameter::Code: return NumberIn(value, 1, p.most);
    case Parameter::Address: return Ipv4(value);
  }
  // Reached only for a kind outside the enum.
  return false;
}

// The configuration commands "+UWSC=0,<tag>[,<value>]" and "+UWAPC=0,<tag>[,<value>]":
// a query answers "+<name>:0,<tag>,<value>"; a setting is refused while the interface is
// up. Pass phrases are write-only.
std::string Configure(std::string_view name, std::string_view argument,
                      const std::vector<std::pair<Parameter, std::string*>>& parameters,
                      bool interface_up) {
  // The first argument must be the unquoted config id "0"; any other id, or fewer than two
  // arguments, gives ERROR.
  const auto args = SplitArgs(argument);
  if (!args || args->size() < 2 || (*args)[0].text != "0" || (*args)[0].quoted) return Error();
  for (const auto& [parameter, value] : parameters) {
    // A tag that matches none of the parameters falls through to ERROR after the loop.
    if ((*args)[1].text != parameter.tag) continue;
    // Query example: with ssid "Home", "0,2" answers CR LF `+UWSC:0,2,"Home"` CR LF, then OK. Text
    // values are shown in quotes, the others bare.
    if (args->size() == 2) {
      if (parameter.kind == Parameter::PassPhrase) return Error();
      const std::string shown = parameter.kind == Parameter::Text ? Quoted(*value) : *value;
      return Info("+" + std::string(name) + ":0," + std::string(parameter.tag) + "," + shown);
    }
    // A setting needs exactly one value, the interface deactivated and a value that passes Valid.
    // Any of these failing leaves the value unchanged.
    if (args->size() != 3 || interface_up || !Valid(parameter, (*args)[2])) return Error();
    *value = (*args)[2].text;
    return Ok();
  }
  return Error();
}

}  // namespace

NinaWModule::NinaWModule(Clock::time_point boot, NinaWConfiguration configuration)
    : escape_(boot), running_(configuration), stored_(std::move(configuration)) {
  // The mode and both interface states come from the stored configuration, just as Restart sets
  // them.
  command_mode_ = stored_.start_mode == "0";
  station_up_ = stored_.station.active == "1";
  access_point_up_ = stored_.access_point.active == "1";
  InitCommands();
}

void NinaWModule::InitCommands() {
  // Exact-match commands need the whole line to equal the text; AddPrefix handlers get the rest of
  // the line as their argument.
  commands_.Add("AT", [](std::string_view) { return Ok(); });
  commands_.Add("ATE0", [this](std::string_view) {
    running_.echo = false;
    return Ok();
  });
  commands_.Add("ATE1", [this](std::string_view) {
    running_.echo = true;
    return Ok();
  });
  for (const char* to_data : {"ATO", "ATO1"}) {
    commands_.Add(to_data, [this](std::string_view) {
      // Only marks the request. Receive switches to data mode after this line's OK is added to the
      // answer.
      data_mode_requested_ = true;
      return Ok();
    });
  }
  for (const char* digit_setting : {"AT&D", "AT&S"}) {
    // Accepts one value 0..9 and keeps nothing.
    commands_.AddPrefix(digit_setting, [](std::string_view digit) {
      return NumberIn({std::string(digit), false}, 0, 9) ? Ok() : Error();
    });
  }
  commands_.Add("AT&W", [this](std::string_view) {
    // Stores all of the running configuration, including start mode, echo and the server.
    stored_ = running_;
    return Ok();
  });
  commands_.Add("AT+CPWROFF", [this](std::string_view) {
    // now_ is the time of the bytes being answered, set at the top of Receive. From then until
    // Poll performs the restart, Receive drops all input.
    restart_at_ = now_ + ui::timing::scaled(kRestartTime);
    return Ok();
  });
  commands_.Add("AT+UFACTORY", [this](std::string_view) {
    // Only the stored configuration changes; the running one stays until a restart or a load.
    stored_ = NinaWConfiguration::Factory();
    return Ok();
  });
  commands_.Add("AT+GMI", [](std::string_view) { return Info(Quoted("u-blox")); });
  commands_.Add("AT+GMM", [](std::string_view) { return Info(Quoted("NINA-W102")); });
  commands_.Add("AT+GMR", [](std::string_view) { return Info(Quoted("2.1.0-017")); });
  commands_.Add("AT+GSN", [](std::string_view) { return Info(Quoted("0204391801550761")); });
  commands_.AddPrefix("AT+UMLA=", [](std::string_view interface) {
    if (!NumberIn({std::string(interface), false}, 1, 4)) return Error();
    std::string mac(kStationMac);
    // The interface number replaces the MAC's last character; interface 3 gives the base MAC with
    // '3' as its last character.
    mac.back() = static_cast<char>('0' + (interface[0] - '0'));
    return Info("+UMLA:" + mac);
  });
  commands_.AddPrefix("AT+UMSM=", [this](std::string_view mode) {
    if (!NumberIn({std::string(mode), false}, 0, 2)) return Error();
    // Changes the running start mode only; it takes effect after "AT&W" and a restart.
    running_.start_mode = std::string(mode);
    return Ok();
  });
  commands_.AddPrefix("AT+UNHN=", [this](std::string_view argument) {
    const auto args = SplitArgs(argument);
    // The host name must be one quoted argument of 1..64 characters.
    if (!args || args->size() != 1 || !StringOf((*args)[0], 1, 64)) return Error();
    running_.host_name = (*args)[0].text;
    return Ok();
  });
  // Registered separately from the "AT+UNHN=" prefix, so the query is matched as a whole line.
  commands_.Add("AT+UNHN?", [this](std::string_view) {
    return Info("+UNHN:" + Quoted(running_.host_name));
  });
  commands_.AddPrefix("AT+UWSC=", [this](std::string_view a) { return StationConfig(a); });
  commands_.AddPrefix("AT+UWAPC=", [this](std::string_view a) { return AccessPointConfig(a); });
  commands_.AddPrefix("AT+UWSCA=", [this](std::string_view a) { return StationAction(a); });
  commands_.AddPrefix("AT+UWAPCA=", [this](std::string_view a) { return AccessPointAction(a); });
  commands_.AddPrefix("AT+UDSC=", [this](std::string_view a) { return Server(a); });
  commands_.AddPrefix("AT+UDCFG=", [this](std::string_view a) { return DataConfig(a); });
  commands_.AddPrefix("AT+UNSTAT=", [this](std::string_view a) { return NetworkStatus(a); });
  commands_.AddPrefix("AT+UWSSTAT=", [this](std::string_view a) { return WifiStatus(a); });
}

// Tag 0 (active) is accepted here while the station is down, but it does not change station_up_;
// only "AT+UWSCA" does that.
std::string NinaWModule::StationConfig(std::string_view argument) {
  NinaWStation& s = running_.station;
  return Configure("UWSC", argument,
                   {{{"0", Parameter::Flag}, &s.active},
                    {{"2", Parameter::Text, 32}, &s.ssid},
                    {{"5", Parameter::Code, 5}, &s.authentication},
                    {{"8", Parameter::PassPhrase}, &s.pass_phrase},
                    {{"100", Parameter::Code, 2}, &s.ipv4_mode},
                    {{"101", Parameter::Address}, &s.address},
                    {{"102", Parameter::Address}, &s.mask},
                    {{"103", Parameter::Address}, &s.gateway}},
                   station_up_);
}

std::string NinaWModule::AccessPointConfig(std::string_view argument) {
  NinaWAccessPoint& ap = running_.access_point;
  // The security mode is two values: "<encryption>,<authentication>".
  const auto args = SplitArgs(argument);
  if (args && args->size() >= 2 && (*args)[0].text == "0" && (*args)[1].text == "5") {
    // Example: with factory values, "0,5" answers "+UWAPC:0,5,1,1" followed by OK.
    if (args->size() == 2) return Info("+UWAPC:0,5," + ap.encryption + "," + ap.authentication);
    // Setting tag 5 needs both values, encryption 1..4 and authentication 1..2, with the access
    // point deactivated.
    if (args->size() != 4 || access_point_up_ || !NumberIn((*args)[2], 1, 4) ||
        !NumberIn((*args)[3], 1, 2)) {
      return Error();
    }
    ap.encryption = (*args)[2].text;
    ap.authentication = (*args)[3].text;
    return Ok();
  }
  return Configure("UWAPC", argument,
                   {{{"0", Parameter::Flag}, &ap.active},
                    {{"2", Parameter::Text, 32}, &ap.ssid},
                    {{"4", Parameter::Code, 14}, &ap.channel},
                    {{"8", Parameter::PassPhrase}, &ap.pass_phrase},
                    {{"101", Parameter::Address}, &ap.address},
                    {{"102", Parameter::Address}, &ap.mask},
                    {{"103", Parameter::Address}, &ap.gateway},
                    {{"106", Parameter::Flag}, &ap.dhcp_server}},
                   access_point_up_);
}

namespace {
// "<id>,<action>": 0 reset, 1 store, 2 load, 3 activate, 4 deactivate.
template <typename Config>
std::string Act(std::string_view argument, Config& running, const Config& stored, bool& up) {
  const auto args = SplitArgs(argument);
  // The config id must be "0" and the action 0..4.
  if (!args || args->size() != 2 || (*args)[0].text != "0" || !NumberIn((*args)[1], 0, 4)) {
    return Error();
  }
  // Chooses the action by the first character of the action text.
  switch ((*args)[1].text[0]) {
    // Reset uses the type's default values, which are also the factory values
    // (NinaWConfiguration::Factory is all defaults).
    case '0': running = Config{}; break;
    case '2': running = stored; break;
    // Activating only sets the flag; StationConnected decides whether the station counts as
    // connected.
    case '3': up = true; break;
    case '4': up = false; break;
    default: break;  // store: AT&W keeps it
  }
  return Ok();
}
}  // namespace

std::string NinaWModule::StationAction(std::string_view argument) {
  return Act(argument, running_.station, stored_.station, station_up_);
}

std::string NinaWModule::AccessPointAction(std::string_view argument) {
  return Act(argument, running_.access_point, stored_.access_point, access_point_up_);
}

std::string NinaWModule::Server(std::string_view argument) {
  const auto args = SplitArgs(argument);
  // The server id must be 0..6. Ids other than 1 are accepted, but nothing is kept for them.
  if (!args || !NumberIn((*args)[0], 0, 6)) return Error();
  const bool ours = (*args)[0].text == "1";
  if (args->size() == 1) {
    // Answers "+UDSC:<id>,0" for any id other than 1, and for id 1 when its server is disabled.
    if (!ours || running_.server_type == "0") return Info("+UDSC:" + (*args)[0].text + ",0");
    // Example with the terminal configuration: "1" answers "+UDSC:1,1,9750,0".
    return Info("+UDSC:1," + running_.server_type + "," + running_.server_port + "," +
                running_.server_option);
  }
  // Types 2..6 pass this check but are refused further down.
  if (!NumberIn((*args)[1], 0, 6)) return Error();
  // Type 0 disables server 1 and takes no further arguments.
  if ((*args)[1].text == "0") {
    if (args->size() != 2) return Error();
    if (ours) running_.server_type = "0";
    return Ok();
  }
  // A TCP server: its port and optionally its IP version option.
  if ((*args)[1].text != "1" || args->size() < 3 || args->size() > 4 ||
      !NumberIn((*args)[2], 1, 65535) || (args->size() == 4 && !NumberIn((*args)[3], 0, 1))) {
    return Error();
  }
  if (ours) {
    running_.server_type = "1";
    running_.server_port = (*args)[2].text;
    // The IP version option defaults to "0" when it is left out.
    running_.server_option = args->size() == 4 ? (*args)[3].text : "0";
  }
  return Ok();
}

std::string NinaWModule::DataConfig(std::string_view argument) {
  const auto args = SplitArgs(argument);
  // Only tag 2 (TCP links) is known: a query gives "+UDCFG:2,<links>" and a setting takes 1..8.
  if (!args || (*args)[0].text != "2") return Error();
  if (args->size() == 1) return Info("+UDCFG:2," + running_.tcp_links);
  if (args->size() != 2 || !NumberIn((*args)[1], 1, 8)) return Error();
  running_.tcp_links = (*args)[1].text;
  return Ok();
}

bool NinaWModule::StationConnected() const {
  const NinaWStation& s = running_.station;
  // Counts as connected when the station is activated, has an SSID, and either uses open
  // authentication or has a pass phrase. The pass phrase's value is never checked.
  return station_up_ && !s.ssid.empty() && (s.authentication == "1" || !s.pass_phrase.empty());
}

std::string NinaWModule::NetworkStatus(std::string_view argument) {
  const auto args = SplitArgs(argument);
  if (!args || args->size() != 2 || (*args)[0].text != "0") return Error();
  // The status id is compared as text: 0 is the MAC, 1 the link state, 2 always "1", and 101-103
  // the address, mask and gateway.
  const std::string& id = (*args)[1].text;
  const auto line = [&](std::string_view value) {
    return Info("+UNSTAT:0," + id + "," + std::string(value));
  };
  const bool up = StationConnected();
  const bool fixed = running_.station.ipv4_mode == "1";
  if (id == "0") return line(kStationMac);
  if (id == "1") return line(up ? "1" : "0");
  if (id == "2") return line("1");
  if (id == "101" || id == "102" || id == "103") {
    // No address held: the address tags are left out.
    if (!up) return Ok();
    // With ipv4_mode "1" the configured static values are shown; otherwise the DHCP constants are.
    if (id == "101") return line(fixed ? running_.station.address : std::string(kDhcpAddress));
    if (id == "102") return line(fixed ? running_.station.mask : std::string(kDhcpMask));
    return line(fixed ? running_.station.gateway : std::string(kDhcpGateway));
  }
  return Error();
}

// The argument is compared whole, without SplitArgs, so "0" works and "0,1" gives ERROR.
std::string NinaWModule::WifiStatus(std::string_view id) {
  const bool up = StationConnected();
  if (id == "0") return Info("+UWSSTAT:0," + Quoted(up ? running_.station.ssid : ""));
  if (id == "1") return Info("+UWSSTAT:1," + std::string(up ? kBssid : "000000000000"));
  if (id == "2") return Info(std::string("+UWSSTAT:2,") + (up ? "6" : "0"));
  // Id 3: "2" when connected, "1" when the station is activated but not connected, "0" when it is
  // deactivated.
  if (id == "3") return Info(std::string("+UWSSTAT:3,") + (up ? "2" : station_up_ ? "1" : "0"));
  return Error();
}

std::string NinaWModule::Receive(std::string_view bytes, Clock::time_point now) {
  std::scoped_lock lock(mutex_);
  now_ = now;
  // Restarting: what arrives now is lost.
  if (restart_at_ != Clock::time_point::max()) return {};
  std::string answer;
  for (const char ch : bytes) {
    if (!command_mode_) {
      // In data mode every byte is data: it gets no answer and only feeds the guard-time escape,
      // which Poll later checks.
      escape_.Feed(std::string_view(&ch, 1), now);
      continue;
    }
    // Once silent, bytes are dropped before the echo, so the module gives nothing back at all. The
    // default of -1 means it never falls silent.
    if (lines_until_silent_ == 0) continue;
    // The echo is character by character, as typed.
    if (running_.echo) answer += ch;
    lines_.Feed(std::string_view(&ch, 1), [&](std::string_view line, char) {
      // The second callback argument, presumably the line-ending character, is ignored.
      answer += Execute(line, now);
      if (data_mode_requested_) {
        data_mode_requested_ = false;
        command_mode_ = false;
        // Bytes after the "ATO" line in the same chunk go to the escape detector, whose guard time
        // starts from now.
        escape_.Restart(now);
      }
    });
  }
  return answer;
}

std::string NinaWModule::Execute(std::string_view line, Clock::time_point) {
  // Empty lines are neither recorded nor counted toward silence. Example: after
  // FallSilentAfter(2), two command lines are answered and later ones are dropped.
  if (line.empty()) return {};
  received_lines_.emplace_back(line);
  if (lines_until_silent_ > 0) --lines_until_silent_;
  // The line is compared upper-cased against prefixes that RefuseLinesStartingWith also
  // upper-cased, so the match ignores letter case.
  const std::string upper = UpperAscii(line);
  for (const std::string& prefix : refused_prefixes_) {
    if (upper.starts_with(prefix)) return Error();
  }
  const auto answer = commands_.Answer(line);
  // Any line the table does not know is answered ERROR.
  return answer ? *answer : Error();
}

void NinaWModule::Restart() {
  // Everything not stored is lost, including changes to echo, interfaces and the server.
  running_ = stored_;
  command_mode_ = stored_.start_mode == "0";
  station_up_ = stored_.station.active == "1";
  access_point_up_ = stored_.access_point.active == "1";
  lines_.Clear();
  // The escape guard time counts from the restart moment, so this must run before restart_at_ is
  // reset to max.
  escape_.Restart(restart_at_);
  restart_at_ = Clock::time_point::max();
  startup_text_.clear();
  // Only command mode hears the module start; in data mode the line carries data alone.
  if (command_mode_) {
    startup_text_ = "\r\n+STARTUP\r\n";
    // "+UUNU:0" follows "+STARTUP" only when the reloaded station is activated and counts as
    // connected.
    if (StationConnected()) startup_text_ += "\r\n+UUNU:0\r\n";
  }
}

std::string NinaWModule::Poll(Clock::time_point now) {
  std::scoped_lock lock(mutex_);
  // A pending restart comes first: nothing is sent before restart_at_, and the startup text is
  // handed out exactly once.
  if (restart_at_ != Clock::time_point::max()) {
    if (now < restart_at_) return {};
    Restart();
    return std::exchange(startup_text_, {});
  }
  // In data mode, a completed escape switches to command mode, clears any partial line and answers
  // OK.
  if (command_mode_ || !escape_.Completed(now)) return {};
  command_mode_ = true;
  lines_.Clear();
  return Ok();
}

NinaWModule::Clock::time_point NinaWModule::NextDue() const {
  std::scoped_lock lock(mutex_);
  if (restart_at_ != Clock::time_point::max()) return restart_at_;
  // In command mode nothing is scheduled, so the result is time_point::max().
  return command_mode_ ? Clock::time_point::max() : escape_.Due();
}

bool NinaWModule::in_command_mode() const {
  std::scoped_lock lock(mutex_);
  return command_mode_;
}

// Returns a copy taken under the lock, so a test thread never reads a configuration while it is
// changing.
NinaWConfiguration NinaWModule::running() const {
  std::scoped_lock lock(mutex_);
  return running_;
}

NinaWConfiguration NinaWModule::stored() const {
  std::scoped_lock lock(mutex_);
  return stored_;
}

std::vector<std::string> NinaWModule::lines() const {
  std::scoped_lock lock(mutex_);
  return received_lines_;
}

void NinaWModule::RefuseLinesStartingWith(std::string prefix) {
  std::scoped_lock lock(mutex_);
  // Stored upper-cased to match Execute's comparison.
  refused_prefixes_.push_back(UpperAscii(prefix));
}

void NinaWModule::FallSilentAfter(int lines) {
  std::scoped_lock lock(mutex_);
  lines_until_silent_ = lines;
}

bool NinaWModule::StoreNothing(std::string_view line_prefix) {
  // Hands the prefix to the command table with a handler that always answers plain OK. Unlike the
  // other public methods, this takes no lock.
  commands_.StoreNothing(std::string(line_prefix), [](std::string_view) { return std::string(kOk); });
  return true;
}

}  // namespace sim
