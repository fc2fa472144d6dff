/*
 * Opens a raw-mode pseudo-terminal and acts as the far end of the serial line. write loops until
 * every byte has gone to the master, read waits up to a time-out for one chunk, and read_exactly
 * repeats read against a single deadline. A descriptor on the slave side is held from construction
 * until close, which releases it together with the master. Once the master is closed, write
 * returns false and reads return empty.
 */
#include "sim/PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sim {

PseudoTerminal::PseudoTerminal() {
  int slave = -1;
  char name[256] = {};
  termios raw{};
  cfmakeraw(&raw);
  // The termios made by cfmakeraw is applied to the new pty, so the line has no echo or
  // line-ending translation.
  if (::openpty(&master_, &slave, name, &raw, nullptr) != 0) {
    throw std::system_error(errno, std::generic_category(), "openpty");
  }
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  slave_path_ = name;
  // Keeping one slave descriptor open stops the master from seeing a hang-up whenever
  // the program closes and reopens its port.
  slave_keepalive_ = slave;
}

PseudoTerminal::~PseudoTerminal() { close(); }

bool PseudoTerminal::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (master_ < 0) return false;
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      // An interrupted or full write waits up to 10 ms for room and then retries. Any other error
      // gives false.
      if (errno == EINTR || errno == EAGAIN) {
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, 10);
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string PseudoTerminal::read(std::chrono::milliseconds timeout, std::size_t max) {
  if (master_ < 0) return {};
  pollfd p{master_, POLLIN, 0};
  const int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
  // A poll error or a wake-up without readable data gives an empty string, the same as a time-out.
  if (ready <= 0 || !(p.revents & POLLIN)) return {};
  std::string out(max, '\0');
  const ssize_t n = ::read(master_, out.data(), max);
  if (n <= 0) return {};
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string PseudoTerminal::read_exactly(std::size_t n, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  std::string out;
  while (out.size() < n) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    // When the deadline passes between reads, the loop stops and returns whatever arrived, which
    // may be fewer than n bytes.
    if (left.count() <= 0) break;
    out += read(left, n - out.size());
  }
  return out;
}

void PseudoTerminal::close() {
  if (slave_keepalive_ >= 0) ::close(slave_keepalive_);
  slave_keepalive_ = -1;
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

}  // namespace sim
