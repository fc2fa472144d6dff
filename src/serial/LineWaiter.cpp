/*
 * Implements the reader's waits with poll over two descriptors: the port's tty and a non-blocking
 * eventfd that Wake writes to. Any thread may call Wake. The eventfd stays readable until a wait
 * drains it, so a wake-up given before a wait ends that wait at once. Line errors are counted only
 * between Begin and Release, and are sampled after each successful read.
 */
#include "serial/LineWaiter.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <system_error>
#include <utility>

#include "serial/LineErrors.h"
#include "serial/TtyDevice.h"

namespace serial {

struct LineWaiter::Native {
  std::shared_ptr<TtyDevice> device;
  std::optional<LineErrors> errors;
  int wake_fd = -1;  // eventfd: stop and resume reach the thread through it
};

namespace {

constexpr short kGone = POLLHUP | POLLERR | POLLNVAL;

void DrainWake(int wake_fd) {
  std::uint64_t count = 0;
  // One read takes the whole eventfd counter, however many Wake calls added to it; on an empty
  // counter the read fails without blocking.
  [[maybe_unused]] const ssize_t n = ::read(wake_fd, &count, sizeof count);
}

}  // namespace

LineWaiter::LineWaiter(std::shared_ptr<TtyDevice> device) : native_(std::make_unique<Native>()) {
  native_->device = std::move(device);
  native_->wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (native_->wake_fd < 0) throw std::system_error(errno, std::system_category(), "eventfd");
}

LineWaiter::~LineWaiter() { ::close(native_->wake_fd); }

void LineWaiter::Begin() { native_->errors.emplace(native_->device->fd()); }

void LineWaiter::Release() {
  // The error counter uses the device's descriptor, so it is dropped before the device.
  native_->errors.reset();
  native_->device.reset();
}

void LineWaiter::Wake() const {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(native_->wake_fd, &one, sizeof one);
}

bool LineWaiter::SleepWhileSuspended() {
  // No input is asked for, but a hang-up still shows: an adapter unplugged while
  // suspended is noticed at once.
  pollfd fds[2] = {{.fd = native_->wake_fd, .events = POLLIN, .revents = 0},
                   {.fd = native_->device->fd(), .events = 0, .revents = 0}};
  const int ready = ::poll(fds, 2, -1);
  // A poll broken by a signal returns true, so the caller loops and waits again.
  if (ready < 0) return errno == EINTR;
  if (fds[0].revents & POLLIN) {
    DrainWake(native_->wake_fd);
    return true;
  }
  return (fds[1].revents & kGone) == 0;
}

LineWaiter::Event LineWaiter::WaitForInput(std::chrono::milliseconds idle,
                                           std::span<std::uint8_t> burst, std::size_t& got,
                                           std::uint32_t& err_code) {
  const int fd = native_->device->fd();
  pollfd fds[2] = {{.fd = native_->wake_fd, .events = POLLIN, .revents = 0},
                   {.fd = fd, .events = POLLIN, .revents = 0}};
  const auto timeout = std::min<long long>(idle.count(), INT_MAX);
  const int ready = ::poll(fds, 2, static_cast<int>(timeout));
  if (ready < 0) return errno == EINTR ? Event::Woken : Event::Lost;
  if (ready == 0) return Event::Idle;
  // The wake-up is checked before input, so a stop or a suspend wins over pending bytes.
  if (fds[0].revents & POLLIN) {
    DrainWake(native_->wake_fd);
    return Event::Woken;
  }
  // When the flags are set without POLLIN, a hang-up or error counts as Lost and anything else
  // counts as a spurious wake-up.
  if (!(fds[1].revents & POLLIN)) return (fds[1].revents & kGone) ? Event::Lost : Event::Woken;
  for (;;) {
    const ssize_t n = ::read(fd, burst.data(), burst.size());
    if (n > 0) {
      got = static_cast<std::size_t>(n);
      err_code = native_->errors ? native_->errors->Take() : 0;
      return Event::Input;
    }
    // Readable yet nothing to read is how a hung-up tty answers; EIO is a pty whose
    // other end has gone.
    if (n == 0) return Event::Lost;
    if (errno == EINTR) continue;
    // EAGAIN means the data poll reported is no longer there, so it is treated as a wake-up.
    return errno == EAGAIN ? Event::Woken : Event::Lost;
  }
}

}  // namespace serial
