#include "serial/ReadThread.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>
#include <utility>

#include "serial/LineErrors.h"
#include "serial/TtyDevice.h"
#include "ui/Host.h"

namespace serial {

namespace {
constexpr short kGone = POLLHUP | POLLERR | POLLNVAL;
}

TReadThread::TReadThread(Setup setup)
    : host_(setup.host),
      device_(std::move(setup.device)),
      // Never 0: the reader would spin.
      idle_timeout_(std::max(setup.idle_timeout, std::chrono::milliseconds(1))),
      put_clear_events_(setup.put_clear_events),
      on_line_lost_(std::move(setup.on_line_lost)),
      shared_(std::make_shared<Shared>()) {
  shared_->sink = std::move(setup.sink);
  shared_->packet.assign(std::max<std::uint32_t>(setup.buffer_size, 1), 0);
  wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd_ < 0) throw std::system_error(errno, std::system_category(), "eventfd");
  try {
    thread_ = std::jthread([this](std::stop_token stop) { Run(std::move(stop)); });
  } catch (...) {
    ::close(wake_fd_);
    throw;
  }
}

TReadThread::~TReadThread() {
  Stop();
  ::close(wake_fd_);
}

void TReadThread::SetActive(bool active) {
  shared_->active.store(active);
  Wake();
}

bool TReadThread::Active() const { return running_.load() && shared_->active.load(); }

void TReadThread::Stop() {
  if (!thread_.joinable()) return;
  shared_->active.store(false);
  thread_.request_stop();
  Wake();
  // Joining is bounded: every wait of the reader ends on this stop. poll() watches the
  // eventfd just written, the suspended sleep too, and a delivery waiting in
  // Host::invoke is cancelled by the stop token (the UI thread, busy here, would never
  // run it). Joining rather than detaching means the tty is closed and its lock
  // released when Close returns, so the port can be opened again at once.
  thread_.join();
}

void TReadThread::Wake() const {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_fd_, &one, sizeof one);
}

void TReadThread::DrainWake() const {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = ::read(wake_fd_, &count, sizeof count);
}

void TReadThread::Run(std::stop_token stop) {
  ::pthread_setname_np(::pthread_self(), "com-reader");
  bool lost = false;
  {
    LineErrors errors(device_->fd());
    lost = Loop(stop, errors);
  }
  running_.store(false);
  // Let go of the tty now: after an unplug its lock must not outlive the reader.
  device_.reset();
  if (lost && on_line_lost_) on_line_lost_();
}

bool TReadThread::Loop(const std::stop_token& stop, LineErrors& errors) {
  Shared& shared = *shared_;
  while (!stop.stop_requested()) {
    if (!shared.active.load()) {
      if (!SleepWhileSuspended()) return true;
      continue;
    }
    if (shared.next < shared.burst_size) {
      // One switch to the UI thread per burst; false: cancelled by Close.
      if (!host_->invoke([s = shared_, stop] { DeliverBurst(*s, stop); }, stop)) return false;
      continue;
    }
    switch (WaitForInput()) {
      case Event::Woken:
        break;
      case Event::Idle:
        // Idle time-outs come only between bursts, so no burst is being fetched here.
        if (put_clear_events_ != nullptr && put_clear_events_->exchange(false)) {
          auto empty = [s = shared_, stop] {
            if (stop.stop_requested()) return;
            s->position = 0;
            DeliverPacket(*s);
          };
          if (!host_->invoke(empty, stop)) return false;
        }
        break;
      case Event::Input:
        switch (ReadBurst()) {
          case ReadResult::Bytes:
            shared.err_code = errors.Take();
            break;
          case ReadResult::Nothing:
            break;
          case ReadResult::Lost:
            return true;
        }
        break;
      case Event::Lost:
        return true;
    }
  }
  return false;
}

bool TReadThread::SleepWhileSuspended() {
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

TReadThread::Event TReadThread::WaitForInput() {
  pollfd fds[2] = {{.fd = wake_fd_, .events = POLLIN, .revents = 0},
                   {.fd = device_->fd(), .events = POLLIN, .revents = 0}};
  const auto timeout = std::min<long long>(idle_timeout_.count(), INT_MAX);
  const int ready = ::poll(fds, 2, static_cast<int>(timeout));
  if (ready < 0) return errno == EINTR ? Event::Woken : Event::Lost;
  if (ready == 0) return Event::Idle;
  if (fds[0].revents & POLLIN) {
    DrainWake();
    return Event::Woken;
  }
  if (fds[1].revents & POLLIN) return Event::Input;
  if (fds[1].revents & kGone) return Event::Lost;
  return Event::Woken;
}

TReadThread::ReadResult TReadThread::ReadBurst() {
  Shared& shared = *shared_;
  for (;;) {
    const ssize_t n = ::read(device_->fd(), shared.burst.data(), shared.burst.size());
    if (n > 0) {
      shared.burst_size = static_cast<std::size_t>(n);
      shared.next = 0;
      return ReadResult::Bytes;
    }
    // Readable yet nothing to read is how a hung-up tty answers; EIO is a pty whose
    // other end has gone.
    if (n == 0) return ReadResult::Lost;
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return ReadResult::Nothing;
    return ReadResult::Lost;
  }
}

void TReadThread::DeliverBurst(Shared& shared, const std::stop_token& stop) {
  while (shared.next < shared.burst_size) {
    // Checked before every byte: the handler of the previous one may have closed the
    // port, freed it or suspended the reader.
    if (stop.stop_requested() || !shared.active.load()) return;
    shared.packet[shared.position] = shared.burst[shared.next++];
    shared.position =
        static_cast<std::uint32_t>((shared.position + 1) % shared.packet.size());
    DeliverPacket(shared);
  }
}

void TReadThread::DeliverPacket(Shared& shared) {
  shared.sink(shared.packet, static_cast<std::int32_t>(shared.position), shared.err_code);
  shared.position = 0;
}

}  // namespace serial
