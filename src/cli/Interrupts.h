#pragma once

// Ctrl-C and termination requests taken through a signalfd: no work in a signal handler.
// Construct it first in main, before any thread exists, so every thread inherits the
// blocked signals and none of them is interrupted.

namespace cli {

class Interrupts {
 public:
  Interrupts();  // blocks SIGINT, SIGTERM and SIGHUP and opens the descriptor
  ~Interrupts();
  Interrupts(const Interrupts&) = delete;
  Interrupts& operator=(const Interrupts&) = delete;

  // True once one of them has come; never blocks.
  bool Pending();

 private:
  int fd_ = -1;
  bool pending_ = false;
};

}  // namespace cli
