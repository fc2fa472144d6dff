// Windows counterpart of Interrupts.cpp: Ctrl-C, Ctrl-Break and closing the console
// through a console control handler that only sets a flag.

#include <windows.h>

#include <atomic>

#include "cli/Interrupts.h"

namespace cli {

namespace {

std::atomic<bool> interrupted{false};

BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      interrupted.store(true);
      return TRUE;  // handled: the main loop ends the run and closes the port
    default:
      return FALSE;
  }
}

}  // namespace

Interrupts::Interrupts() { ::SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

Interrupts::~Interrupts() { ::SetConsoleCtrlHandler(OnConsoleControl, FALSE); }

bool Interrupts::Pending() {
  if (!pending_) pending_ = interrupted.load();
  return pending_;
}

}  // namespace cli
