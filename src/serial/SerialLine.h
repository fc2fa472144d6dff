#pragma once

#include <cstddef>
#include <cstdint>

namespace serial {

// What the terminal link and the Wi-Fi worker need of the working port: write a buffer
// synchronously and make sure the reader runs. TComPort is the real one; tests fake it.
class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // Returns once every byte has left the driver's queue; false on a closed port or an
  // error. Never throws.
  virtual bool WriteBuffer(const void* buffer, std::uint16_t count) = 0;
  virtual void SetReadActive(bool active) = 0;
  virtual bool GetConnected() const = 0;
};

}  // namespace serial
