#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

namespace ui {

// The one interface to the platform's event loop. Everything the program shows or
// handles runs on the UI thread; other threads reach it through post() and invoke().
class Host {
 public:
  using Task = std::function<void()>;
  using TimerId = int;

  virtual ~Host() = default;

  // Runs the task later on the UI thread, in the order posted. Safe from any thread.
  virtual void post(Task task) = 0;

  // True on the thread that runs the event loop.
  virtual bool on_ui_thread() const = 0;

  // Runs the task on the UI thread and waits until it has run; on the UI thread it runs
  // at once. When `stop` is requested before the task has started, the task never runs
  // and invoke returns false at once: a port being closed on the UI thread cancels its
  // reader's pending delivery instead of waiting for it.
  bool invoke(Task task, std::stop_token stop = {});

  // Lets the pending events run (posted tasks, due timers, window messages).
  virtual void process_events() = 0;

  // A periodic timer on the UI thread; the interval is taken as given (callers scale it).
  virtual TimerId start_timer(std::chrono::milliseconds interval, Task tick) = 0;
  // A timer that runs the task once, after the delay; stop_timer cancels it until then.
  // Pauses on the UI thread are these: the thread never sleeps.
  virtual TimerId start_single_shot(std::chrono::milliseconds delay, Task task) = 0;
  virtual void stop_timer(TimerId id) = 0;

  virtual void beep() = 0;

  // A modal question with Yes and No, No being the default; true for Yes.
  virtual bool ask_yes_no(const std::string& text, const std::string& caption) = 0;

  enum class FileDialog { Open, Save };
  // A modal file dialog opening in `folder`, with `name` proposed for a save; the path
  // chosen, or nothing when cancelled. A host without dialogs cancels.
  virtual std::optional<std::string> ask_file_name(FileDialog /*kind*/, const std::string& /*caption*/,
                                                   const std::string& /*folder*/, const std::string& /*name*/) {
    return std::nullopt;
  }

  // A modal message with one button.
  virtual void show_message(const std::string& /*text*/, const std::string& /*caption*/) {}

  // Ends the event loop.
  virtual void quit() = 0;

  // Device changes (a serial device plugged in or out) are reported from watcher threads;
  // the handler runs on the UI thread.
  void set_device_change_handler(Task handler);
  void notify_device_change();

 private:
  std::mutex device_mutex_;
  Task device_change_handler_;
};

}  // namespace ui
