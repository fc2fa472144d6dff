// Detection states of the worker. Each probe is written, then the UI thread's tick
// counts its wait down and moves the worker to the matching test state.

#include "wifi/Detection.h"

#include <initializer_list>

#include "monitor/SerialMonitor.h"
#include "serial/PortGate.h"
#include "ui/Host.h"
#include "wifi/ModuleTypes.h"
#include "wifi/ReplySearch.h"
#include "wifi/WiFiThread.h"
#include "wifi/WorkerUi.h"

namespace wifi {

namespace detection {

namespace {
// Stops at the first key found in the reply, so the order of the keys does not matter.
bool ContainsAny(Reply reply, std::initializer_list<std::string_view> keys) {
  for (const auto key : keys) {
    if (ContainsText(reply, key)) return true;
  }
  return false;
}
}  // namespace

// An empty reply is never busy. Matching "BUSY P" relies on the reply being upper-cased by
// TestReply first.
bool IsBusyReply(Reply reply, std::uint32_t count) {
  return count > 0 && ContainsText(reply, "BUSY P");
}

// At least seven reply bytes are needed, and the ESP8266 "BUSY P" case is excluded first. After
// that, either key is enough.
bool IsBw16Reply(Reply reply, std::uint32_t count) {
  // A BW16 may answer "BUSY" while it works; an ESP8266's "busy p..." is not that.
  return count >= 7 && !IsBusyReply(reply, count) && ContainsAny(reply, {"BLEMAC:", "BUSY"});
}

bool IsEsp8266Candidate(Reply reply, std::uint32_t count) {
  // Replies that look like an SPWF or a command interpreter's error are not an ESP8266.
  return count >= 2 && ContainsText(reply, "OK") &&
         !ContainsAny(reply, {"AT-S", "ERROR", "COMMAND NOT FOUND", "WIND", "PENDING"});
}

// The reply passes unless it has at least three bytes and contains "RRO", so an empty or short
// reply confirms.
bool ConfirmsEsp8266(Reply reply, std::uint32_t count) {
  return !(count >= 3 && ContainsText(reply, "RRO"));
}

bool IsSpwfReply(Reply reply, std::uint32_t count) {
  return count > 0 && ContainsAny(reply, {"+WIND:59:", "V_WIFI_MACADDR = ", "FI_MACADDR="});
}

bool IsSpwf04Reply(Reply reply) { return ContainsText(reply, "FI_MACADDR="); }

// This test reads raw bytes because IdentifyEscapeReply calls it before upper-casing. It needs
// exactly 'O', 'K', CR at offset 0.
bool IsXb24Reply(Reply reply, std::uint32_t count) {
  return count >= 3 && reply.size() >= 3 && reply[0] == 'O' && reply[1] == 'K' &&
         reply[2] == '\r';
}

// Any of the listed unsolicited lines passes on its own, whatever the count.
bool IsNinaWReply(Reply reply, std::uint32_t count) {
  return (count >= 2 && ContainsText(reply, "OK")) ||
         ContainsAny(reply, {"+UUWLE", "+UUWLD", "+UUWAPU", "+UUWAPD", "+UUNU", "+UUND"});
}

bool IsNinaWModelReply(Reply reply, std::uint32_t count) {
  return count > 0 && ContainsText(reply, "NINA-W");
}

// A linear scan over kProbes in table order. A state outside every row's send, wait and test
// states gives nothing.
std::optional<Probe> ProbeOf(int state) {
  for (const Probe& probe : kProbes) {
    if (state == probe.send || state == WaitOf(probe) || state == TestOf(probe)) return probe;
  }
  return std::nullopt;
}

std::string_view WaitStageText(int state) {
  const auto probe = ProbeOf(state);
  return probe && state == WaitOf(*probe) ? probe->stage : std::string_view();
}

}  // namespace detection

// Probe wait states come from the table, and the escape and busy waits are listed by hand. -1
// marks a state with no timed successor, and IsTimedWait relies on that.
int NextAfterWait(int state) {
  if (const auto probe = detection::ProbeOf(state); probe && state == detection::WaitOf(*probe)) {
    return detection::TestOf(*probe);
  }
  switch (state) {
    case kSilentPauseWait: return kBeforeEscape;
    case kBeforeEscapeWait: return kEscape;
    case kAfterEscapeWait: return kEscapeTest;
    case kBusyPause: return kBusyRetry;
    default: return -1;
  }
}

bool IsTimedWait(int state) { return NextAfterWait(state) >= 0; }

using namespace detection;

// Probe states are dispatched first, so the switch below handles only the escape path, the busy
// retry and the start.
void WiFiThreadType::ActOnDetectionState(int state) {
  if (const auto probe = ProbeOf(state)) {
    if (state == probe->send) {
      ProbeAndWait(*probe);
    } else if (state == TestOf(*probe)) {
      JudgeProbe(*probe);
    } else {
      MarkStageEntered();  // the wait: announce the stage once; the tick moves on
    }
    return;
  }
  switch (state) {
    // Every detection flag and the monitor are reset before the first table row is sent. This way
    // a repeated detection never judges with the previous run's results.
    case kDetectionStart:
      ResetReceiveState();
      ModuleFound.store(0);
      ModuleBusy.store(0);
      BusyTicksGranted.store(0);
      engine_.ModuleType.store(kNoModule);
      engine_.Spwf04Flag.store(0);
      monitor_.Clear();
      SetState(kProbes[0].send);
      break;

    case kSilentPause:
      // A silent pause before the escape's own guard time.
      engine_.WaitTicks.store(kSilentPauseTicks);
      SetState(kSilentPauseWait);
      StageEntered.store(0);
      break;
    case kBeforeEscape:
      RunOnUi([this] { host_.beep(); });
      ClearReplyBuffers();
      ClearExchangeText();
      engine_.WaitTicks.store(kGuardTimeTicks);
      SetState(kBeforeEscapeWait);
      break;
    case kEscape:
      // EscapeSent is set only when the write succeeds. The guard-time wait and the test follow
      // either way, and a failed write simply leads to an empty reply being judged.
      TransmitCount = 0;
      SendRawBytes(kEscapeLine);
      EscapeSent.store(0);
      EscapeAttempted.store(1);
      if (port_.WriteBuffer(TransmitBuffer.data(), static_cast<std::uint16_t>(TransmitCount))) {
        port_.SetReadActive(true);
        EscapeSent.store(1);
      }
      engine_.WaitTicks.store(kGuardTimeTicks);
      SetState(kAfterEscapeWait);
      // The guard time after the escape shows its own stage text.
      MarkStageEntered();
      break;
    case kEscapeTest:
      switch (IdentifyEscapeReply()) {
        case kXB24:
          ModuleFound.store(1);
          engine_.ModuleType.store(kXB24);
          // The run hook reads the "+++" answer first, so the reply stays.
          ModuleDetected(true);
          break;
        case kNINA_W:
          ModuleFound.store(1);
          engine_.ModuleType.store(kNINA_W);
          ModuleDetected(true);
          break;
        default:
          // No answer from data mode: a NINA-W may be in command mode already.
          TestFailed(kCommandModeProbe);
          break;
      }
      break;

    case kBusyRetry:
      // Clearing the buffers and returning to the stored send state writes the busy probe again,
      // so it is judged on a fresh reply.
      TestFailed(BusyProbe.load());
      break;

    // Timed waits: announce the stage once; the UI thread's tick moves on.
    case kSilentPauseWait: case kBeforeEscapeWait: case kBusyPause:
      MarkStageEntered();
      break;
    default:  // the guard time after the escape
      break;
  }
}

void WiFiThreadType::JudgeProbe(const Probe& probe) {
  // Busy is checked before the probe's own judge, so a busy reply never counts as a pass or a
  // failure.
  if (TestReply(IsBusyReply)) {
    ModuleBusy.store(1);
    // Asked again while the allowance lasts; a module busy beyond it is reported busy.
    const int extra = kBusyPauseTicks + probe.wait_ticks;
    // GrantTicks runs only when the allowance check passes. A refused retry therefore adds nothing
    // to the budget.
    if (BusyTicksGranted.load() + extra <= kBusyAllowanceTicks && GrantTicks(extra)) {
      BusyTicksGranted.fetch_add(extra);
      BusyProbe.store(probe.send);
      ClearReplyBuffers();
      ClearExchangeText();
      engine_.WaitTicks.store(kBusyPauseTicks);
      SetState(kBusyPause);
      StageEntered.store(0);
    } else {
      ModuleNotFound(kBusyText);
    }
    return;
  }
  bool spwf04 = false;
  // The SPWF04 flag is read under the same lock as the judge, but only a pass of the SPWF row
  // stores it.
  const bool passed = TestReply([&](Reply reply, std::uint32_t count) {
    spwf04 = IsSpwf04Reply(reply);
    return probe.judge(reply, count);
  });
  if (!passed) {
    // kJudging as a failure target means no further probe remains, so the result is reported as
    // not found.
    if (probe.on_fail == kJudging) {
      ModuleNotFound(kNotFoundText);
    } else {
      TestFailed(probe.on_fail);
    }
    return;
  }
  ModuleBusy.store(0);
  // A kNoModule row names no family. For example, the echo-off pass only leads on to the ESP8266
  // confirmation, with the buffers cleared for it.
  if (probe.family == kNoModule) {
    ClearReplyBuffers();
    ClearExchangeText();
    engine_.ModuleType.store(kNoModule);
    SetState(probe.on_pass);
    return;
  }
  engine_.ModuleType.store(probe.family);
  if (probe.family == kSPWF) {
    engine_.Spwf04Flag.store(spwf04);
    // The acknowledgement's write result is not checked. Detection completes regardless.
    WriteProbe(kSpwfAcknowledge);
  }
  ModuleDetected(false);
}

// The compare-exchange loop adds ticks only while the budget is non-zero, and a failed exchange
// reloads `left`. For example, 20 left plus 12 gives 32. With 0 left, nothing changes and the
// result is false.
bool WiFiThreadType::GrantTicks(int ticks) {
  auto left = engine_.ProgressTicks.load();
  while (left != 0 && !engine_.ProgressTicks.compare_exchange_weak(left, left + ticks)) {
  }
  return left != 0;
}

bool WiFiThreadType::WriteProbe(std::string_view line) {
  TransmitCount = 0;
  SendRawBytes(line);
  if (!port_.WriteBuffer(TransmitBuffer.data(), static_cast<std::uint16_t>(TransmitCount))) {
    return false;
  }
  // Reading is switched on only after a successful write.
  port_.SetReadActive(true);
  return true;
}

void WiFiThreadType::ProbeAndWait(const Probe& probe) {
  // A failed write is ignored here. The wait and the test still run, and they judge whatever reply
  // arrived.
  WriteProbe(probe.line);
  engine_.WaitTicks.store(probe.wait_ticks);
  SetState(WaitOf(probe));
  StageEntered.store(0);
}

// The exchange lock is held while upper-casing and judging, so the receiving side cannot change
// the buffer mid-test. Only the first ReplyCount bytes are upper-cased.
bool WiFiThreadType::TestReply(
    const std::function<bool(std::span<const std::uint8_t>, std::uint32_t)>& test) {
  ReplyStore& store = engine_.replies;
  std::scoped_lock lock(store.ExchangeLock);
  UpperCaseAscii(std::span(store.ReplyBuffer).first(store.ReplyCount));
  return test(store.ReplyBuffer, store.ReplyCount);
}

int WiFiThreadType::IdentifyEscapeReply() {
  ReplyStore& store = engine_.replies;
  std::scoped_lock lock(store.ExchangeLock);
  if (IsXb24Reply(store.ReplyBuffer, store.ReplyCount)) return kXB24;
  UpperCaseAscii(std::span(store.ReplyBuffer).first(store.ReplyCount));
  if (IsNinaWReply(store.ReplyBuffer, store.ReplyCount)) return kNINA_W;
  return kNoModule;
}

// The buffers are cleared before moving on, so the next probe is judged only on its own reply.
void WiFiThreadType::TestFailed(int next_state) {
  ClearReplyBuffers();
  ClearExchangeText();
  SetState(next_state);
}

void WiFiThreadType::ModuleDetected(bool keep_reply) {
  // keep_reply is true only on the escape path, where the run hook still needs the "+++" answer.
  if (!keep_reply) ClearReplyBuffers();
  ClearExchangeText();
  const std::string name =
      ModuleDisplayName(engine_.ModuleType.load(), engine_.Spwf04Flag.load() != 0);
  RunOnUi([this, name] { ui_.ShowModuleName(name, ui::colour::White); });
  ShowDetectedModulePage();
  StartOperation();
}

void WiFiThreadType::ModuleNotFound(std::string_view shown) {
  // The reply buffers are left as they are. Only the label, the page and the operation start
  // follow.
  RunOnUi([this, text = std::string(shown)] { ui_.ShowModuleName(text, ui::colour::Red); });
  ShowDetectedModulePage();
  StartOperation();
}

}  // namespace wifi
