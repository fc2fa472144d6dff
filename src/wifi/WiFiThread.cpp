/*
 * Runs the Wi-Fi worker as a jthread that waits for Resume and then, while ProgressTicks is
 * non-zero, acts on WorkerState. Detection states, run states (driver step hooks) and judging are
 * dispatched; otherwise the worker parks on the shared WorkerWakeup. Drivers use the send
 * primitives, which pause per family, record the masked line, write it through the port gate and
 * set AwaitingReply. WaitForReply sleeps on the same wakeup until the receive path clears
 * AwaitingReply or AbortReplyWait sets AbortWait. Reply and exchange buffers share ExchangeLock,
 * sent lines use sent_mutex_, and every pause goes through the replaceable sleep function.
 */
#include "wifi/WiFiThread.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "monitor/SerialMonitor.h"
#include "serial/PortGate.h"
#include "ui/Host.h"
#include "ui/Timing.h"
#include "wifi/DriverTable.h"
#include "wifi/ModuleDriver.h"
#include "wifi/ModuleTypes.h"
#include "wifi/WorkerStates.h"
#include "wifi/WorkerUi.h"

namespace wifi {

namespace {

using std::chrono::milliseconds;

// Per-family pauses of the send primitives (nominal milliseconds).
constexpr long long kCommonPauseMs = 40;
constexpr long long kNinaPauseMs = 50;
constexpr long long kNinaTimedPauseMs = 25;
constexpr long long kSpwfAfterSendMs = 70;
constexpr long long kLongestPauseMs = 6000;

// Only these two families wait for the previous reply before SendCommandLine writes, and only they
// set AwaitingReply there.
bool WaitsBeforeSending(int module_type) {
  return module_type == kXB24 || module_type == kNINA_W;
}

}  // namespace

// Ticks added to ProgressTicks on each run pass. A read adds 30 on XB24 and 50 elsewhere, a write
// or reset adds 0 on XB24 and 50 elsewhere, and every other state adds 0.
int OperationBudgetTicks(int module_type, int worker_state) {
  const bool xb24 = module_type == kXB24;
  switch (worker_state) {
    case kRunRead: return xb24 ? 30 : 50;
    case kRunWrite:
    case kRunReset: return xb24 ? 0 : 50;
    default: return 0;
  }
}

// Takes the absolute value and falls back to 40 above 6000. For example, -200 gives 200, 7000
// gives 40 and 0 stays 0.
long long PauseDurationMs(long long ms) {
  const long long d = ms < 0 ? -ms : ms;
  return d > kLongestPauseMs ? kCommonPauseMs : d;
}

// --- lifecycle ---

WiFiThreadType::WiFiThreadType(ui::Host& host, EngineState& engine, serial::PortGate& port,
                               monitor::SerialMonitor& monitor, DriverTable& drivers,
                               WorkerUi& ui)
    : host_(host),
      engine_(engine),
      port_(port),
      monitor_(monitor),
      drivers_(drivers),
      ui_(ui),
      sleep_([this](milliseconds nominal) { DefaultSleep(nominal); }) {
  // The command tables are built on the constructing thread before the worker exists, so no hook
  // runs before them.
  drivers_.InitDrivers();
  // Started last, once every member including sleep_ is set, because the thread uses them at once.
  thread_ = std::jthread([this] { Execute(stop_); });
}

WiFiThreadType::~WiFiThreadType() {
  // The notify wakes any waiter, so it sees the stop request before the join.
  stop_source_.request_stop();
  engine_.wakeup.notify();
  if (thread_.joinable()) thread_.join();
}

void WiFiThreadType::Resume() {
  resumed_.store(true);
  engine_.wakeup.notify();
}

void WiFiThreadType::SetSleepFunction(SleepFunction sleep) { sleep_ = std::move(sleep); }

bool WiFiThreadType::IsParked() const {
  const std::uint64_t at = parked_at_.load();
  // A notify after parking advances the generation, so a worker about to wake no longer counts as
  // parked.
  return at != kNotParked && at == engine_.wakeup.generation();
}

// --- main loop ---

bool WiFiThreadType::WaitUntilResumed(std::stop_token stop) {
  while (!resumed_.load()) {
    const auto seen = engine_.wakeup.generation();
    // Resume stores and then notifies. A Resume landing after the generation was read therefore
    // either shows here or makes the wait return at once.
    if (resumed_.load()) break;
    if (!engine_.wakeup.wait(seen, stop)) return false;
  }
  return !stop.stop_requested();
}

void WiFiThreadType::Park(std::uint64_t seen, std::stop_token stop) {
  parked_at_.store(seen);
  engine_.wakeup.wait(seen, stop);
  parked_at_.store(kNotParked);
}

void WiFiThreadType::Execute(std::stop_token stop) {
  pthread_setname_np(pthread_self(), "wifi-worker");
  if (!WaitUntilResumed(stop)) return;
  while (!stop.stop_requested()) {
    // Captured before acting, so a notify made during ActOnState makes the following wait return
    // immediately instead of being lost.
    const auto seen = engine_.wakeup.generation();
    bool again = false;
    if (engine_.ProgressTicks.load() != 0) {
      ActOnState(engine_.WorkerState.load());
      again = engine_.ProgressTicks.load() != 0 && NeedsPass(engine_.WorkerState.load());
    }
    if (again) {
      // Another pass is due: at most one nominal millisecond away, sooner on a change.
      engine_.wakeup.wait_until(seen,
                                std::chrono::steady_clock::now() + ui::timing::scaled_ms(1),
                                stop);
    } else {
      // With no ticks, or a state needing no pass, the worker sleeps until the next notify.
      Park(seen, stop);
    }
  }
}

bool WiFiThreadType::NeedsPass(int state) const {
  if (state == kAfterEscapeWait || state == kCollecting || state == kFinished) return false;
  // A timed wait needs passes only until its stage has been entered once.
  if (IsTimedWait(state)) return StageEntered.load() == 0;
  return IsDetectionState(state) || IsRunState(state) || state == kJudging;
}

void WiFiThreadType::ActOnState(int state) {
  if (IsDetectionState(state)) {
    ActOnDetectionState(state);
  } else if (IsRunState(state)) {
    RunOperationState(state);
  } else if (state == kJudging) {
    JudgeOperation();
  }
  // Reply collection, finished and anything else: nothing to do.
}

void WiFiThreadType::RunOperationState(int state) {
  const int type = engine_.ModuleType.load();
  // The budget grows only while the operation still runs.
  const int budget = OperationBudgetTicks(type, state);
  auto ticks = engine_.ProgressTicks.load();
  // Adds the budget only while ticks are non-zero; compare_exchange_weak retries after a spurious
  // failure or a concurrent change. For example, 12 ticks on an ESP8266 read become 62, while
  // ticks zeroed meanwhile stay 0.
  while (ticks != 0 && !engine_.ProgressTicks.compare_exchange_weak(ticks, ticks + budget)) {
  }
  // Judging then calls the judging hook through the table, which returns false for the missing
  // driver.
  if (drivers_.Driver(type) == nullptr) {
    // No dialogue for this family: judging reports the failure.
    SetState(kJudging);
    return;
  }
  // Brackets the step so StuckWaitingForReply can tell a reply wait inside a hook from one left
  // outside it.
  in_run_hook_.store(true);
  switch (state) {
    case kRunRead: drivers_.StepRead(type, *this); break;
    case kRunWrite: drivers_.StepWrite(type, *this); break;
    default: drivers_.StepReset(type, *this); break;
  }
  in_run_hook_.store(false);
  MarkStageEntered();
}

void WiFiThreadType::JudgeOperation() {
  const int type = engine_.ModuleType.load();
  bool ok = false;
  // Without a found module, ok stays false. Each operation needs its own send-ok flag before its
  // judging hook runs, and the outcome is also kept in that operation's result flag.
  if (ModuleFound.load() != 0) {
    switch (engine_.CurrentOperation.load()) {
      case kRead:
        ok = ReadSendOk.load() != 0 && drivers_.ParseReadReplies(type, *this);
        ReadResult.store(ok);
        break;
      case kWrite:
        ok = WriteSendOk.load() != 0 && drivers_.CheckWriteReplies(type, *this);
        WriteResult.store(ok);
        break;
      case kReset:
        ok = ResetSendOk.load() != 0 && drivers_.CheckResetReplies(type, *this);
        ResetResult.store(ok);
        break;
      default: break;
    }
  }
  // Stored before the state becomes kFinished, so a reader seeing kFinished also sees this
  // outcome.
  engine_.OperationSucceeded.store(ok);
  SetState(kFinished);
}

void WiFiThreadType::StartOperation() {
  const int type = engine_.ModuleType.load();
  if (type != kNoModule) {
    switch (engine_.CurrentOperation.load()) {
      case kRead:
        // The state is set before the prepare hook; a reset has no prepare step.
        SetState(kRunRead);
        drivers_.PrepareRead(type);
        break;
      case kWrite:
        SetState(kRunWrite);
        drivers_.PrepareWrite(type);
        break;
      case kReset:
        SetState(kRunReset);
        break;
      default:
        // No operation to run: judging reports failure instead of detecting again.
        SetState(kJudging);
        break;
    }
  } else {
    // No module: ModuleFound is cleared, so judging reports failure.
    ModuleFound.store(0);
    SetState(kJudging);
  }
  MarkStageEntered();
}

void WiFiThreadType::MarkStageEntered() {
  // StageChanged is raised only on the first entry since ClearStageFlags, because exchange reports
  // the old value.
  if (StageEntered.exchange(1) == 0) StageChanged.store(1);
}

void WiFiThreadType::SetState(int state) {
  // A plain store with no wakeup, used from the worker, whose own loop reads the state on its next
  // pass.
  engine_.WorkerState.store(static_cast<std::int8_t>(state));
}

// --- buffers ---

void WiFiThreadType::ClearStageFlags() {
  for (Flag* flag : {&EscapeAttempted, &EscapeSent, &ModuleFound, &ReadStarted, &ReadSendOk,
                     &ReadResult, &WriteStarted, &WriteSendOk, &WriteResult, &ResetStarted,
                     &ResetSendOk, &ResetResult, &StageEntered, &StageChanged}) {
    flag->store(0);
  }
}

void WiFiThreadType::ResetReceiveState() {
  TransmitCount = 0;
  {
    std::scoped_lock lock(engine_.replies.ExchangeLock);
    engine_.replies.ReplyCount = 0;
    // Zero-filling keeps the buffer readable as zero-terminated text by the reply searches.
    engine_.replies.ReplyBuffer.fill(0);
  }
  AwaitingReply.store(0);
  ClearStageFlags();
  std::scoped_lock lock(sent_mutex_);
  sent_lines_.clear();
}

void WiFiThreadType::BeginCollecting(int collect_ticks, Flag& started, Flag& send_ok) {
  engine_.WaitTicks.store(collect_ticks);
  // Uses the setter that also wakes the worker.
  engine_.SetWorkerState(kCollecting);
  started.store(1);
  send_ok.store(1);
  AwaitingReply.store(0);
  DialogueComplete.store(0);
  AbortWait.store(0);
  ModuleFound.store(1);
}

void WiFiThreadType::ClearReplyBuffers() {
  // -1 makes the next SPWF reply-end search start at offset 0.
  LastReplyMark.store(-1);
  std::scoped_lock lock(engine_.replies.ExchangeLock);
  engine_.replies.ReplyCount = 0;
  engine_.replies.ReplyBuffer.fill(0);
  engine_.replies.ReplySnapshot.fill(0);
  engine_.replies.SnapshotCount = 0;
}

void WiFiThreadType::ClearExchangeText() {
  std::scoped_lock lock(engine_.replies.ExchangeLock);
  ExchangeTextLength = 0;
  ExchangeText.fill(0);
}

void WiFiThreadType::AppendExchangeText(std::string_view text) {
  std::scoped_lock lock(engine_.replies.ExchangeLock);
  // Text that does not fit is dropped whole, and >= keeps one byte for the zero terminator.
  if (text.empty() || ExchangeTextLength + text.size() >= kExchangeTextSize) return;
  std::memcpy(ExchangeText.data() + ExchangeTextLength, text.data(), text.size());
  ExchangeTextLength += static_cast<std::uint32_t>(text.size());
  ExchangeText[ExchangeTextLength] = 0;
}

void WiFiThreadType::SendRawBytes(std::string_view bytes) {
  // A chunk that does not fit is dropped whole and is not logged.
  if (TransmitCount + bytes.size() >= kTransmitBufferSize) return;
  std::memcpy(TransmitBuffer.data() + TransmitCount, bytes.data(), bytes.size());
  TransmitCount += static_cast<std::uint32_t>(bytes.size());
  LogSent(bytes);
}

// Returns the offset of the first match at index 1 or later, since a match at index 0 is skipped,
// and 0 when there is none. For example, "\nab\n" with '\n' and limit 4 gives 3.
int WiFiThreadType::FindByte(const std::uint8_t* run, std::uint8_t byte, int limit) {
  if (limit <= 0) return 0;
  int offset = run[0] == byte ? 1 : 0;
  for (; offset < limit; ++offset) {
    if (run[offset] == byte) return offset;
  }
  return 0;
}

std::string WiFiThreadType::BytesToText(const std::uint8_t* run, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(run), n);
}

