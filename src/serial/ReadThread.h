#pragma once

// The reader of an open port: waits for input, reads what has arrived and hands it to
// the UI thread one byte per packet, in order, waiting until the UI thread has taken it.

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

namespace ui {
class Host;
}

namespace serial {

class TtyDevice;
class LineWaiter;

// Receives one packet on the UI thread: the whole packet buffer, the number of valid
// bytes at its start, the line-error bits.
using PacketSink =
    std::function<void(std::span<const std::uint8_t> buffer, std::int32_t size,
                       std::uint32_t err_code)>;

class TReadThread {
 public:
  struct Setup {
    ui::Host* host = nullptr;
    std::shared_ptr<TtyDevice> device;
    std::uint32_t buffer_size = 255;  // the packet buffer, non-zero
    std::chrono::milliseconds idle_timeout{30};
    // Asks for one empty packet after the next idle period; the reader clears it.
    std::atomic<bool>* put_clear_events = nullptr;
    PacketSink sink;                      // runs on the UI thread
    std::function<void()> on_line_lost;   // runs on the reader thread, as it ends
  };

  // Starts the thread suspended. Throws std::system_error when the system refuses.
  explicit TReadThread(Setup setup);
  // Stops the thread first.
  ~TReadThread();
  TReadThread(const TReadThread&) = delete;
  TReadThread& operator=(const TReadThread&) = delete;

  // Resumes (true) or suspends (false). While suspended nothing is read or delivered;
  // bytes of a burst not yet delivered wait for the resume.
  void SetActive(bool active);
  // Running and not suspended.
  bool Active() const;

  // Ends the thread and waits for it. Called on the UI thread, it returns at once even
  // when the reader waits for a delivery, and nothing is delivered afterwards.
  void Stop();

 private:
  // What the reader and its deliveries on the UI thread share. A delivery keeps it
  // alive, so a port closed or freed by its own packet handler leaves nothing dangling.
  struct Shared {
    std::atomic<bool> active{false};
    PacketSink sink;
    std::vector<std::uint8_t> packet;
    std::uint32_t position = 0;
    std::uint32_t err_code = 0;
    std::array<std::uint8_t, 4096> burst{};
    std::size_t burst_size = 0;
    std::size_t next = 0;  // first byte of the burst not yet delivered
  };

  void Run(std::stop_token stop);
  // Returns true when the line was lost, false when stopped.
  bool Loop(const std::stop_token& stop);

  static void DeliverBurst(Shared& shared, const std::stop_token& stop);
  static void DeliverPacket(Shared& shared);

  ui::Host* host_;
  // The waits on the line, and the device (the reader thread's once started); its wake-up
  // is for any thread.
  std::unique_ptr<LineWaiter> line_;
  std::chrono::milliseconds idle_timeout_;
  std::atomic<bool>* put_clear_events_;
  std::function<void()> on_line_lost_;
  std::shared_ptr<Shared> shared_;
  std::atomic<bool> running_{true};
  std::jthread thread_;  // last: starts when everything above is ready
};

}  // namespace serial
