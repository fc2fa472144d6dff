/*
 * Sets or reads a tty's bit rate as a plain number through termios2.
 */
#include "serial/CustomBitRate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace serial {

bool SetCustomBitRate(int fd, std::uint32_t bit_rate) {
  termios2 t{};
  if (::ioctl(fd, TCGETS2, &t) != 0) return false;
  // BOTHER in both speed fields makes the driver use c_ispeed and c_ospeed as given.
  t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ispeed = bit_rate;
  t.c_ospeed = bit_rate;
  return ::ioctl(fd, TCSETS2, &t) == 0;
}

std::uint32_t CurrentBitRate(int fd) {
  termios2 t{};
  if (::ioctl(fd, TCGETS2, &t) != 0) return 0;
  return t.c_ospeed;
}

}  // namespace serial
