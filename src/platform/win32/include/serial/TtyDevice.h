#pragma once

// Windows: one open COM port (\\.\COMn), held exclusively, in overlapped mode so that the
// reader and a writer use it at the same time. The class keeps the name the port uses
// for its line on every platform. Shared by the port, its reader and a writer in
// progress, so the handle is closed only when none of them uses it any more.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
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

  // Opens `path` ("\\.\COM5") for exclusive overlapped reading and writing and drops
  // input that arrived before.
  static Opened Open(const std::string& path);

  ~TtyDevice();
  TtyDevice(const TtyDevice&) = delete;
  TtyDevice& operator=(const TtyDevice&) = delete;

  // The port's HANDLE.
  void* handle() const { return handle_; }
  // Manual-reset event signalled by Cancel (a HANDLE).
  void* cancel_event() const { return cancel_event_; }

  // Speed, 8N1 as the block says, binary, no flow control, DTR and RTS low. False when
  // refused.
  bool Apply(const DeviceControlBlock& dcb);

  // Writes every byte and waits until the driver has taken them. Gives up (false) on an
  // error, after `timeout`, or once cancelled. Writes from two threads do not interleave.
  bool Write(const void* data, std::size_t count, std::chrono::milliseconds timeout);

  void SetDtr(bool on);
  void SetRts(bool on);

  // Makes a waiting or later Write fail at once: the port is closing or the line is gone.
  void Cancel();

 private:
  TtyDevice(void* handle, void* cancel_event, void* owner);

  void* const handle_;
  void* const cancel_event_;
  void* const owner_;  // the port's named mutex, held while open
  std::atomic<bool> cancelled_{false};
  std::mutex write_mutex_;
};

// The kind of an open failure, from the system's error code (GetLastError).
OpenError OpenErrorFor(unsigned long error_code);

// The system's own words for an error code, in UTF-8, without the trailing line break.
std::string SystemErrorText(unsigned long error_code);

}  // namespace serial
