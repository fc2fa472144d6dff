#pragma once

// The Wi-Fi worker on a fake line, with recording drivers and a stand-in for the UI
// thread's side: the packet router (reply bytes one per packet, dropped in states 0, 16
// and 25) and the 100 ms tick that moves the worker out of its wait states. The test
// thread is the UI thread. The tick runs only while the worker is parked, so a run
// depends on the order of events alone, never on how fast the threads are.

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "monitor/SerialMonitor.h"
#include "wifi/WorkerStates.h"
#include "serial/PortGate.h"
#include "support/FakeSerialLine.h"
#include "ui/HeadlessHost.h"
#include "ui/Timing.h"
#include "wifi/DriverTable.h"
#include "wifi/EngineState.h"
#include "wifi/ModuleDriver.h"
#include "wifi/ModuleTypes.h"
#include "wifi/WiFiThread.h"
#include "wifi/WorkerUi.h"

namespace support {

// Calls in the order they were made, from any thread.
class CallLog {
 public:
  void add(std::string call) {
    std::scoped_lock lock(mutex_);
    calls_.push_back(std::move(call));
  }
  std::vector<std::string> calls() const {
    std::scoped_lock lock(mutex_);
    return calls_;
  }
  void clear() {
    std::scoped_lock lock(mutex_);
    calls_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

inline std::string ReplyText(wifi::EngineState& engine) {
  std::scoped_lock lock(engine.replies.ExchangeLock);
  return std::string(reinterpret_cast<const char*>(engine.replies.ReplyBuffer.data()),
                     engine.replies.ReplyCount);
}

inline std::string ExchangeText(wifi::WiFiThreadType& worker) {
  std::scoped_lock lock(worker.Engine().replies.ExchangeLock);
  return std::string(worker.ExchangeText.data(), worker.ExchangeTextLength);
}

// A driver that keeps the run hook's obligations with a configurable command list.
class TestDriver : public wifi::ModuleDriver {
 public:
  TestDriver(std::string name, int module_type, CallLog& log)
      : name_(std::move(name)), type_(module_type), log_(log) {}

  // Set before the operation starts.
  std::vector<std::string> lines;
  int collect_ticks = 3;
  bool verdict = true;

  // What the run hook found and did.
  std::string reply_at_run_start() const { return locked(reply_at_run_start_); }
  std::vector<bool> send_results() const { return locked(send_results_); }

  void InitCommandTables() override { log_.add(name_ + ":InitCommandTables"); }
  void PrepareRead() override { log_.add(name_ + ":PrepareRead"); }
  void PrepareWrite() override { log_.add(name_ + ":PrepareWrite"); }
  void StepRead(wifi::WiFiThreadType& w) override {
    log_.add(name_ + ":StepRead");
    Run(w, w.ReadStarted, w.ReadSendOk);
  }
  void StepWrite(wifi::WiFiThreadType& w) override {
    log_.add(name_ + ":StepWrite");
    Run(w, w.WriteStarted, w.WriteSendOk);
  }
  void StepReset(wifi::WiFiThreadType& w) override {
    log_.add(name_ + ":StepReset");
    Run(w, w.ResetStarted, w.ResetSendOk);
  }
  bool ParseReadReplies(wifi::WiFiThreadType&) override {
    log_.add(name_ + ":ParseReadReplies");
    return verdict;
  }
  bool CheckWriteReplies(wifi::WiFiThreadType&) override {
    log_.add(name_ + ":CheckWriteReplies");
    return verdict;
  }
  bool CheckResetReplies(wifi::WiFiThreadType&) override {
    log_.add(name_ + ":CheckResetReplies");
    return verdict;
  }

 private:
  template <typename T>
  T locked(const T& value) const {
    std::scoped_lock lock(mutex_);
    return value;
  }

  void Run(wifi::WiFiThreadType& w, wifi::WiFiThreadType::Flag& started,
           wifi::WiFiThreadType::Flag& send_ok) {
    {
      const std::string reply = ReplyText(w.Engine());
      std::scoped_lock lock(mutex_);
      reply_at_run_start_ = reply;
    }
    w.Engine().WaitTicks.store(collect_ticks);
    w.Engine().WorkerState.store(23);
    started.store(1);
    send_ok.store(1);
    const bool xb24 = type_ == wifi::kXB24;
    if (!xb24) {
      w.AwaitingReply.store(0);
      w.DialogueComplete.store(0);
      w.AbortWait.store(0);
      w.ModuleFound.store(1);
    }
    w.ClearExchangeText();
    bool all_sent = true;
    for (const auto& line : lines) {
      const bool ok = w.SendCommandLine(line);
      w.AppendExchangeText(line);
      {
        std::scoped_lock lock(mutex_);
        send_results_.push_back(ok);
      }
      if (!ok) {
        send_ok.store(0);
        w.StageEntered.store(0);
        all_sent = false;
      }
    }
    if (all_sent && !xb24) w.DialogueComplete.store(1);
    w.StageEntered.store(0);
  }

  std::string name_;
  int type_;
  CallLog& log_;
  mutable std::mutex mutex_;
  std::string reply_at_run_start_;
  std::vector<bool> send_results_;
};

class RecordingUi : public wifi::WorkerUi {
 public:
  void ShowModuleName(const std::string& name, ui::Colour colour) override {
    names.emplace_back(name, colour);
  }
  void SelectModulePage(const std::string& page_name) override { pages.push_back(page_name); }

  std::vector<std::pair<std::string, ui::Colour>> names;
  std::vector<std::string> pages;
};

class WorkerRig {
 public:
  static constexpr int kSpeedup = 50;

  WorkerRig() {
    ui::timing::set_speedup(kSpeedup);
    gate.Set(&line);
    for (int type = wifi::kXB24; type <= wifi::kBW16; ++type) {
      table.SetDriver(type, &driver(type));
    }
    worker = std::make_unique<wifi::WiFiThreadType>(host, engine, gate, monitor, table, ui);
  }
  ~WorkerRig() {
    worker.reset();
    gate.Set(nullptr);
    ui::timing::set_speedup(1);
  }

  TestDriver& driver(int type) { return drivers[static_cast<std::size_t>(type - 1)]; }

  // The module: its reply to each line it is sent; other lines get none.
  void AnswerWith(std::map<std::string, std::string> replies) {
    line.set_responder([this, replies = std::move(replies)](const std::string& written) {
      const auto it = replies.find(written);
      if (it == replies.end() || it->second.empty()) return;
      host.post([this, reply = it->second] { Deliver(reply); });
    });
  }

  // A button press admitted at once (direct handling).
  void Begin(int operation) {
    engine.CurrentOperation.store(static_cast<std::uint8_t>(operation));
    engine.OperationSucceeded.store(0);
    engine.SetWorkerState(0);
    engine.SetProgressTicks(100);
    worker->Resume();
  }

  // Ticks, whenever the worker waits for the UI thread, until it idles in state 25.
  bool RunUntilFinished(int max_ticks = 1000) {
    return RunUntil([this] { return engine.WorkerState.load() == 25; }, max_ticks);
  }

  bool RunUntil(const std::function<bool()>& done, int max_ticks) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int ticks = 0;
    while (std::chrono::steady_clock::now() < give_up) {
      host.process_events();
      if (!worker->IsParked()) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        continue;
      }
      // Whatever the worker posted before it parked runs before the next tick.
      host.process_events();
      if (!worker->IsParked()) continue;
      if (done()) return true;
      if (++ticks > max_ticks) return false;
      Tick();
    }
    return false;
  }

