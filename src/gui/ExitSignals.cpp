/*
 * Turns SIGINT and SIGTERM into loop events: block() masks both signals, and the constructor opens
 * a non-blocking signalfd on the same set, watched by a socket notifier whose activation calls
 * drain(). drain() reads every pending record and then calls the handler at most once.
 */
#include "gui/ExitSignals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <system_error>
#include <utility>

namespace gui {

namespace {
sigset_t exitSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}
}  // namespace

void ExitSignals::block() {
  const sigset_t set = exitSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

ExitSignals::ExitSignals(std::function<void()> onSignal) : on_signal_(std::move(onSignal)) {
  const sigset_t set = exitSignals();
  fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "signalfd");
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
}

ExitSignals::~ExitSignals() {
  delete notifier_;
  if (fd_ >= 0) close(fd_);
}

void ExitSignals::drain() {
  signalfd_siginfo info;
  bool received = false;
  while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) received = true;
  // A burst of signals read in one pass gives a single call, and an empty handler is skipped.
  if (received && on_signal_) on_signal_();
}

}  // namespace gui
