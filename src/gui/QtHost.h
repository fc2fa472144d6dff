#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "gui/BeepMerger.h"
#include "ui/Host.h"

class QObject;
class QTimer;

namespace gui {

// ui::Host over the Qt event loop. Construct it on the thread that runs the loop, after
// the QApplication. While it lives it is also where exceptions that escaped a handler are
// shown: a critical message box on the UI thread, after which the loop goes on.
class QtHost : public ui::Host {
 public:
  QtHost();
  ~QtHost() override;
  QtHost(const QtHost&) = delete;
  QtHost& operator=(const QtHost&) = delete;

  void post(Task task) override;
  bool on_ui_thread() const override;
  void process_events() override;
  TimerId start_timer(std::chrono::milliseconds interval, Task tick) override;
  void stop_timer(TimerId id) override;
  void beep() override;
  bool ask_yes_no(const std::string& text, const std::string& caption) override;
  std::optional<std::string> ask_file_name(FileDialog kind, const std::string& caption,
                                           const std::string& folder, const std::string& name) override;
  void show_message(const std::string& text, const std::string& caption) override;
  void quit() override;

  // Runs the event loop until quit(). Once quit() has been asked for it returns at once,
  // even when a process_events() before the loop took the request.
  int exec();

  int beepsRequested() const { return beeps_requested_.load(); }
  int beepsSounded() const { return beeps_sounded_.load(); }

 protected:
  // The toolkit's standard exception display. Runs on the UI thread.
  virtual void showException(const std::string& what);

 private:
  void reportException(const std::string& what);
  // Runs the posted tasks one by one, in order, until none is left.
  void runPosted();

  // Posted tasks wait in our own queue, under our own lock, so the hand-over from the
  // posting thread is plain C++ synchronisation; the loop only gets one wake-up per burst.
  std::mutex posted_mutex_;
  std::deque<Task> posted_;
  bool wake_up_pending_ = false;

  // The wake-ups and the timers live on this object; destroying it drops what is still
  // queued for it.
  std::unique_ptr<QObject> context_;
  std::map<TimerId, QTimer*> timers_;  // UI thread only
  TimerId last_timer_ = 0;

  BeepMerger beep_merger_;  // UI thread only
  std::atomic<int> beeps_requested_{0};
  std::atomic<int> beeps_sounded_{0};

  std::atomic<bool> quit_requested_{false};
};

}  // namespace gui
