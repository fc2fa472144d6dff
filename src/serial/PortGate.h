#pragma once

#include <mutex>

#include "serial/SerialLine.h"

namespace serial {

// The working port as the Wi-Fi worker reaches it. The UI thread owns the port and
// replaces or destroys it at any time (a device change, a tab switch); it does so only
// through Set, which waits until no send is using the old port, so the worker never
// writes to a port that is being freed.
class PortGate {
 public:
  void Set(SerialLine* port) {
    std::scoped_lock lock(mutex_);
    port_ = port;
  }

  // Writes through the current port; false when there is none or the write failed.
  bool WriteBuffer(const void* buffer, std::uint16_t count) {
    std::scoped_lock lock(mutex_);
    return port_ != nullptr && port_->WriteBuffer(buffer, count);
  }

  void SetReadActive(bool active) {
    std::scoped_lock lock(mutex_);
    if (port_ != nullptr) port_->SetReadActive(active);
  }

 private:
  std::mutex mutex_;
  SerialLine* port_ = nullptr;
};

}  // namespace serial
