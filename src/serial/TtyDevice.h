#pragma once

// One open tty, held exclusively and in raw mode; closing it puts back the settings it
// had before. Shared by the port, its reader and a writer in progress, so the descriptor
// is closed only when none of them uses it any more.

#include <termios.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "serial/ComPort.h"

namespace serial {

class TtyDevice {
 public:
  struct Opened {
    std::shared_ptr<TtyDevice> device;  // null when the open failed
    OpenError error = OpenError::None;
    std::string error_text;
  };

  // Opens for reading and writing, non-blocking, without becoming the controlling
  // terminal; locks it (flock) and marks it exclusive (TIOCEXCL) so no other program
  // shares the line, and drops input that arrived before.
  static Opened Open(const std::string& path);

  ~TtyDevice();
  TtyDevice(const TtyDevice&) = delete;
  TtyDevice& operator=(const TtyDevice&) = delete;

  int fd() const { return fd_; }

  // Sets the line up as the block says (raw binary mode, see TermiosForBlock), with DTR
  // and RTS low as the block's disabled line control has them. False when refused.
  bool Apply(const DeviceControlBlock& dcb);

  // Writes every byte, then waits until they have left the driver (a line that dies
  // meanwhile is no failure: the bytes were handed over). Gives up (false) on an error,
  // after `timeout` without the whole buffer taken, or once cancelled. Writes from two
  // threads do not interleave.
  bool Write(const void* data, std::size_t count, std::chrono::milliseconds timeout);

  void SetDtr(bool on);
  void SetRts(bool on);

  // Makes a waiting or later Write fail at once: the port is closing or the line is gone.
  void Cancel();

 private:
  TtyDevice(int fd, const termios& saved, int cancel_fd);
  bool WaitWritable(std::chrono::steady_clock::time_point deadline) const;
  // Until the bytes written have left; returns early when the line dies.
  void Drain() const;
  void SetModemLine(int line, bool on);

  const int fd_;
  const termios saved_;
  const int cancel_fd_;  // eventfd, signalled by Cancel
  std::atomic<bool> cancelled_{false};
  std::mutex write_mutex_;
};

// The kind of an open failure, from the system's error number.
OpenError OpenErrorFor(int error_number);

}  // namespace serial