void WiFiThreadType::CopyReplyBytes(const std::uint8_t* source, std::uint8_t* destination,
                                    std::size_t n) {
  // memmove allows the two ranges to overlap.
  if (n != 0) std::memmove(destination, source, n);
}

// --- sending ---

void WiFiThreadType::LogSent(std::string_view bytes) {
  monitor_.AppendMonitorText(bytes, monitor::kSentColour);
}

// The whole line or nothing: a line cut short would run into the next one at the module.
// The line counts as sent from before it goes out: whoever counts meanwhile (the window,
// when the port is lost) must count a line the module may already have heard.
bool WiFiThreadType::WriteLine(std::string_view text) {
  // Lines longer than 65535 bytes are refused before anything is recorded.
  if (text.size() > std::numeric_limits<std::uint16_t>::max()) return false;
  RecordSent(text);
  if (port_.WriteBuffer(text.data(), static_cast<std::uint16_t>(text.size()))) return true;
  std::scoped_lock lock(sent_mutex_);
  // Removes the entry that this call's RecordSent added.
  sent_lines_.pop_back();
  return false;
}

void WiFiThreadType::RecordSent(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  const ModuleDriver* driver = drivers_.Driver(engine_.ModuleType.load());
  // Masked before the lock is taken; with no driver the line is kept unmasked.
  std::string shown = driver != nullptr ? driver->MaskSecrets(text) : std::string(text);
  std::scoped_lock lock(sent_mutex_);
  sent_lines_.push_back(std::move(shown));
}

