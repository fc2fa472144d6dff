#pragma once

// The reader's waits on an open port: for input (read as it comes, with the line errors
// seen meanwhile), for a resume while suspended, and for a wake-up from another thread.
// LineWaiter.cpp waits with poll and an eventfd; the Windows build's CommLineWaiter.cpp
// with the comm API and events.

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
  // The port and the system's own handles for the waits, defined beside them.
  struct Native;

  // Throws std::system_error when the system refuses what the waits need.
  explicit LineWaiter(std::shared_ptr<TtyDevice> device);
  ~LineWaiter();
  LineWaiter(const LineWaiter&) = delete;
  LineWaiter& operator=(const LineWaiter&) = delete;

  // On the reader thread as it starts: line errors count from here.
  void Begin();
  // Lets go of the port: after an unplug its lock must not outlive the reader.
  void Release();
  // Ends the wait under way, or the next one; from any thread.
  void Wake() const;

  // Until a wake-up; false when the line is lost meanwhile.
  bool SleepWhileSuspended();
  // Until input, a wake-up or `idle` of quiet. On Input, `got` bytes were read into
  // `burst` and `err_code` has the line errors seen since the last input.
  Event WaitForInput(std::chrono::milliseconds idle, std::span<std::uint8_t> burst,
                     std::size_t& got, std::uint32_t& err_code);

 private:
  std::unique_ptr<Native> native_;
};

}  // namespace serial
