/*
 * Turns SIGINT, SIGTERM and SIGHUP into records on a nonblocking signalfd that Pending polls.
 */
#include "cli/Interrupts.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <initializer_list>

namespace cli {

Interrupts::Interrupts() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  fd_ = ::signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
}

Interrupts::~Interrupts() {
  if (fd_ >= 0) ::close(fd_);
}

bool Interrupts::Pending() {
  if (pending_ || fd_ < 0) return pending_;
  signalfd_siginfo info{};
  // A full record means a signal came; once set, pending_ stays true and the descriptor is not
  // read again.
  pending_ = ::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info);
  return pending_;
}

}  // namespace cli
