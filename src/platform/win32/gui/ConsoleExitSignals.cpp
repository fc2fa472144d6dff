// Windows counterpart of ExitSignals.cpp: Ctrl-C, Ctrl-Break and closing the console the
// window was started from, taken by a console control handler and handed to the UI
// thread as a queued call.

#include <windows.h>

#include <QMetaObject>
#include <atomic>
#include <utility>

#include "gui/ExitSignals.h"

namespace gui {

namespace {

std::atomic<ExitSignals*> receiver{nullptr};
// The receiver's drain, made where it may be called; set before the handler is added.
std::function<void()> deliver;

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  ExitSignals* target = receiver.load();
  if (target == nullptr) return FALSE;
  QMetaObject::invokeMethod(target, deliver, Qt::QueuedConnection);
  return TRUE;
}

}  // namespace

// Nothing to block: the handler runs on a thread of its own, never inside another.
void ExitSignals::block() {}

ExitSignals::ExitSignals(std::function<void()> onSignal) : on_signal_(std::move(onSignal)) {
  deliver = [this] { drain(); };
  receiver.store(this);
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

ExitSignals::~ExitSignals() {
  ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  receiver.store(nullptr);
}

void ExitSignals::drain() {
  if (on_signal_) on_signal_();
}

}  // namespace gui
