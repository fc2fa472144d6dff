#pragma once

// Windows counterpart of serial/LineWaiter.h: the reader's waits over the comm API, with
// events where Linux has descriptors.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace serial {

class TtyDevice;

class LineWaiter {
 public:
  enum class Event { Woken, Idle, Input, Lost };

  // Throws std::system_error when the system refuses the events.
  explicit LineWaiter(std::shared_ptr<TtyDevice> device);
  ~LineWaiter();
  LineWaiter(const LineWaiter&) = delete;
  LineWaiter& operator=(const LineWaiter&) = delete;

  // On the reader thread as it starts: line errors count from here.
  void Begin();
  // Lets go of the port: after an unplug the handle must not outlive the reader.
  void Release();
  // Ends the wait under way, or the next one; from any thread.
  void Wake() const;

  // Until a wake-up; false when the port is lost meanwhile.
  bool SleepWhileSuspended();
  // Until input, a wake-up or `idle` of quiet. On Input, `got` bytes were read into
  // `burst` and `err_code` has the line errors seen since the last input.
  Event WaitForInput(std::chrono::milliseconds idle, std::span<std::uint8_t> burst,
                     std::size_t& got, std::uint32_t& err_code);

 private:
  // Reads what has arrived, without waiting; false on an error (in `error`).
  bool ReadAvailable(std::span<std::uint8_t> burst, unsigned long& got, unsigned long& error);
  // How many bytes are queued; the line's error bits are added to line_errors_. False on
  // an error (in `error`).
  bool QueryLine(unsigned long& queued, unsigned long& error);

  std::shared_ptr<TtyDevice> device_;
  void* wake_event_ = nullptr;     // auto-reset event: stop and resume reach the thread
  void* comm_event_ = nullptr;     // manual-reset event of the read in progress
  std::uint32_t line_errors_ = 0;  // CE_* bits not yet handed over with a burst
};

}  // namespace serial
