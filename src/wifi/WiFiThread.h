#pragma once

// The Wi-Fi worker: the one thread that talks AT commands to the module. It detects the
// module family, then runs the detected driver's dialogue and judges its replies. It
// never reads the port: received bytes reach ReplyBuffer on the UI thread through
// AppendReceivedBytes. The UI thread's 100 ms tick moves it out of its timed wait states.
//
// Waking: the worker sleeps on EngineState::wakeup. Every change it may be waiting for
// must be made through something that notifies it: EngineState::SetWorkerState and
// SetProgressTicks, AppendReceivedBytes, AbortReplyWait.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "ui/Colour.h"
#include <vector>

#include "wifi/EngineState.h"

namespace ui {
class Host;
}
namespace serial {
class PortGate;
}
namespace monitor {
class SerialMonitor;
}

namespace wifi {

class DriverTable;
class WorkerUi;
namespace detection {
struct Probe;
}

inline constexpr std::size_t kTransmitBufferSize = 2000;
inline constexpr std::size_t kExchangeTextSize = 2000;

// Ticks the run state adds to the operation budget just before its hook runs
// (kRunRead, kRunWrite, kRunReset); 0 for any other state.
int OperationBudgetTicks(int module_type, int worker_state);

// The pause PauseMs takes for an argument: its absolute value, 40 when above 6000.
long long PauseDurationMs(long long ms);

class WiFiThreadType {
 public:
  using Flag = std::atomic<std::uint8_t>;
  // How the worker sleeps for a nominal duration (0: a yield). Replaceable before Resume,
  // so that tests can record the pauses.
  using SleepFunction = std::function<void(std::chrono::milliseconds nominal)>;

  // Creates the thread suspended and fills every driver's command tables.
  WiFiThreadType(ui::Host& host, EngineState& engine, serial::PortGate& port,
                 monitor::SerialMonitor& monitor, DriverTable& drivers, WorkerUi& ui);
  // Stops the thread: a wait or pause in progress ends at once (a wait fails).
  ~WiFiThreadType();
  WiFiThreadType(const WiFiThreadType&) = delete;
  WiFiThreadType& operator=(const WiFiThreadType&) = delete;

  // Lets the thread act; called by the window's first show. Further calls do nothing.
  void Resume();

  // --- UI thread ---

  // Receive path: appends a chunk to ReplyBuffer and ends the sender's reply wait by the
  // family's rule. Called for every chunk while the operation owns the line.
  void AppendReceivedBytes(std::span<const std::uint8_t> bytes);
  void AppendReceivedBytes(std::string_view bytes);
  // The collection time ran out with a reply still awaited: clears AwaitingReply, sets
  // AbortWait and wakes the worker, so every pending and later reply wait fails.
  void AbortReplyWait();
  // Whether a run hook is stuck on a reply at the end of its collection time: a reply is
  // awaited and the hook is either blocked waiting for it or has returned. A no-wait
  // dialogue that runs past its collection time (BW16) marks each line awaited until the
  // module answers, but is not waiting for it.
  bool StuckWaitingForReply() const;

  // --- primitives (worker thread; the send primitives may also be used by the UI thread)

  void ResetReceiveState();
  void ClearReplyBuffers();
  void ClearExchangeText();
  void AppendExchangeText(std::string_view text);
  void SendRawBytes(std::string_view bytes);
  // Bytes are Windows-1251; the caller adds the line end. True when written.
  bool SendCommandLine(std::string_view text);
  bool SendCommandLineTimed(std::string_view text, int delay_ms, bool wait_for_reply,
                            bool extra_delay);
  void PauseMs(long long ms);
  static int FindByte(const std::uint8_t* run, std::uint8_t byte, int limit);
  static std::string BytesToText(const std::uint8_t* run, std::size_t n);
  static void CopyReplyBytes(const std::uint8_t* source, std::uint8_t* destination,
                             std::size_t n);
  void ShowDetectedModulePage();
  void StartOperation();
  // The prologue of a run hook that collects replies for `collect_ticks`: the state leaves
  // the run state so that the hook runs once, the operation's flags are set, reply waits
  // left from an earlier operation are cleared, and the module counts as found.
  void BeginCollecting(int collect_ticks, Flag& started, Flag& send_ok);

  EngineState& Engine() { return engine_; }
  serial::PortGate& Port() { return port_; }

  void SetSleepFunction(SleepFunction sleep);

  // True while the thread waits with nothing to do until the UI thread acts (an idle or
  // timed-wait state, or a reply wait) and nothing has woken it since.
  bool IsParked() const;

