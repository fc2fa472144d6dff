#pragma once

// State shared by the UI thread and the Wi-Fi worker. Single values are atomics; the
// reply buffers are guarded by ExchangeLock. Every change the worker waits for is made
// through a setter that wakes it, so the worker sleeps on a condition variable instead
// of polling.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <stop_token>

namespace wifi {

inline constexpr std::size_t kReplyBufferSize = 2000;
// A chunk that would bring the reply count past this is dropped whole.
inline constexpr std::size_t kReplyBufferLimit = 1998;

// Guarded by ExchangeLock. Both buffers are zero-filled when cleared, so they always read
// as zero-terminated texts of `count` bytes.
struct ReplyStore {
  std::mutex ExchangeLock;
  std::array<std::uint8_t, kReplyBufferSize> ReplyBuffer{};
  std::uint32_t ReplyCount = 0;
  std::array<std::uint8_t, kReplyBufferSize> ReplySnapshot{};
  std::uint32_t SnapshotCount = 0;
};

// Wakes the worker whenever something it may be waiting for changes.
class WorkerWakeup {
 public:
  void notify() {
    {
      std::scoped_lock lock(mutex_);
      ++generation_;
    }
    cv_.notify_all();
  }
  std::uint64_t generation() const {
    std::scoped_lock lock(mutex_);
    return generation_;
  }
  // Waits until a notify after `seen`, or the deadline.
  template <typename TimePoint>
  void wait_until(std::uint64_t seen, TimePoint deadline) {
    std::unique_lock lock(mutex_);
    cv_.wait_until(lock, deadline, [&] { return generation_ != seen; });
  }
  // The same, ended early by a stop request; false when it ended without a notify.
  template <typename TimePoint>
  bool wait_until(std::uint64_t seen, TimePoint deadline, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    return cv_.wait_until(lock, stop, deadline, [&] { return generation_ != seen; });
  }
  // Waits, without a deadline, until a notify after `seen`; false on a stop request.
  bool wait(std::uint64_t seen, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    return cv_.wait(lock, stop, [&] { return generation_ != seen; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable_any cv_;
  std::uint64_t generation_ = 0;
};

struct EngineState {
  std::atomic<std::int8_t> WorkerState{0};
  std::atomic<std::int32_t> WaitTicks{0};
  std::atomic<std::int32_t> ProgressTicks{0};
  std::atomic<std::uint8_t> CurrentOperation{0};
  std::atomic<std::uint8_t> OperationSucceeded{0};
  std::atomic<std::int8_t> ModuleType{0};
  std::atomic<std::uint8_t> Spwf04Flag{0};

  ReplyStore replies;
  WorkerWakeup wakeup;

  // Stores that the worker may be waiting on: store, then wake it.
  void SetWorkerState(int state) {
    WorkerState.store(static_cast<std::int8_t>(state));
    wakeup.notify();
  }
  void SetProgressTicks(int ticks) {
    ProgressTicks.store(ticks);
    wakeup.notify();
  }
};

}  // namespace wifi
