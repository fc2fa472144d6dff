#include "serial/LineWaiter.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>
#include <utility>

#include "serial/TtyDevice.h"

namespace serial {

namespace {
constexpr short kGone = POLLHUP | POLLERR | POLLNVAL;
}

LineWaiter::LineWaiter(std::shared_ptr<TtyDevice> device) : device_(std::move(device)) {
  wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd_ < 0) throw std::system_error(errno, std::system_category(), "eventfd");
}

LineWaiter::~LineWaiter() { ::close(wake_fd_); }

void LineWaiter::Begin() { errors_.emplace(device_->fd()); }

void LineWaiter::Release() {
  errors_.reset();
  device_.reset();
}

void LineWaiter::Wake() const {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_fd_, &one, sizeof one);
}

void LineWaiter::DrainWake() const {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = ::read(wake_fd_, &count, sizeof count);
}

bool LineWaiter::SleepWhileSuspended() {
  // No input is asked for, but a hang-up still shows: an adapter unplugged while
  // suspended is noticed at once.
  pollfd fds[2] = {{.fd = wake_fd_, .events = POLLIN, .revents = 0},
                   {.fd = device_->fd(), .events = 0, .revents = 0}};
  const int ready = ::poll(fds, 2, -1);
  if (ready < 0) return errno == EINTR;
  if (fds[0].revents & POLLIN) {
    DrainWake();
    return true;
  }
  return (fds[1].revents & kGone) == 0;
}

LineWaiter::Event LineWaiter::WaitForInput(std::chrono::milliseconds idle,
                                           std::span<std::uint8_t> burst, std::size_t& got,
                                           std::uint32_t& err_code) {
  pollfd fds[2] = {{.fd = wake_fd_, .events = POLLIN, .revents = 0},
                   {.fd = device_->fd(), .events = POLLIN, .revents = 0}};
  const auto timeout = std::min<long long>(idle.count(), INT_MAX);
  const int ready = ::poll(fds, 2, static_cast<int>(timeout));
  if (ready < 0) return errno == EINTR ? Event::Woken : Event::Lost;
  if (ready == 0) return Event::Idle;
  if (fds[0].revents & POLLIN) {
    DrainWake();
    return Event::Woken;
  }
  if (!(fds[1].revents & POLLIN)) return (fds[1].revents & kGone) ? Event::Lost : Event::Woken;
  for (;;) {
    const ssize_t n = ::read(device_->fd(), burst.data(), burst.size());
    if (n > 0) {
      got = static_cast<std::size_t>(n);
      err_code = errors_ ? errors_->Take() : 0;
      return Event::Input;
    }
    // Readable yet nothing to read is how a hung-up tty answers; EIO is a pty whose
    // other end has gone.
    if (n == 0) return Event::Lost;
    if (errno == EINTR) continue;
    return errno == EAGAIN ? Event::Woken : Event::Lost;
  }
}

}  // namespace serial
