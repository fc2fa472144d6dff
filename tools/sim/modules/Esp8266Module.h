#pragma once

// An ESP8266 with Espressif's AT firmware 1.x (commands with _CUR/_DEF), after the
// vendor's "ESP8266 AT Instruction Set" (v2.x, 2017): the forms of the queries' answers,
// the escapes in quoted arguments and the checks of the set commands follow it.
//
// Echo is on after every boot: a line comes back as itself, its CR, then CR LF, before
// the reply. Results are "\r\nOK\r\n", "\r\nERROR\r\n" and, for a join that finds no
// network, "\r\nFAIL\r\n"; a query answers its "+CMD:value" lines first. A "_DEF" set
// command takes effect at once and is also stored; a "_CUR" one only takes effect. A
// join takes a while, during which every line is answered "busy p..." and not run.
// "AT+RST" and "AT+RESTORE" answer OK, then the module restarts: it hears nothing for a
// moment, prints boot noise (another speed than ours) and "ready", and comes up from its
// stored settings with echo on. Outside transparent transmission "+++" gets no answer.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ModuleEmulator.h"
#include "sim/modules/CommandTable.h"
#include "sim/modules/LineAssembler.h"

namespace sim {

class Esp8266Module : public ModuleEmulator {
 public:
  struct Address {
    std::string ip;
    std::string gateway;
    std::string netmask;
    bool operator==(const Address&) const = default;
  };
  struct SoftAp {
    std::string ssid;
    std::string pass_phrase;
    int channel = 1;
    int encryption = 0;  // 0 open, 2 WPA, 3 WPA2, 4 WPA+WPA2
    int max_connections = 4;
    int ssid_hidden = 0;
    bool operator==(const SoftAp&) const = default;
  };
  struct Config {
    int mode = 2;  // 1 station, 2 soft AP, 3 both
    std::string join_ssid;  // the network the station joins; empty: none
    std::string join_pass_phrase;
    bool auto_connect = true;
    SoftAp soft_ap;
    int dhcp = 3;  // bit 0: soft-AP DHCP server on, bit 1: station DHCP on
    Address station;  // static address of the station side
    Address soft_ap_address;
    bool operator==(const Config&) const = default;
  };
  // Nominal durations (scaled by ui::timing, as the program's are).
  struct Durations {
    std::chrono::milliseconds join{300};
    std::chrono::milliseconds restart{300};
  };

  static Config FactoryConfig();

  Esp8266Module();
  Esp8266Module(Config initial, Durations durations);

  std::string Receive(std::string_view bytes, Clock::time_point now) override;
  bool StoreNothing(std::string_view line_prefix) override;
  std::string Poll(Clock::time_point now) override;
  Clock::time_point NextDue() const override;

  // Still running an earlier command (a join) for `busy` from `now`: every line until then
  // is answered "busy p..." and not run, and the command's own "OK" comes at its end.
  void BusyFor(std::chrono::milliseconds busy, Clock::time_point now = Clock::now());
  // The next line that begins with `prefix` finds the module busy for `busy` (as if a
  // command sent just before it had started a join).
  void BusyWhenHearing(std::string prefix, std::chrono::milliseconds busy);
  // Restarts ("AT+RST", "AT+RESTORE") the module has run so far.
  int restarts() const;

  // Whether the network the station is told to join answers (any thread, any time).
  void set_station_reachable(bool reachable) { reachable_.store(reachable); }

  bool echo() const;
  Config stored() const;
  Config current() const;
  bool connected() const;

 private:
  struct Event {
    Clock::time_point due;
    std::function<std::string()> run;  // what the module prints then
  };

  void InitCommands();
  void AddQueries();
  void AddSetCommands();
  std::string Execute(std::string_view line, Clock::time_point now);
  std::string RunDueEvents(Clock::time_point now);
  void Schedule(Clock::time_point due, std::function<std::string()> run);

  std::string Join(const std::string& ssid, const std::string& pass_phrase);
  std::string Restart();
  Address StationAddressNow() const;
  bool HasStation() const { return current_.mode == 1 || current_.mode == 3; }
  // At boot the station joins its stored network by itself, when it can.
  bool JoinsAtBoot() const;
  bool HasSoftAp() const { return current_.mode == 2 || current_.mode == 3; }
  // Applies a set command to the current settings, and to the stored ones for "_DEF".
  void Apply(bool store, const std::function<void(Config&)>& change);

  mutable std::mutex mutex_;  // the session thread talks; tests look
  CommandTable commands_;
  LineAssembler lines_;
  Durations durations_;
  std::atomic<bool> reachable_{true};

  Config stored_;
  Config current_;
  bool echo_ = true;
  bool connected_ = false;
  Clock::time_point now_{};  // of the line being run
  Clock::time_point busy_until_ = Clock::time_point::min();
  Clock::time_point deaf_until_ = Clock::time_point::min();
  std::vector<Event> events_;
  std::string busy_prefix_;
  std::chrono::milliseconds busy_on_prefix_{0};
  int restarts_ = 0;
};

}  // namespace sim
