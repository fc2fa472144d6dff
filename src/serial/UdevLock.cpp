/*
 * Returns the one mutex every caller shares, constructed on first call.
 */
#include "serial/UdevLock.h"

namespace serial {

std::mutex& UdevLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace serial
