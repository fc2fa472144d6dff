#include "serial/TtyDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include "serial/CustomBitRate.h"
#include "serial/TermiosSettings.h"

namespace serial {

namespace {

TtyDevice::Opened Failure(int error_number) {
  return {.device = nullptr,
          .error = OpenErrorFor(error_number),
          .error_text = std::system_category().message(error_number)};
}

// Closes the descriptor on every early return of Open.
class FdGuard {
 public:
  explicit FdGuard(int fd) : fd_(fd) {}
  ~FdGuard() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace

OpenError OpenErrorFor(int error_number) {
  switch (error_number) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO:  // a ttyS without a UART behind it
      return OpenError::NotPresent;
    case EBUSY:
    case EWOULDBLOCK:  // flock held by another program
      return OpenError::Busy;
    case EACCES:
    case EPERM:
      return OpenError::PermissionDenied;
    default:
      return OpenError::Other;
  }
}

TtyDevice::Opened TtyDevice::Open(const std::string& path) {
  if (path.empty()) return Failure(ENOENT);
  FdGuard fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return Failure(errno);
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return Failure(errno);
  termios saved{};
  if (::tcgetattr(fd.get(), &saved) != 0) return Failure(errno);
  FdGuard cancel(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (cancel.get() < 0) return Failure(errno);
  if (::ioctl(fd.get(), TIOCEXCL) != 0) return Failure(errno);
  ::tcflush(fd.get(), TCIFLUSH);
  std::shared_ptr<TtyDevice> device(new TtyDevice(fd.release(), saved, cancel.release()));
  return {.device = std::move(device), .error = OpenError::None, .error_text = {}};
}

TtyDevice::TtyDevice(int fd, const termios& saved, int cancel_fd)
    : fd_(fd), saved_(saved), cancel_fd_(cancel_fd) {}

TtyDevice::~TtyDevice() {
  // Errors are of no use here: a device unplugged refuses both, and closing still works.
  ::tcsetattr(fd_, TCSANOW, &saved_);
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);  // releases the flock too
  ::close(cancel_fd_);
}

bool TtyDevice::Apply(const DeviceControlBlock& dcb) {
  const termios t = TermiosForBlock(dcb, saved_);
  if (::tcsetattr(fd_, TCSANOW, &t) != 0) return false;
  if (SpeedConstant(dcb.BaudRate) == B0 && !SetCustomBitRate(fd_, dcb.BaudRate)) return false;
  // A pty has no modem lines; refusing them is no failure of the settings.
  SetDtr(false);
  SetRts(false);
  return true;
}

bool TtyDevice::Write(const void* data, std::size_t count, std::chrono::milliseconds timeout) {
  std::scoped_lock lock(write_mutex_);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (count > 0) {
    if (cancelled_.load()) return false;
    const ssize_t n = ::write(fd_, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      if (!WaitWritable(deadline)) return false;
    } else {
      return false;
    }
  }
  // Handed over whole: the module may already have heard the bytes, so a line that dies
  // while they drain does not make the write a failure; the reader tells of the dead line.
  Drain();
  return true;
}

bool TtyDevice::WaitWritable(std::chrono::steady_clock::time_point deadline) const {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fds[2] = {{.fd = fd_, .events = POLLOUT, .revents = 0},
                     {.fd = cancel_fd_, .events = POLLIN, .revents = 0}};
    const int ready = ::poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 60000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[1].revents != 0) return false;
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
    if (fds[0].revents & POLLOUT) return true;
  }
}

void TtyDevice::Drain() const {
  while (::tcdrain(fd_) != 0 && errno == EINTR) {
  }
}

void TtyDevice::SetModemLine(int line, bool on) { ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line); }

void TtyDevice::SetDtr(bool on) { SetModemLine(TIOCM_DTR, on); }

void TtyDevice::SetRts(bool on) { SetModemLine(TIOCM_RTS, on); }

void TtyDevice::Cancel() {
  cancelled_.store(true);
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(cancel_fd_, &one, sizeof one);
}

}  // namespace serial
