#include "serial/ReadThread.h"

#include <pthread.h>

#include <algorithm>
#include <utility>

#include "serial/LineWaiter.h"
#include "serial/TtyDevice.h"
#include "ui/Host.h"

namespace serial {

TReadThread::TReadThread(Setup setup)
    : host_(setup.host),
      line_(std::make_unique<LineWaiter>(std::move(setup.device))),
      // Never 0: the reader would spin.
      idle_timeout_(std::max(setup.idle_timeout, std::chrono::milliseconds(1))),
      put_clear_events_(setup.put_clear_events),
      on_line_lost_(std::move(setup.on_line_lost)),
      shared_(std::make_shared<Shared>()) {
  shared_->sink = std::move(setup.sink);
  shared_->packet.assign(std::max<std::uint32_t>(setup.buffer_size, 1), 0);
  thread_ = std::jthread([this](std::stop_token stop) { Run(std::move(stop)); });
}

TReadThread::~TReadThread() { Stop(); }

void TReadThread::SetActive(bool active) {
  shared_->active.store(active);
  line_->Wake();
}

bool TReadThread::Active() const { return running_.load() && shared_->active.load(); }

void TReadThread::Stop() {
  if (!thread_.joinable()) return;
  shared_->active.store(false);
  thread_.request_stop();
  line_->Wake();
  // Joining is bounded: every wait of the reader ends on this stop. The waits on the line
  // end on the wake-up just given, and a delivery waiting in Host::invoke is cancelled by
  // the stop token (the UI thread, busy here, would never run it). Joining rather than
  // detaching means the port is closed and its lock released when Close returns, so it
  // can be opened again at once.
  thread_.join();
}

void TReadThread::Run(std::stop_token stop) {
  ::pthread_setname_np(::pthread_self(), "com-reader");
  line_->Begin();
  const bool lost = Loop(stop);
  running_.store(false);
  line_->Release();
  if (lost && on_line_lost_) on_line_lost_();
}

bool TReadThread::Loop(const std::stop_token& stop) {
  Shared& shared = *shared_;
  while (!stop.stop_requested()) {
    if (!shared.active.load()) {
      if (!line_->SleepWhileSuspended()) return true;
      continue;
    }
    if (shared.next < shared.burst_size) {
      // One switch to the UI thread per burst; false: cancelled by Close.
      if (!host_->invoke([s = shared_, stop] { DeliverBurst(*s, stop); }, stop)) return false;
      continue;
    }
    std::size_t got = 0;
    std::uint32_t err_code = 0;
    switch (line_->WaitForInput(idle_timeout_, shared.burst, got, err_code)) {
      case LineWaiter::Event::Woken:
        break;
      case LineWaiter::Event::Idle:
        // Idle time-outs come only between bursts, so no burst is being fetched here.
        if (put_clear_events_ != nullptr && put_clear_events_->exchange(false)) {
          auto empty = [s = shared_, stop] {
            if (stop.stop_requested()) return;
            s->position = 0;
            DeliverPacket(*s);
          };
          if (!host_->invoke(empty, stop)) return false;
        }
        break;
      case LineWaiter::Event::Input:
        shared.burst_size = got;
        shared.next = 0;
        shared.err_code = err_code;
        break;
      case LineWaiter::Event::Lost:
        return true;
    }
  }
  return false;
}

void TReadThread::DeliverBurst(Shared& shared, const std::stop_token& stop) {
  while (shared.next < shared.burst_size) {
    // Checked before every byte: the handler of the previous one may have closed the
    // port, freed it or suspended the reader.
    if (stop.stop_requested() || !shared.active.load()) return;
    shared.packet[shared.position] = shared.burst[shared.next++];
    shared.position =
        static_cast<std::uint32_t>((shared.position + 1) % shared.packet.size());
    DeliverPacket(shared);
  }
}

void TReadThread::DeliverPacket(Shared& shared) {
  shared.sink(shared.packet, static_cast<std::int32_t>(shared.position), shared.err_code);
  shared.position = 0;
}

}  // namespace serial
