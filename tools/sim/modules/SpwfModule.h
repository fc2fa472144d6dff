#pragma once

// What the two SPWF generations share as emulated modules: a configuration of variables
// with a running copy, a saved copy and the factory values; status variables; the SSID
// set as text; command and data modes with the "at+s." escape back from data mode; and
// switches for the faults a test needs. Each generation supplies its reply forms and its
// own commands (Spwf01Module, Spwf04Module).
//
// Thread safety: the switches may be used from any thread while the simulator runs.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ModuleEmulator.h"
#include "sim/modules/BootBanner.h"
#include "sim/modules/CommandTable.h"
#include "sim/modules/LineAssembler.h"

namespace sim {

class SpwfModule : public ModuleEmulator {
 public:
  using Variables = std::map<std::string, std::string>;

  std::string Receive(std::string_view bytes, Clock::time_point now) override;
  bool StoreNothing(std::string_view line_prefix) override;
  std::string Poll(Clock::time_point now) override;
  Clock::time_point NextDue() const override;

  // --- switches ---
  // Data mode: every byte is data for a socket, until the escape "at+s." comes.
  void set_data_mode(bool on);
  bool data_mode() const;
  // A "+WIND:" indication between the lines of every answer.
  void set_wind_noise(bool on);
  // After this many more command lines the module answers nothing at all.
  void FallSilentAfter(int lines);
  // How long the module takes to answer a line (real time, not scaled).
  void set_reply_latency(std::chrono::microseconds latency);
  // The SSID answer with a blank after its colon ("Network: <ssid>"), as some firmware
  // versions print it.
  void set_blank_after_colon(bool on);

  // --- what the module holds ---
  Variables SavedConfiguration() const;
  std::string SavedSsid() const;

 protected:
  struct Configuration {
    Variables variables;
    std::string ssid;
  };
  // How a generation words its replies; each error is a whole answer.
  struct Dialect {
    std::string ok;
    std::string variable_prefix;  // before "name"
    std::string variable_equals;  // between name and value
    std::string network_prefix;   // before the SSID answer's colon
    std::string unknown_variable;
    std::string bad_value;
    std::string unknown_command;
  };
  // What tells one module from another. `identity`: the variables naming the module, added
  // to the network settings both generations leave the factory with; `status`: the status
  // variables that do not follow the configuration (build, version).
  struct Model {
    Variables identity;
    std::string ssid;
    Variables status;
    std::string banner;
  };

  SpwfModule(Dialect dialect, Model model, bool boot_banner, Clock::time_point boot);

  std::string Ok() const { return dialect_.ok; }
  const Dialect& dialect() const { return dialect_; }

  // For the generation's own commands (called under the module's lock).
  CommandTable& commands() { return commands_; }
  // An answer of one or more lines: the noise switch puts "+WIND:" lines between them.
  std::string Answer(std::vector<std::string> lines) const;
  void Save() { saved_ = running_; }
  void RestoreFactory() { running_ = factory_; }
  void RestoreFactoryAndSave() { running_ = saved_ = factory_; }
  // The module restarts: the saved configuration runs again; "+WIND:2:Reset" and the
  // power-on indications follow.
  std::string Restart() {
    running_ = saved_;
    return "+WIND:2:Reset\r\n" + banner_text_;
  }
  void EnterDataMode() { data_mode_ = true; }

 private:
  void InitCommonCommands();
  std::string VariableLine(std::string_view name, std::string_view value) const;
  std::string SsidLine(std::string_view ssid) const;
  // What follows the SSID answer's colon before the SSID itself.
  std::string_view SsidGap() const { return blank_after_colon_ ? " " : ""; }
  static Configuration FactoryConfiguration(Variables identity, std::string ssid);
  std::string Execute(std::string_view line);
  std::string ReadVariable(const Variables& variables, std::string_view name) const;
  std::string SetVariable(std::string_view argument);
  std::string SetSsid(std::string_view ssid);
  std::string Status(std::string_view name) const;
  void FeedData(char ch, std::string& answer);

  mutable std::mutex mutex_;
  Dialect dialect_;
  Configuration factory_;
  Configuration saved_;
  Configuration running_;
  Variables status_;
  std::string banner_text_;
  CommandTable commands_;
  LineAssembler lines_;
  BootBanner banner_;
  bool data_mode_ = false;
  std::string data_tail_;
  bool wind_noise_ = false;
  std::optional<int> lines_until_silent_;
  // A real module takes some milliseconds to answer (the reply's own bytes at 115200 bd
  // take about 3 ms); a sender that marks its reply as awaited only after writing needs it.
  std::chrono::microseconds latency_{10000};
  std::string queued_;
  Clock::time_point queued_due_ = Clock::time_point::max();
  std::atomic<bool> blank_after_colon_{false};
};

}  // namespace sim
