#include "ui/Host.h"

#include <condition_variable>
#include <memory>
#include <utility>

#include "ui/Controls.h"

namespace ui {

namespace {
struct InvokeState {
  std::mutex mutex;
  std::condition_variable_any done_cv;
  bool done = false;
};
}  // namespace

bool Host::invoke(Task task, std::stop_token stop) {
  if (stop.stop_requested()) return false;
  if (on_ui_thread()) {
    raise(task);
    return true;
  }
  auto state = std::make_shared<InvokeState>();
  post([state, stop, task = std::move(task)] {
    // Checked on the UI thread, where closing the port also runs: a task cancelled
    // before this point never runs, whatever the waiting thread is doing.
    const bool run = !stop.stop_requested();
    if (run) raise(task);
    std::scoped_lock lock(state->mutex);
    state->done = run;
    state->done_cv.notify_all();
  });
  std::unique_lock lock(state->mutex);
  return state->done_cv.wait(lock, stop, [&] { return state->done; });
}

void Host::set_device_change_handler(Task handler) {
  std::scoped_lock lock(device_mutex_);
  device_change_handler_ = std::move(handler);
}

void Host::notify_device_change() {
  post([this] {
    Task handler;
    {
      std::scoped_lock lock(device_mutex_);
      handler = device_change_handler_;
    }
    raise(handler);
  });
}

}  // namespace ui
