#pragma once

// The SPWF01/SPWF04 AT dialogue: read, write and reset, and the judging of their replies.
// The two generations differ only in a few stretches of lines (SpwfTables.h), chosen by
// Spwf04Flag when a dialogue starts.

#include <array>
#include <string>
#include <string_view>

#include "modules/spwf/SpwfReplies.h"
#include "modules/spwf/SpwfTables.h"
#include "wifi/ModuleDriver.h"
#include "wifi/WiFiThread.h"

namespace modules::spwf {

// One write entry as the page collected it: the value (Windows-1251) and whether it is sent.
struct WriteValue {
  std::string value;
  bool enabled = true;
};

class SpwfDriver : public wifi::ModuleDriver {
 public:
  SpwfDriver() = default;

#include "modules/DriverHooks.inc"

  // --- stores (UI thread between operations; the worker during one) ---
  const ReadValues& ReadValuesStore() const { return read_values_; }
  void SetReadValue(std::size_t index, std::string value) { read_values_.at(index) = std::move(value); }
  const std::array<WriteValue, kWriteCount>& WriteValues() const { return write_values_; }
  void SetWriteValue(std::size_t entry, WriteValue value) { write_values_.at(entry) = std::move(value); }

 private:
  using Flag = wifi::WiFiThreadType::Flag;

  // Reply collection time of every dialogue, in 100 ms ticks.
  static constexpr int kCollectTicks = 100;

  static const Generation& GenerationOf(wifi::WiFiThreadType& worker);
  // The run hook's opening duties: collection time, state 23, the operation's flags.
  static void BeginDialogue(wifi::WiFiThreadType& worker, Flag& started, Flag& send_ok);
  // Drops what came before the dialogue: bytes late from detection, the exchange text.
  static void DropEarlierBytes(wifi::WiFiThreadType& worker);
  // Sends (or records) one line; a failed send clears send_ok and StageEntered.
  static bool Send(wifi::WiFiThreadType& worker, Flag& send_ok, const DialogueLine& line);
  static bool SendAll(wifi::WiFiThreadType& worker, Flag& send_ok,
                      std::span<const DialogueLine> lines);
  // Snapshot of the replies under ExchangeLock, then the judge on their upper-cased text.
  template <typename Judge>
  static bool JudgeReplies(wifi::WiFiThreadType& worker, Judge judge);

  ReadValues read_values_{};
  std::array<WriteValue, kWriteCount> write_values_{};
};

}  // namespace modules::spwf
