#pragma once

// A loose connector: the simulated terminal's port vanishes and comes back kCycles times
// from a thread of its own. After each cycle it waits, bounded, for the UI thread to serve
// a posted task, so a handler stuck in a deadlock shows as a stall instead of a hung test.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "sim/TerminalSimulator.h"
#include "ui/Host.h"

namespace test {

class PlugStorm {
 public:
  static constexpr int kCycles = 50;

  // `pause`: how long the port stays away, and then present. `on_replug` runs on the
  // storm's thread after each replug (to post what an operator does meanwhile).
  PlugStorm(ui::Host& host, sim::TerminalSimulator& terminal, std::chrono::milliseconds pause,
            std::chrono::milliseconds patience, std::function<void(int cycle)> on_replug = {})
      : host_(host),
        terminal_(terminal),
        pause_(pause),
        patience_(patience),
        on_replug_(std::move(on_replug)),
        thread_([this] { Run(); }) {}
  ~PlugStorm() { thread_.join(); }
  PlugStorm(const PlugStorm&) = delete;
  PlugStorm& operator=(const PlugStorm&) = delete;

  bool finished() const { return finished_.load(); }
  bool stalled() const { return stalled_.load(); }

 private:
  void Run() {
    for (int cycle = 0; cycle < kCycles && !stalled_; ++cycle) {
      terminal_.Unplug();
      std::this_thread::sleep_for(pause_);
      terminal_.Replug();
      if (on_replug_) on_replug_(cycle);
      std::this_thread::sleep_for(pause_);
      if (!Served()) stalled_ = true;
    }
    finished_ = true;
  }

  bool Served() {
    auto served = std::make_shared<bool>(false);
    host_.post([this, served] {
      std::scoped_lock lock(mutex_);
      *served = true;
      cv_.notify_all();
    });
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, patience_, [&] { return *served; });
  }

  ui::Host& host_;
  sim::TerminalSimulator& terminal_;
  const std::chrono::milliseconds pause_;
  const std::chrono::milliseconds patience_;
  const std::function<void(int)> on_replug_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::atomic<bool> finished_{false};
  std::atomic<bool> stalled_{false};
  std::thread thread_;  // last: starts after everything above exists
};

}  // namespace test
