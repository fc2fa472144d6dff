/*
 * Emulates the module's side of the serial line. Receive gathers bytes into lines and echoes them,
 * then either answers "busy p..." or looks each line up in a command table that is filled at
 * construction. The command handlers read and change two copies of the settings, stored and
 * current, and the connection flag. Work that takes time, a join or a restart, is queued as an
 * event with a due time; its printed text comes out of a later Receive or Poll once the clock
 * reaches it, and NextDue tells the caller when to poll. Every public entry takes the mutex, so
 * handlers and events run while it is held.
 */
#include "sim/modules/Esp8266Module.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "sim/modules/Esp8266Arguments.h"
#include "ui/Timing.h"

namespace sim {

namespace {

// Results begin with CR LF, so a reply shows a blank line and then OK; Info builds on this.
constexpr std::string_view kOk = "\r\nOK\r\n";
constexpr std::string_view kError = "\r\nERROR\r\n";
// Sent for every line heard while busy_until_ still lies ahead, in place of running that line.
constexpr std::string_view kBusy = "busy p...\r\n";
constexpr std::string_view kStationMac = "5c:cf:7f:1a:2b:3c";
constexpr std::string_view kSoftApMac = "5e:cf:7f:1a:2b:3c";
constexpr std::string_view kJoinedBssid = "c8:3a:35:0e:51:20";
constexpr std::string_view kJoinedChannelAndSignal = "6,-57";
constexpr std::string_view kVersions =
    "AT version:1.6.2.0(Apr 13 2018 11:10:59)\r\n"
    "SDK version:2.2.1(6ab97e9)\r\n"
    "compile time:Jun  7 2018 19:34:26\r\n"
    "Bin version(Wroom 02):1.6.2\r\n";
// The boot loader talks at 74880 baud: at ours, that is noise (no text in it).
constexpr std::string_view kBootNoise =
    "\x8b\xe4\x0c\x9f\xc3\x81\xf2\x8e\x92\xd0\xbc\x0e\x8f\xfe\xa5\x82\x9c\xe1\xb3\x86";
// Reported as the station address while the station is connected with its DHCP on; kNoLease is
// reported when it is not connected, and it is also the factory static address.
const Esp8266Module::Address kDhcpLease{"192.168.10.57", "192.168.10.1", "255.255.255.0"};
const Esp8266Module::Address kNoLease{"0.0.0.0", "0.0.0.0", "0.0.0.0"};

// Query replies are the value lines, a line end, then kOk; e.g. Info("+CIPMODE:0") gives
// "+CIPMODE:0\r\n\r\nOK\r\n".
std::string Info(std::string lines) { return lines + "\r\n" + std::string(kOk); }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Accepts an unquoted decimal of one to three digits within [min, max]. The length limit keeps
// value at most 999, so it cannot overflow, and leading zeros pass ("007" is 7). Anything else
// gives nothing, which every caller answers with ERROR.
std::optional<int> Number(const AtArgument& argument, int min, int max) {
  if (argument.quoted || argument.text.empty() || argument.text.size() > 3) return std::nullopt;
  int value = 0;
  for (const char c : argument.text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

// The bounds count unescaped characters, so the argument "a\,b" has length three.
bool QuotedWithin(const AtArgument& argument, std::size_t min, std::size_t max) {
  return argument.quoted && argument.text.size() >= min && argument.text.size() <= max;
}

// "ip"[,"gateway","netmask"], each a dotted address.
std::optional<Esp8266Module::Address> ParseAddress(std::string_view text,
                                                   const Esp8266Module::Address& before) {
  // Only one or three arguments pass, each quoted and a dotted address; with one, the gateway and
  // netmask keep the values of `before`.
  const auto arguments = ParseAtArguments(text);
  if (!arguments || (arguments->size() != 1 && arguments->size() != 3)) return std::nullopt;
  for (const AtArgument& a : *arguments) {
    if (!a.quoted || !IsIpv4Address(a.text)) return std::nullopt;
  }
  Esp8266Module::Address address = before;
  address.ip = (*arguments)[0].text;
  if (arguments->size() == 3) {
    address.gateway = (*arguments)[1].text;
    address.netmask = (*arguments)[2].text;
  }
  return address;
}

std::string AddressLines(std::string_view command, const Esp8266Module::Address& address) {
  const std::string head = "+" + std::string(command) + ":";
  return head + "ip:" + Quoted(address.ip) + "\r\n" + head + "gateway:" + Quoted(address.gateway) +
         "\r\n" + head + "netmask:" + Quoted(address.netmask);
}

}  // namespace

// The mode keeps Config's default of 2, soft AP only, so the station side, and with it a join at
// boot, stays off until the mode changes.
Esp8266Module::Config Esp8266Module::FactoryConfig() {
  Config config;
  config.soft_ap.ssid = "ESP_1A2B3C";
  config.station = kNoLease;
  config.soft_ap_address = {"192.168.4.1", "192.168.4.1", "255.255.255.0"};
  return config;
}

Esp8266Module::Esp8266Module() : Esp8266Module(FactoryConfig(), Durations{}) {}

// stored_ is declared before current_, so it copies `initial` before current_ moves from it. The
// module starts out connected when its settings would join at boot.
Esp8266Module::Esp8266Module(Config initial, Durations durations)
    : durations_(durations), stored_(initial), current_(std::move(initial)) {
  InitCommands();
  connected_ = JoinsAtBoot();
}

// The OK scheduled for the end stands for the earlier command finishing; Receive answers kBusy to
// lines that arrive before it.
void Esp8266Module::BusyFor(std::chrono::milliseconds busy, Clock::time_point now) {
  std::scoped_lock lock(mutex_);
  busy_until_ = now + ui::timing::scaled(busy);
  Schedule(busy_until_, [] { return std::string(kOk); });
}

// This affects only the next matching line, because Receive clears the prefix when it fires.
void Esp8266Module::BusyWhenHearing(std::string prefix, std::chrono::milliseconds busy) {
  std::scoped_lock lock(mutex_);
  busy_prefix_ = std::move(prefix);
  busy_on_prefix_ = busy;
}

int Esp8266Module::restarts() const {
  std::scoped_lock lock(mutex_);
  return restarts_;
}

// Reads current_, which the restart event has just set from stored_; reachable_ is atomic because
// tests set it from another thread.
bool Esp8266Module::JoinsAtBoot() const {
  return current_.auto_connect && !current_.join_ssid.empty() && HasStation() && reachable_.load();
}

// --- the line ---

std::string Esp8266Module::Receive(std::string_view bytes, Clock::time_point now) {
  std::scoped_lock lock(mutex_);
  // Due events print first, so the text of a finished join or restart comes before anything this
  // chunk causes.
  std::string answer = RunDueEvents(now);
  // Restarting: nothing is heard.
  if (now < deaf_until_) return answer;
  // The escape of transparent transmission, sent on its own: nothing to do here.
  if (bytes == "+++") return answer;
  // Only a chunk of exactly "+++" is dropped above; a "+++" inside a longer chunk is assembled
  // like any other bytes.
  lines_.Feed(bytes, [&](std::string_view line, char) {
    // The echo is of the line as typed, before the command can switch it off.
    if (echo_) answer += std::string(line) + "\r\r\n";
    // An empty line, such as a lone CR, is echoed but gets no result.
    if (line.empty()) return;
    // The matching line is itself answered busy, because busy_until_ is set before the check
    // below. E.g. with prefix "AT+CIFSR" and 200 ms, that line gets "busy p..." and an OK follows
    // 200 ms (scaled) later.
    if (!busy_prefix_.empty() && line.starts_with(busy_prefix_)) {
      busy_prefix_.clear();
      busy_until_ = now + ui::timing::scaled(busy_on_prefix_);
      Schedule(busy_until_, [] { return std::string(kOk); });
    }
    // A line answered busy is dropped, not queued: it never runs after the busy time ends.
    answer += now < busy_until_ ? std::string(kBusy) : Execute(line, now);
  });
  return answer;
}

std::string Esp8266Module::Poll(Clock::time_point now) {
  std::scoped_lock lock(mutex_);
  return RunDueEvents(now);
}

// Returns max() when nothing is pending, meaning there is nothing to poll for.
Esp8266Module::Clock::time_point Esp8266Module::NextDue() const {
  std::scoped_lock lock(mutex_);
  Clock::time_point next = Clock::time_point::max();
  for (const Event& event : events_) next = std::min(next, event.due);
  return next;
}

// Runs every due event, earliest first; among equal times min_element picks the first, so they run
// in the order they were scheduled.
std::string Esp8266Module::RunDueEvents(Clock::time_point now) {
  std::string printed;
  for (;;) {
    const auto due = std::min_element(events_.begin(), events_.end(),
                                      [](const Event& a, const Event& b) { return a.due < b.due; });
    if (due == events_.end() || due->due > now) return printed;
    // The function is moved out before erase, which invalidates `due`, and runs only after that.
    auto run = std::move(due->run);
    events_.erase(due);
    printed += run();
  }
}

void Esp8266Module::Schedule(Clock::time_point due, std::function<std::string()> run) {
  events_.push_back({due, std::move(run)});
}

// now_ lets handlers that start timed work (Join, Restart) count from this line's time. When the
// table gives no answer, the line gets kError.
std::string Esp8266Module::Execute(std::string_view line, Clock::time_point now) {
  now_ = now;
  const auto answer = commands_.Answer(line);
  return answer ? *answer : std::string(kError);
}

// --- what the module does ---

void Esp8266Module::Apply(bool store, const std::function<void(Config&)>& change) {
  // The same change runs on each copy, so for "_DEF" the changed fields agree afterwards while the
  // rest of stored_ stays as it was.
  change(current_);
  if (store) change(stored_);
}

// With station DHCP off (bit 1 clear) this is the static address; with it on, it is the lease
// while connected and all zeros otherwise.
Esp8266Module::Address Esp8266Module::StationAddressNow() const {
  if ((current_.dhcp & 2) == 0) return current_.station;
  return connected_ ? kDhcpLease : kNoLease;
}

// Returns only a possible "WIFI DISCONNECT" now. The result comes from the event once the join
// time has passed, and lines sent until then are answered busy.
std::string Esp8266Module::Join(const std::string& ssid, const std::string& pass_phrase) {
  std::string printed = connected_ ? "WIFI DISCONNECT\r\n" : "";
  connected_ = false;
  busy_until_ = now_ + ui::timing::scaled(durations_.join);
  // reachable_ is read when the attempt ends, so a test can change it while the join is running.
  Schedule(busy_until_, [this, ssid, pass_phrase] {
    if (!reachable_.load()) return std::string("+CWJAP:3\r\n\r\nFAIL\r\n");
    connected_ = true;
    return "WIFI CONNECTED\r\nWIFI GOT IP\r\n" + std::string(kOk);
  });
  return printed;
}

// Drops everything pending, including the result of a join still running, and clears the busy
// time, so the boot event is the only one queued. The OK returned here goes out first, and the
// module is deaf until the event runs.
std::string Esp8266Module::Restart() {
  ++restarts_;
  events_.clear();
  connected_ = false;
  busy_until_ = Clock::time_point::min();
  deaf_until_ = now_ + ui::timing::scaled(durations_.restart);
  Schedule(deaf_until_, [this] {
    // A line typed partly before the restart is discarded, and the stored settings become current,
    // so "_CUR" changes are lost.
    lines_.Clear();
    echo_ = true;
    current_ = stored_;
    std::string printed = std::string(kBootNoise) + "\r\nready\r\n";
    // Whether the module comes up connected follows the stored settings, as in the constructor.
    if (JoinsAtBoot()) {
      connected_ = true;
      printed += "WIFI CONNECTED\r\nWIFI GOT IP\r\n";
    }
    return printed;
  });
  return std::string(kOk);
}

// --- command table ---

void Esp8266Module::InitCommands() {
  AddAttentionAndEcho(commands_, echo_, std::string(kOk));
  // The version block ends in "OK\r\n" without kOk's leading blank line.
  commands_.Add("AT+GMR", [](std::string_view) { return std::string(kVersions) + "OK\r\n"; });
  commands_.Add("AT+RST", [this](std::string_view) { return Restart(); });
  // Differs from AT+RST only in resetting the stored settings first; the restart event then copies
  // them into current_.
  commands_.Add("AT+RESTORE", [this](std::string_view) {
    stored_ = FactoryConfig();
    return Restart();
  });
  // A disconnect notice follows the OK only when a connection existed.
  commands_.Add("AT+CWQAP", [this](std::string_view) {
    const bool was = connected_;
    connected_ = false;
    return std::string(kOk) + (was ? "WIFI DISCONNECT\r\n" : "");
  });
  // Each side is listed only when the current mode has it. The station IP comes from
  // StationAddressNow, so with DHCP on it reads zeros until a join succeeds.
  commands_.Add("AT+CIFSR", [this](std::string_view) {
    std::string lines;
    if (HasSoftAp()) {
      lines += "+CIFSR:APIP," + Quoted(current_.soft_ap_address.ip) + "\r\n";
      lines += "+CIFSR:APMAC," + Quoted(kSoftApMac) + "\r\n";
    }
    if (HasStation()) {
      lines += "+CIFSR:STAIP," + Quoted(StationAddressNow().ip) + "\r\n";
      lines += "+CIFSR:STAMAC," + Quoted(kStationMac) + "\r\n";
    }
    return lines + std::string(kOk);
  });
  commands_.Add("AT+CWAUTOCONN?", [this](std::string_view) {
    // Reports the stored flag; the set form below writes both copies, with no suffix.
    return Info("+CWAUTOCONN:" + std::to_string(stored_.auto_connect ? 1 : 0));
  });
  commands_.AddPrefix("AT+CWAUTOCONN=", [this](std::string_view argument) {
    if (argument != "0" && argument != "1") return std::string(kError);
    stored_.auto_connect = current_.auto_connect = argument == "1";
    return std::string(kOk);
  });
  // Fixed answers, since these settings are not modelled.
  commands_.Add("AT+CIPMODE?", [](std::string_view) { return Info("+CIPMODE:0"); });
  commands_.Add("AT+CIPSTO?", [](std::string_view) { return Info("+CIPSTO:180"); });
  AddQueries();
  AddSetCommands();
}

void Esp8266Module::AddQueries() {
  // Registers every query twice: "_DEF" reads stored_ and "_CUR" reads current_. Each handler gets
  // its own copy of `config`, which picks the settings when the query runs.
  for (const bool def : {true, false}) {
    const std::string suffix = def ? "_DEF" : "_CUR";
    auto config = [this, def]() -> const Config& { return def ? stored_ : current_; };
    commands_.Add("AT+CWMODE" + suffix + "?", [=](std::string_view) {
      return Info("+CWMODE" + suffix + ":" + std::to_string(config().mode));
    });
    commands_.Add("AT+CWDHCP" + suffix + "?", [=](std::string_view) {
      return Info("+CWDHCP" + suffix + ":" + std::to_string(config().dhcp));
    });
    commands_.Add("AT+CIPSTAMAC" + suffix + "?", [=](std::string_view) {
      return Info("+CIPSTAMAC" + suffix + ":" + Quoted(kStationMac));
    });
    commands_.Add("AT+CIPAPMAC" + suffix + "?", [=](std::string_view) {
      return Info("+CIPAPMAC" + suffix + ":" + Quoted(kSoftApMac));
    });
    // The address queries name their fields in lower case.
    commands_.Add("AT+CIPSTA" + suffix + "?", [=, this](std::string_view) {
      // "_DEF" shows the stored static address; "_CUR" shows the address in use, which is the
      // lease when station DHCP is on.
      return Info(AddressLines("CIPSTA" + suffix, def ? stored_.station : StationAddressNow()));
    });
    commands_.Add("AT+CIPAP" + suffix + "?", [=](std::string_view) {
      return Info(AddressLines("CIPAP" + suffix, config().soft_ap_address));
    });
    // Both ask which network the station has joined.
    commands_.Add("AT+CWJAP" + suffix + "?", [=, this](std::string_view) {
      if (!connected_) return "No AP\r\n" + std::string(kOk);
      return Info("+CWJAP" + suffix + ":" + Quoted(current_.join_ssid) + "," +
                  Quoted(kJoinedBssid) + "," + std::string(kJoinedChannelAndSignal));
    });
    commands_.Add("AT+CWSAP" + suffix + "?", [=, this](std::string_view) {
      // Checks the current mode, even for "_DEF".
      if (!HasSoftAp()) return std::string(kError);
      const SoftAp& ap = config().soft_ap;
      return Info("+CWSAP" + suffix + ":" + Quoted(ap.ssid) + "," + Quoted(ap.pass_phrase) + "," +
                  std::to_string(ap.channel) + "," + std::to_string(ap.encryption) + "," +
                  std::to_string(ap.max_connections) + "," + std::to_string(ap.ssid_hidden));
    });
  }
}

void Esp8266Module::AddSetCommands() {
  // `def` decides whether Apply also writes stored_; each handler parses the text it is given with
  // ParseAtArguments.
  for (const bool def : {true, false}) {
    const std::string suffix = def ? "_DEF=" : "_CUR=";
    commands_.AddPrefix("AT+CWMODE" + suffix, [this, def](std::string_view text) {
      const auto arguments = ParseAtArguments(text);
      if (!arguments || arguments->size() != 1) return std::string(kError);
      const auto mode = Number((*arguments)[0], 1, 3);
      if (!mode) return std::string(kError);
      Apply(def, [&](Config& c) { c.mode = *mode; });
      // HasStation reads current_, which Apply changes with either suffix, so a mode without a
      // station drops the connection at once.
      if (!HasStation()) connected_ = false;
      return std::string(kOk);
    });
    // <mode>,<en>: mode 0 the soft AP, 1 the station, 2 both.
    commands_.AddPrefix("AT+CWDHCP" + suffix, [this, def](std::string_view text) {
      const auto arguments = ParseAtArguments(text);
      if (!arguments || arguments->size() != 2) return std::string(kError);
      const auto side = Number((*arguments)[0], 0, 2);
      const auto on = Number((*arguments)[1], 0, 1);
      if (!side || !on) return std::string(kError);
      // Turns the first argument into dhcp bits: 0 → 1 (soft AP), 1 → 2 (station), 2 → 3. E.g.
      // "1,0" on dhcp 3 gives 3 & ~2 = 1.
      const int bits = *side == 0 ? 1 : *side == 1 ? 2 : 3;
      Apply(def, [&](Config& c) { c.dhcp = *on ? (c.dhcp | bits) : (c.dhcp & ~bits); });
      return std::string(kOk);
    });
    // <ssid>,<pwd>,<chl>,<ecn>[,<max conn>][,<ssid hidden>]; soft AP only; WEP (1) is not
    // offered; an encrypted AP needs a pass phrase of 8 to 64 characters.
    commands_.AddPrefix("AT+CWSAP" + suffix, [this, def](std::string_view text) {
      const auto arguments = ParseAtArguments(text);
      if (!HasSoftAp() || !arguments || arguments->size() < 4 || arguments->size() > 6) {
        return std::string(kError);
      }
      const auto& a = *arguments;
      const auto channel = Number(a[2], 1, 13);
      const auto encryption = Number(a[3], 0, 4);
      // The optional arguments default to 4 connections and not hidden.
      const auto max_connections = a.size() > 4 ? Number(a[4], 1, 4) : std::optional<int>(4);
      const auto hidden = a.size() > 5 ? Number(a[5], 0, 1) : std::optional<int>(0);
      // The pass phrase must be quoted, but for an open AP it may have any length, empty included.
      if (!QuotedWithin(a[0], 1, 32) || !a[1].quoted || !channel || !encryption ||
          *encryption == 1 || !max_connections || !hidden) {
        return std::string(kError);
      }
      if (*encryption != 0 && !QuotedWithin(a[1], 8, 64)) return std::string(kError);
      Apply(def, [&](Config& c) {
        c.soft_ap = {a[0].text, a[1].text, *channel, *encryption, *max_connections, *hidden};
      });
      return std::string(kOk);
    });
    commands_.AddPrefix("AT+CIPAP" + suffix, [this, def](std::string_view text) {
      // The base is current_ even for "_DEF", so with a single address both copies get the current
      // gateway and netmask.
      const auto address = ParseAddress(text, current_.soft_ap_address);
      if (!address) return std::string(kError);
      Apply(def, [&](Config& c) { c.soft_ap_address = *address; });
      return std::string(kOk);
    });
    // A static station address switches the station's DHCP off.
    commands_.AddPrefix("AT+CIPSTA" + suffix, [this, def](std::string_view text) {
      const auto address = ParseAddress(text, current_.station);
      if (!address) return std::string(kError);
      Apply(def, [&](Config& c) {
        c.station = *address;
        // Clears the station DHCP bit in each copy changed, so StationAddressNow reports this
        // address from then on.
        c.dhcp &= ~2;
      });
      return std::string(kOk);
    });
    // <ssid>,<pwd>[,<bssid>]; station only. The settings are kept whether or not the
    // network answers; the answer comes when the attempt is over.
    commands_.AddPrefix("AT+CWJAP" + suffix, [this, def](std::string_view text) {
      const auto arguments = ParseAtArguments(text);
      if (!HasStation() || !arguments || arguments->size() < 2 || arguments->size() > 3 ||
          !QuotedWithin((*arguments)[0], 1, 32) || !QuotedWithin((*arguments)[1], 0, 64)) {
        return std::string(kError);
      }
      const std::string ssid = (*arguments)[0].text;
      const std::string pass_phrase = (*arguments)[1].text;
      Apply(def, [&](Config& c) {
        c.join_ssid = ssid;
        c.join_pass_phrase = pass_phrase;
      });
      // Join returns at once; the result comes later through its event.
      return Join(ssid, pass_phrase);
    });
  }
}

// --- what tests look at ---

bool Esp8266Module::echo() const {
  std::scoped_lock lock(mutex_);
  return echo_;
}

// Returns a copy taken under the lock.
Esp8266Module::Config Esp8266Module::stored() const {
  std::scoped_lock lock(mutex_);
  return stored_;
}

Esp8266Module::Config Esp8266Module::current() const {
  std::scoped_lock lock(mutex_);
  return current_;
}

bool Esp8266Module::connected() const {
  std::scoped_lock lock(mutex_);
  return connected_;
}

// Hands the prefix to the command table with a handler that answers OK; the result is always true.
bool Esp8266Module::StoreNothing(std::string_view line_prefix) {
  commands_.StoreNothing(std::string(line_prefix), [](std::string_view) { return std::string(kOk); });
  return true;
}

}  // namespace sim
