// Every module family's judging hooks on arbitrary reply buffers: ParseReadReplies,
// CheckWriteReplies and CheckResetReplies of the real drivers, each given the same bytes in
// ReplyBuffer as the receive path would have left them, plus the pass-phrase masking that
// every received line goes through.
//
// One target for the five families: the first byte picks the family and the worker flags a
// judgement may consult, so one binary (one build, one corpus load, one coverage map) covers
// them all and mutations carry one family's transcripts into the others' parsers.
//   bits 0-2  family, (value % 5) + 1: XB24, ESP8266, SPWF, NINA-W, BW16
//   bit 3     Spwf04Flag (the SPWF04 reply forms)
//   bit 4     DialogueComplete
//   bits 5-6  XB24 write-value store: 0 empty, 1 every slot, 2 every other slot, 3 the last
// The rest is the reply text, cut to what ReplyBuffer can hold.
//
// Checked beyond "no crash": the snapshot is the reply text, the hooks leave ReplyBuffer as
// it was (bar upper-casing), and nothing received is never a success.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "modules/bw16/Bw16Driver.h"
#include "modules/esp8266/Esp8266Driver.h"
#include "modules/ninaw/NinaWDriver.h"
#include "modules/spwf/SpwfDriver.h"
#include "modules/xb24/Xb24Driver.h"
#include "monitor/SerialMonitor.h"
#include "serial/PortGate.h"
#include "ui/HeadlessHost.h"
#include "wifi/DriverTable.h"
#include "wifi/EngineState.h"
#include "wifi/ModuleTypes.h"
#include "wifi/WiFiThread.h"
#include "wifi/WorkerUi.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

class SilentUi : public wifi::WorkerUi {
 public:
  void ShowModuleName(const std::string&, ui::Colour) override {}
  void SelectModulePage(const std::string&) override {}
};

// The engine around the drivers, built once: the worker is created (which fills the command
// tables) but never resumed, so only the hooks called here run, on this thread.
struct Rig {
  Rig() {
    table.SetDriver(wifi::kXB24, &xb24);
    table.SetDriver(wifi::kESP8266, &esp8266);
    table.SetDriver(wifi::kSPWF, &spwf);
    table.SetDriver(wifi::kNINA_W, &ninaw);
    table.SetDriver(wifi::kBW16, &bw16);
    worker = std::make_unique<wifi::WiFiThreadType>(host, engine, port, monitor, table, ui);
  }

  ui::HeadlessHost host;
  wifi::EngineState engine;
  serial::PortGate port;  // no line: nothing is sent
  monitor::SerialMonitor monitor{host};
  SilentUi ui;
  modules::xb24::Xb24Driver xb24;
  modules::esp8266::Esp8266Driver esp8266;
  modules::spwf::SpwfDriver spwf;
  modules::ninaw::NinaWDriver ninaw;
  modules::bw16::Bw16Driver bw16;
  wifi::DriverTable table;
  std::unique_ptr<wifi::WiFiThreadType> worker;
};

Rig& TheRig() {
  static Rig rig;
  return rig;
}

// ReplyBuffer as the receive path leaves it: the bytes, zeros after them.
void Receive(wifi::EngineState& engine, std::string_view replies) {
  auto& store = engine.replies;
  std::scoped_lock lock(store.ExchangeLock);
  store.ReplyBuffer.fill(0);
  store.ReplySnapshot.fill(0);
  std::copy(replies.begin(), replies.end(), store.ReplyBuffer.begin());
  store.ReplyCount = static_cast<std::uint32_t>(replies.size());
  store.SnapshotCount = 0;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Each byte as received or, for matching, upper-cased.
bool SameOrUpper(std::span<const std::uint8_t> buffer, std::string_view replies) {
  for (std::size_t i = 0; i < replies.size(); ++i) {
    const char now = static_cast<char>(buffer[i]);
    if (now != replies[i] && now != Upper(replies[i])) return false;
  }
  return true;
}

// What a judging hook may have done to the shared buffers.
void CheckBuffersAfterJudging(wifi::EngineState& engine, std::string_view replies) {
  auto& store = engine.replies;
  std::scoped_lock lock(store.ExchangeLock);
  Require(store.ReplyCount == replies.size());
  Require(SameOrUpper(std::span(store.ReplyBuffer).first(replies.size()), replies));
  if (replies.empty()) return;
  Require(store.SnapshotCount == replies.size());
  Require(std::equal(replies.begin(), replies.end(), store.ReplySnapshot.begin(),
                     [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
}

void SetXb24WriteValues(modules::xb24::Xb24Driver& xb24, int pattern) {
  for (std::size_t k = 0; k < xb24.WriteValues.size(); ++k) {
    const bool filled = pattern == 1 || (pattern == 2 && k % 2 == 0) ||
                        (pattern == 3 && k + 1 == xb24.WriteValues.size());
    xb24.WriteValues[k] = filled ? "1" : "";
  }
}

// Each line of the replies as the monitor would mask it before showing it.
void MaskLines(const wifi::ModuleDriver& driver, std::string_view replies) {
  while (!replies.empty()) {
    const std::size_t end = std::min(replies.find_first_of("\r\n"), replies.size());
    (void)driver.MaskSecrets(replies.substr(0, end));
    replies.remove_prefix(std::min(end + 1, replies.size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Rig& rig = TheRig();
  const std::uint8_t selector = data[0];
  const int family = wifi::kXB24 + (selector & 7) % 5;
  const std::string_view replies(reinterpret_cast<const char*>(data + 1),
                                 std::min(size - 1, wifi::kReplyBufferLimit));

  wifi::ModuleDriver& driver = *rig.table.Driver(family);
  rig.engine.ModuleType.store(static_cast<std::int8_t>(family));
  rig.engine.Spwf04Flag.store((selector >> 3) & 1);
  rig.worker->DialogueComplete.store((selector >> 4) & 1);
  SetXb24WriteValues(rig.xb24, (selector >> 5) & 3);

  using Hook = bool (wifi::ModuleDriver::*)(wifi::WiFiThreadType&);
  for (const Hook hook : {&wifi::ModuleDriver::ParseReadReplies,
                          &wifi::ModuleDriver::CheckWriteReplies,
                          &wifi::ModuleDriver::CheckResetReplies}) {
    driver.PrepareRead();
    driver.PrepareWrite();
    Receive(rig.engine, replies);
    const bool succeeded = (driver.*hook)(*rig.worker);
    Require(!(succeeded && replies.empty()));
    CheckBuffersAfterJudging(rig.engine, replies);
  }
  MaskLines(driver, replies);
  return 0;
}