  // What the UI thread's tick does to the worker: count the wait down, show a changed
  // stage, move a wait state on when its wait is over, abort a reply wait left at judging.
  void Tick() {
    const int waits = engine.WaitTicks.load();
    if (waits > 0) engine.WaitTicks.store(waits - 1);
    const int state = engine.WorkerState.load();
    ShowStageText(state);
    const bool expired = engine.WaitTicks.load() == 0;
    if (const int next = wifi::NextAfterWait(state); next >= 0) {
      if (expired) {
        worker->StageEntered.store(0);
        engine.SetWorkerState(next);
      }
      return;
    }
    switch (state) {
      case wifi::kCollecting:
        if (expired) engine.SetWorkerState(wifi::kJudging);
        break;
      case wifi::kJudging:
        if (worker->StuckWaitingForReply()) worker->AbortReplyWait();
        break;
      default: break;
    }
  }

  ui::HeadlessHost host;
  wifi::EngineState engine;
  FakeSerialLine line;
  serial::PortGate gate;
  monitor::SerialMonitor monitor{host};
  CallLog calls;
  std::array<TestDriver, 5> drivers{TestDriver{"XB24", wifi::kXB24, calls},
                                    TestDriver{"ESP8266", wifi::kESP8266, calls},
                                    TestDriver{"SPWF", wifi::kSPWF, calls},
                                    TestDriver{"NINA-W", wifi::kNINA_W, calls},
                                    TestDriver{"BW16", wifi::kBW16, calls}};
  wifi::DriverTable table;
  RecordingUi ui;
  // States whose stage text the tick showed, in order.
  std::vector<int> announced;
  std::unique_ptr<wifi::WiFiThreadType> worker;

 private:
  void ShowStageText(int state) {
    const bool shown = wifi::IsTimedWait(state) || state == wifi::kEscape ||
                       state == wifi::kEscapeTest || wifi::IsRunState(state) ||
                       state == wifi::kCollecting;
    if (shown && worker->StageChanged.exchange(0) != 0) announced.push_back(state);
  }

  // The packet router: one byte per packet, only while the operation owns the line.
  void Deliver(const std::string& reply) {
    for (const char byte : reply) {
      const int state = engine.WorkerState.load();
      if (engine.ProgressTicks.load() == 0 || state == 0 || state == 16 || state == 25) continue;
      worker->AppendReceivedBytes(std::string_view(&byte, 1));
    }
  }
};

}  // namespace support
