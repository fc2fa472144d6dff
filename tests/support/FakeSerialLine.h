#pragma once

// A serial line for the worker's tests: records every write and lets a test answer it.
// Writes may come from the worker thread; the records are guarded.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "serial/SerialLine.h"

namespace support {

class FakeSerialLine : public serial::SerialLine {
 public:
  // Called after a write has been recorded, on the writing thread.
  using Responder = std::function<void(const std::string& written)>;

  bool WriteBuffer(const void* buffer, std::uint16_t count) override {
    const std::string bytes(static_cast<const char*>(buffer), count);
    Responder responder;
    {
      std::scoped_lock lock(mutex_);
      if (fail_writes_ || (refused_ && bytes == *refused_)) return false;
      writes_.push_back(bytes);
      responder = responder_;
    }
    if (responder) responder(bytes);
    return true;
  }

  void SetReadActive(bool active) override {
    std::scoped_lock lock(mutex_);
    if (active) ++read_activations_;
  }

  bool GetConnected() const override { return true; }

  std::vector<std::string> writes() const {
    std::scoped_lock lock(mutex_);
    return writes_;
  }
  int read_activations() const {
    std::scoped_lock lock(mutex_);
    return read_activations_;
  }
  void set_fail_writes(bool fail) {
    std::scoped_lock lock(mutex_);
    fail_writes_ = fail;
  }
  // Writes of exactly these bytes fail.
  void set_refused(std::string bytes) {
    std::scoped_lock lock(mutex_);
    refused_ = std::move(bytes);
  }
  void set_responder(Responder responder) {
    std::scoped_lock lock(mutex_);
    responder_ = std::move(responder);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> writes_;
  int read_activations_ = 0;
  bool fail_writes_ = false;
  std::optional<std::string> refused_;
  Responder responder_;
};

}  // namespace support