std::vector<std::string> WiFiThreadType::SentLines() const {
  std::scoped_lock lock(sent_mutex_);
  // Returns a copy taken under the lock.
  return sent_lines_;
}

bool WiFiThreadType::SendCommandLine(std::string_view text) {
  if (Stopping()) return false;
  const int type = engine_.ModuleType.load();
  // Fails when the previous reply wait was aborted or the worker is stopping.
  if (WaitsBeforeSending(type) && !WaitForReply()) return false;
  // XB24 only yields, NINA-W pauses 50 and every other family pauses 40.
  Sleep(milliseconds(type == kXB24 ? 0 : type == kNINA_W ? kNinaPauseMs : kCommonPauseMs));
  if (WaitsBeforeSending(type)) AwaitingReply.store(1);
  LogSent(text);
  // The flags are cleared so the next send does not wait on a line that never went out.
  if (!WriteLine(text)) {
    AwaitingReply.store(0);
    AbortWait.store(0);
    return false;
  }
  port_.SetReadActive(true);
  return true;
}

bool WiFiThreadType::SendCommandLineTimed(std::string_view text, int delay_ms,
                                          bool wait_for_reply, bool extra_delay) {
  if (Stopping()) return false;
  const int type = engine_.ModuleType.load();
  const milliseconds d(PauseDurationMs(delay_ms));
  if (wait_for_reply) {
    // With wait_for_reply, a zero delay pauses 40, SPWF only yields, NINA-W pauses 25 and the rest
    // pause 40. Without it, the pause is d.
    if (d.count() == 0) {
      Sleep(milliseconds(kCommonPauseMs));
    } else if (type == kSPWF) {
      Sleep(milliseconds(0));
    } else if (type == kNINA_W) {
      PauseMs(kNinaTimedPauseMs);
    } else {
      Sleep(milliseconds(kCommonPauseMs));
    }
    // Only SPWF waits here for the previous reply to end.
    if (type == kSPWF && !WaitForReply()) return false;
  } else if (d.count() != 0) {
    Sleep(d);
  }
  // Other families may double the pause. For example, a delay of 150 with extra_delay gives 300 in
  // total.
  if (extra_delay && !wait_for_reply && type != kSPWF && type != kNINA_W && d.count() != 0) {
    Sleep(d);
  }
  LogSent(text);
  // Awaited before the line goes out: a quick module's reply may arrive before the write
  // returns, and it must end this wait, not the next one.
  AwaitingReply.store(1);
  if (!WriteLine(text)) {
    AwaitingReply.store(0);
    return false;
  }
  port_.SetReadActive(true);
  Sleep(milliseconds(0));
  // SPWF gets a further 70 after the line goes out.
  if (type == kSPWF) Sleep(milliseconds(kSpwfAfterSendMs));
  return true;
}

