/*
 * Runs one thread that polls three descriptors: a udev monitor for ttys added or removed, an
 * inotify watch on the ports directory, and an eventfd that stops the thread. Changes are
 * debounced. Each change pushes a quiet deadline ahead, the first change of a burst also sets a
 * cap, and notify_ runs on the watcher thread once either deadline passes. The destructor signals
 * and joins the thread before it frees the udev objects. A source that failed to open stays at -1,
 * which poll skips.
 */
#include "serial/DeviceWatcher.h"

#include <libudev.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "serial/PortMap.h"
#include "serial/UdevLock.h"
#include "serial/VirtualPorts.h"
#include "ui/Host.h"
#include "ui/Timing.h"

namespace serial {

namespace {

using Clock = std::chrono::steady_clock;

// A hot-plug brings several events (the tty, its link, its description); they are
// collected until the line has been quiet this long, but never for longer than the cap.
constexpr std::chrono::milliseconds kQuietPeriod{50};
constexpr std::chrono::milliseconds kBurstCap{500};

// Rounded up so that poll does not wake just before the deadline and loop once more; a deadline
// already passed gives 0.
int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
}

}  // namespace

DeviceWatcher::DeviceWatcher(ui::Host& host)
    : DeviceWatcher([&host] { host.notify_device_change(); }, PortsDirectory()) {}

DeviceWatcher::DeviceWatcher(Notify notify, std::string ports_directory)
    : notify_(std::move(notify)), ports_directory_(std::move(ports_directory)) {
  OpenSources();
  thread_ = std::thread([this] { Run(); });
}

DeviceWatcher::~DeviceWatcher() {
  if (stop_fd_ >= 0) {
    const std::uint64_t one = 1;
    // Writing to the eventfd makes the stop descriptor readable, which ends Run's poll; EINTR is
    // retried so the wake-up is not lost.
    while (::write(stop_fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }
  if (thread_.joinable()) thread_.join();
  const std::scoped_lock hold(UdevLock());
  if (monitor_ != nullptr) udev_monitor_unref(monitor_);
  if (udev_ != nullptr) udev_unref(udev_);
  if (inotify_fd_ >= 0) ::close(inotify_fd_);
  if (stop_fd_ >= 0) ::close(stop_fd_);
}

void DeviceWatcher::OpenSources() {
  stop_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

  std::unique_lock hold(UdevLock());
  udev_ = udev_new();
  if (udev_ != nullptr) monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
  // udev_fd_ is set only when every step succeeded, so watching_udev() is false after any failure.
  if (monitor_ != nullptr && udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) >= 0 &&
      udev_monitor_enable_receiving(monitor_) >= 0) {
    udev_fd_ = udev_monitor_get_fd(monitor_);
  }
  hold.unlock();

  // Simulators publish their ports here; the directory must exist to be watched.
  EnsurePortsDirectory(ports_directory_);
  inotify_fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_fd_ >= 0 &&
      ::inotify_add_watch(inotify_fd_, ports_directory_.c_str(),
                          IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                              IN_CLOSE_WRITE) < 0) {
    ::close(inotify_fd_);
    inotify_fd_ = -1;
  }
}

bool DeviceWatcher::DrainUdev() {
  const std::scoped_lock hold(UdevLock());
  bool changed = false;
  // The loop ends when the monitor has nothing more to hand out; change and other actions are read
  // and dropped without counting.
  while (udev_device* device = udev_monitor_receive_device(monitor_)) {
    const char* action = udev_device_get_action(device);
    const std::string_view what = action != nullptr ? action : "";
    if (what == "add" || what == "remove") changed = true;
    udev_device_unref(device);
  }
  return changed;
}

bool DeviceWatcher::DrainInotify() {
  alignas(inotify_event) std::array<char, 4096> buffer{};
  bool changed = false;
  for (;;) {
    // The events are not parsed, and any bytes read count as a change. The descriptor is
    // non-blocking, so the loop ends on EAGAIN or on another error.
    const ssize_t n = ::read(inotify_fd_, buffer.data(), buffer.size());
    if (n > 0) {
      changed = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return changed;
  }
}

void DeviceWatcher::Run() {
  ::pthread_setname_np(::pthread_self(), "device-watcher");
  std::array<pollfd, 3> fds{{{stop_fd_, POLLIN, 0}, {udev_fd_, POLLIN, 0}, {inotify_fd_, POLLIN, 0}}};
  bool pending = false;
  Clock::time_point quiet_until{};
  Clock::time_point burst_end{};
  for (;;) {
    int timeout = -1;
    if (pending) {
      timeout = std::min(MillisecondsUntil(quiet_until), MillisecondsUntil(burst_end));
    }
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno != EINTR) return;
    if (fds[0].revents != 0) return;
    bool changed = false;
    if (fds[1].fd >= 0 && (fds[1].revents & POLLIN)) changed |= DrainUdev();
    if (fds[2].fd >= 0 && (fds[2].revents & POLLIN)) changed |= DrainInotify();
    const auto now = Clock::now();
    if (changed) {
      // The cap is measured from the first change of a burst and is never pushed back, while the
      // quiet deadline moves with each change. With unscaled times, events at 0, 30 and 60 ms
      // notify at about 110 ms, and events every 30 ms without a pause notify at the 500 ms cap.
      if (!pending) burst_end = now + ui::timing::scaled(kBurstCap);
      pending = true;
      quiet_until = now + ui::timing::scaled(kQuietPeriod);
    }
    if (pending && (now >= quiet_until || now >= burst_end)) {
      pending = false;
      notify_();
    }
  }
}

}  // namespace serial