  // --- fields ---

  std::array<std::uint8_t, kTransmitBufferSize> TransmitBuffer{};
  std::uint32_t TransmitCount = 0;
  // Guarded by ExchangeLock (the exchange log reads it from the UI thread).
  std::array<char, kExchangeTextSize> ExchangeText{};
  std::uint32_t ExchangeTextLength = 0;
  Flag AwaitingReply{0};
  // SPWF: offset in ReplyBuffer of the reply end last used to end a wait; -1 for none.
  std::atomic<int> LastReplyMark{-1};
  Flag DialogueComplete{0};
  Flag AbortWait{0};
  std::atomic<std::int32_t> CurrentCommandIndex{0};
  // Cleared together by ResetReceiveState.
  Flag EscapeAttempted{0};
  Flag EscapeSent{0};
  Flag ModuleFound{0};
  Flag ReadStarted{0};
  Flag ReadSendOk{0};
  Flag ReadResult{0};
  Flag WriteStarted{0};
  Flag WriteSendOk{0};
  Flag WriteResult{0};
  Flag ResetStarted{0};
  Flag ResetSendOk{0};
  Flag ResetResult{0};
  Flag StageEntered{0};
  Flag StageChanged{0};
  // Detection met a module answering "busy p..."; still set when the budget ran out on it.
  Flag ModuleBusy{0};
  // The probe state a busy module is asked again from, and the ticks its waits have added
  // to the budget so far.
  std::atomic<int> BusyProbe{0};
  std::atomic<int> BusyTicksGranted{0};

  // The lines of the current operation's dialogue that went out whole, without their line
  // ends and with their pass phrases masked; for telling how far a cut-short write got.
  std::vector<std::string> SentLines() const;

 private:
  void Execute(std::stop_token stop);
  bool WaitUntilResumed(std::stop_token stop);
  void Park(std::uint64_t seen, std::stop_token stop);
  bool NeedsPass(int state) const;

  void ActOnState(int state);
  void ActOnDetectionState(int state);  // Detection.cpp
  void RunOperationState(int state);
  void JudgeOperation();

  // Detection steps (Detection.cpp).
  bool WriteProbe(std::string_view line);
  void ProbeAndWait(const detection::Probe& probe);
  void JudgeProbe(const detection::Probe& probe);
  // Adds ticks to a budget that has not run out; false when it has.
  bool GrantTicks(int ticks);
  void ModuleDetected(bool keep_reply);
  void ModuleNotFound(std::string_view shown);
  void TestFailed(int next_state);
  // Upper-cases ReplyBuffer in place and runs the test on it, under ExchangeLock.
  bool TestReply(const std::function<bool(std::span<const std::uint8_t>, std::uint32_t)>& test);
  // The escape's answer: XB24 (case-sensitive, before upper-casing), else NINA-W; 0 if neither.
  int IdentifyEscapeReply();

  // Sets StageEntered, and StageChanged when StageEntered was clear.
  void MarkStageEntered();
  void ClearStageFlags();
  void SetState(int state);
  // "While AwaitingReply is set, yield; fail if AbortWait becomes set", without spinning.
  bool WaitForReply();
  void Sleep(std::chrono::milliseconds nominal);
  void DefaultSleep(std::chrono::milliseconds nominal);
  void LogSent(std::string_view bytes);
  bool WriteLine(std::string_view text);
  void RecordSent(std::string_view text);
  // Runs a UI action on the UI thread and waits for it (cancelled when stopping).
  void RunOnUi(std::function<void()> action);
  bool Stopping() const { return stop_.stop_requested(); }

  ui::Host& host_;
  EngineState& engine_;
  serial::PortGate& port_;
  monitor::SerialMonitor& monitor_;
  DriverTable& drivers_;
  WorkerUi& ui_;

  SleepFunction sleep_;
  std::mutex pause_mutex_;
  std::condition_variable_any pause_cv_;

  std::atomic<bool> resumed_{false};
  static constexpr std::uint64_t kNotParked = ~std::uint64_t{0};
  std::atomic<std::uint64_t> parked_at_{kNotParked};
  std::atomic<bool> in_run_hook_{false};
  std::atomic<bool> in_reply_wait_{false};
  mutable std::mutex sent_mutex_;
  std::vector<std::string> sent_lines_;

  std::stop_source stop_source_;
  std::stop_token stop_ = stop_source_.get_token();
  std::jthread thread_;  // last: starts after everything above exists
};

}  // namespace wifi
