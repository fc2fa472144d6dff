/*
 * Implements Host with no toolkit, so tests drive the model from their own thread. Tasks from any
 * thread go into a deque guarded by `mutex_`, and each post or quit() wakes the loop through
 * `wake_`. Timers live in a map that only the UI thread touches. run_due runs one batch of posted
 * tasks and due timers, then reports when the next timer falls due. exec, run_for and run_until
 * call run_due repeatedly and sleep until that time, a post, or quit. Questions, file dialogs and
 * messages are recorded, and scripted answers are taken from the queues the test fills.
 */
#include "ui/HeadlessHost.h"

#include <utility>

#include "ui/Controls.h"

namespace ui {

HeadlessHost::HeadlessHost() : ui_thread_(std::this_thread::get_id()) {}

void HeadlessHost::post(Task task) {
  {
    std::scoped_lock lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_all();
}

bool HeadlessHost::on_ui_thread() const { return std::this_thread::get_id() == ui_thread_; }

void HeadlessHost::process_events() { run_due(); }

Host::TimerId HeadlessHost::start_timer(std::chrono::milliseconds interval, Task tick) {
  // Ids are pre-incremented from zero, so 0 is never issued and callers can use it to mean "no
  // timer".
  const TimerId id = ++last_timer_;
  // Clamping to 1 ms keeps the next due time moving forward (see run_due). A zero interval would
  // be due on every pass, and the loop would never sleep.
  if (interval.count() < 1) interval = std::chrono::milliseconds(1);
  timers_[id] = Timer{interval, Clock::now() + interval, std::move(tick)};
  return id;
}

Host::TimerId HeadlessHost::start_single_shot(std::chrono::milliseconds delay, Task task) {
  const TimerId id = start_timer(delay, std::move(task));
  // This is safe to set after start_timer because timers only fire inside run_due on this same
  // thread.
  timers_[id].single_shot = true;
  return id;
}

void HeadlessHost::stop_timer(TimerId id) { timers_.erase(id); }

void HeadlessHost::beep() { beeps_.fetch_add(1); }

bool HeadlessHost::ask_yes_no(const std::string& text, const std::string& caption) {
  questions_.push_back({text, caption});
  // When no answer is queued the result is No, which is also the question's default.
  if (answers_.empty()) return false;
  const bool yes = answers_.front();
  answers_.pop_front();
  return yes;
}

void HeadlessHost::queue_answer(bool yes) { answers_.push_back(yes); }

std::optional<std::string> HeadlessHost::ask_file_name(FileDialog kind, const std::string& caption,
                                                       const std::string& folder, const std::string& name) {
  file_questions_.push_back({kind, caption, folder, name});
  if (file_names_.empty()) return std::nullopt;
  auto path = std::move(file_names_.front());
  file_names_.pop_front();
  return path;
}

void HeadlessHost::queue_file_name(std::optional<std::string> path) { file_names_.push_back(std::move(path)); }

void HeadlessHost::show_message(const std::string& text, const std::string& caption) {
  messages_.push_back({text, caption});
}

void HeadlessHost::quit() {
  {
    std::scoped_lock lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
}

HeadlessHost::Clock::time_point HeadlessHost::run_due() {
  // Posted tasks first, one at a time from the front of the queue and only as many as
  // were queued on entry: a task that lets the events run (process_events) then carries
  // on with the older tasks before any posted after them.
  std::size_t queued = 0;
  {
    std::scoped_lock lock(mutex_);
    queued = tasks_.size();
  }
  for (; queued > 0; --queued) {
    Task task;
    {
      std::scoped_lock lock(mutex_);
      if (tasks_.empty()) break;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    raise(task);
  }

  // Timers: each due one ticks once; a stopped timer (even by another tick) is skipped.
  const auto now = Clock::now();
  std::vector<TimerId> due;
  for (const auto& [id, timer] : timers_) {
    if (timer.due <= now) due.push_back(id);
  }
  for (const TimerId id : due) {
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;
    // The tick is copied before erase destroys the map entry. The copy also lets a tick stop or
    // restart its own timer without destroying the function that is running.
    const Task tick = it->second.tick;
    if (it->second.single_shot) {
      timers_.erase(it);
    } else {
      // Missed periods are not replayed in a burst. For example, with interval 100, due 1000 and
      // now 1350, the next due time is max(1100, 1350) = 1350.
      it->second.due = std::max(it->second.due + it->second.interval, now);
    }
    raise(tick);
  }

  // With no timers the result is time_point::max, so wait_until wakes only for a post or quit().
  auto next = Clock::time_point::max();
  for (const auto& [id, timer] : timers_) next = std::min(next, timer.due);
  return next;
}

void HeadlessHost::wait_until(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  // The predicate returns at once if tasks are already queued. It also covers spurious wake-ups
  // and posts that arrive between run_due and the wait.
  wake_.wait_until(lock, deadline, [this] { return !tasks_.empty() || quit_; });
}

void HeadlessHost::exec() {
  {
    std::scoped_lock lock(mutex_);
    // Resetting the flag stops a quit() from an earlier exec from ending this one.
    quit_ = false;
  }
  for (;;) {
    const auto next = run_due();
    {
      std::scoped_lock lock(mutex_);
      if (quit_) return;
    }
    wait_until(next);
  }
}

void HeadlessHost::run_for(std::chrono::milliseconds duration) {
  const auto end = Clock::now() + duration;
  while (Clock::now() < end) {
    const auto next = run_due();
    wait_until(std::min(next, end));
  }
  // One last pass runs whatever fell due in the final wait.
  run_due();
}

bool HeadlessHost::run_until(const std::function<bool()>& condition,
                             std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    const auto next = run_due();
    // The condition is tested before the time-out, so a condition that holds on the last pass
    // still returns true.
    if (condition()) return true;
    if (Clock::now() >= end) return false;
    wait_until(std::min(next, end));
  }
}

}  // namespace ui