bool WiFiThreadType::WaitForReply() {
  if (AwaitingReply.load() == 0) return true;
  for (;;) {
    // Read before the flags are checked, so a notify between the check and the wait is not lost.
    const auto seen = engine_.wakeup.generation();
    // An abort seen together with the end of the wait still fails it.
    if (AbortWait.load() != 0 || Stopping()) return false;
    if (AwaitingReply.load() == 0) return true;
    // Other threads, such as the UI during the restart sequence, wait here too but do not mark the
    // worker as parked.
    const bool worker = std::this_thread::get_id() == thread_.get_id();
    if (worker) {
      in_reply_wait_.store(true);
      parked_at_.store(seen);
    }
    engine_.wakeup.wait(seen, stop_);
    if (worker) {
      parked_at_.store(kNotParked);
      in_reply_wait_.store(false);
    }
  }
}

bool WiFiThreadType::StuckWaitingForReply() const {
  if (AwaitingReply.load() == 0) return false;
  // A pending wait counts as stuck when the worker is inside WaitForReply or is not running a step
  // hook.
  return in_reply_wait_.load() || !in_run_hook_.load();
}

void WiFiThreadType::AbortReplyWait() {
  // Clears the wait and raises AbortWait, then notifies, so a WaitForReply in progress returns
  // false.
  AwaitingReply.store(0);
  AbortWait.store(1);
  engine_.wakeup.notify();
}

// --- pauses ---

void WiFiThreadType::PauseMs(long long ms) { Sleep(milliseconds(PauseDurationMs(ms))); }

void WiFiThreadType::Sleep(milliseconds nominal) { sleep_(nominal); }

void WiFiThreadType::DefaultSleep(milliseconds nominal) {
  // A zero pause only yields.
  if (nominal.count() == 0) {
    std::this_thread::yield();
    return;
  }
  std::unique_lock lock(pause_mutex_);
  // The predicate is never true, so the wait lasts the scaled duration and ends early only on a
  // stop request.
  pause_cv_.wait_for(lock, stop_, ui::timing::scaled(nominal), [] { return false; });
}

// --- UI actions ---

void WiFiThreadType::RunOnUi(std::function<void()> action) {
  host_.invoke(std::move(action), stop_);
}

void WiFiThreadType::ShowDetectedModulePage() {
  // The name is computed here and captured by value, so the UI action does not read ModuleType
  // later.
  const std::string page = ModulePageName(engine_.ModuleType.load());
  RunOnUi([this, page] {
    host_.beep();
    ui_.SelectModulePage(page);
  });
}

}  // namespace wifi
