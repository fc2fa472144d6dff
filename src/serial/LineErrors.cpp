/*
 * Turns the driver's cumulative error counters into CE-style bits. Take compares a fresh
 * TIOCGICOUNT snapshot with the last one and sets a bit for each counter that moved.
 */
#include "serial/LineErrors.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace serial {

// If this first query fails, supported_ stays false and every Take returns 0.
LineErrors::LineErrors(int fd) : fd_(fd) { supported_ = Query(last_); }

bool LineErrors::Query(Counts& counts) const {
  serial_icounter_struct icount{};
  if (::ioctl(fd_, TIOCGICOUNT, &icount) != 0) return false;
  counts = Counts{.frame = icount.frame,
                  .overrun = icount.overrun,
                  .parity = icount.parity,
                  .brk = icount.brk,
                  .buf_overrun = icount.buf_overrun};
  return true;
}

std::uint32_t LineErrors::Take() {
  Counts now;
  // A failed query keeps the old snapshot, so the errors show up on the next successful call.
  if (!supported_ || !Query(now)) return 0;
  std::uint32_t bits = 0;
  if (now.frame != last_.frame) bits |= line_error::kFrame;
  if (now.overrun != last_.overrun) bits |= line_error::kOverrun;
  if (now.parity != last_.parity) bits |= line_error::kParity;
  if (now.brk != last_.brk) bits |= line_error::kBreak;
  if (now.buf_overrun != last_.buf_overrun) bits |= line_error::kRxOver;
  last_ = now;
  return bits;
}

}  // namespace serial
