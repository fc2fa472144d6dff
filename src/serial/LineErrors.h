#pragma once

// Line errors of a tty as the operator's platform reports them (CE_* bits), taken from
// the driver's error counters. A tty without counters (a pty) reports none.

#include <cstdint>

namespace serial {

namespace line_error {
constexpr std::uint32_t kRxOver = 0x01;   // input buffer overflow
constexpr std::uint32_t kOverrun = 0x02;  // character lost in the UART
constexpr std::uint32_t kParity = 0x04;
constexpr std::uint32_t kFrame = 0x08;
constexpr std::uint32_t kBreak = 0x10;
}  // namespace line_error

class LineErrors {
 public:
  // Starts counting from now.
  explicit LineErrors(int fd);

  // The bits of the errors seen since the last call.
  std::uint32_t Take();

 private:
  struct Counts {
    int frame = 0;
    int overrun = 0;
    int parity = 0;
    int brk = 0;
    int buf_overrun = 0;
  };
  bool Query(Counts& counts) const;

  int fd_;
  bool supported_;
  Counts last_;
};

}  // namespace serial
