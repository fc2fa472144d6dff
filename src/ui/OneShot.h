#pragma once

#include <chrono>
#include <utility>

#include "ui/Host.h"

namespace ui {

// One pending deferred step on the UI thread: starting it again replaces the step still
// waiting, cancel() or the owner's end drops it. A step that runs is no longer pending,
// so it may start the next one. UI thread only.
class OneShot {
 public:
  OneShot() = default;
  ~OneShot() { cancel(); }
  OneShot(const OneShot&) = delete;
  OneShot& operator=(const OneShot&) = delete;

  void start(Host& host, std::chrono::milliseconds delay, Host::Task step) {
    cancel();
    host_ = &host;
    const unsigned generation = ++generation_;
    id_ = host.start_single_shot(delay, [this, generation, step = std::move(step)] {
      if (generation != generation_) return;
      id_ = 0;
      step();
    });
  }

  void cancel() {
    if (id_ == 0) return;
    host_->stop_timer(id_);
    id_ = 0;
    ++generation_;
  }

  bool pending() const { return id_ != 0; }

 private:
  Host* host_ = nullptr;
  Host::TimerId id_ = 0;
  unsigned generation_ = 0;
};

}  // namespace ui
