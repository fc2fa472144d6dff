#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/Host.h"

namespace ui {

// A Host without a toolkit: the caller runs the loop (exec, run_for, run_until or
// process_events). Beeps are counted and the yes/no question takes scripted answers,
// so tests and the command line drive the same model the window shows.
class HeadlessHost : public Host {
 public:
  // The constructing thread is the UI thread.
  HeadlessHost();

#include "ui/HostHooks.inc"

  // Runs the loop until quit() is called.
  void exec();
  // Runs the loop for this long.
  void run_for(std::chrono::milliseconds duration);
  // Runs the loop until the condition holds (checked after every batch of events) or
  // the time-out passes; returns the condition's last value.
  bool run_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

  int beeps() const { return beeps_.load(); }
  void reset_beeps() { beeps_.store(0); }

  // Answers for the next questions, in order; with none queued the answer is No.
  void queue_answer(bool yes);
  struct Question {
    std::string text;
    std::string caption;
  };
  const std::vector<Question>& questions() const { return questions_; }

  // Paths for the next file dialogs, in order (nothing: cancelled); with none queued the
  // dialog is cancelled. Each dialog is kept as asked.
  void queue_file_name(std::optional<std::string> path);
  struct FileQuestion {
    FileDialog kind;
    std::string caption;
    std::string folder;
    std::string name;
  };
  const std::vector<FileQuestion>& file_questions() const { return file_questions_; }
  // The messages shown, text and caption.
  const std::vector<Question>& messages() const { return messages_; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Timer {
    std::chrono::milliseconds interval;
    Clock::time_point due;
    Task tick;
    bool single_shot = false;
  };

  // Runs what is due now; returns the time of the next timer, if any.
  Clock::time_point run_due();
  void wait_until(Clock::time_point deadline);

  std::thread::id ui_thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  bool quit_ = false;

  std::map<TimerId, Timer> timers_;  // UI thread only
  TimerId last_timer_ = 0;

  std::atomic<int> beeps_{0};
  std::deque<bool> answers_;
  std::vector<Question> questions_;
  std::deque<std::optional<std::string>> file_names_;
  std::vector<FileQuestion> file_questions_;
  std::vector<Question> messages_;
};

}  // namespace ui
