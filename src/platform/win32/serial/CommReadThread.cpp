// Windows counterpart of ReadThread.cpp: the same reader over ReadFile. It does not
// wait on WaitCommEvent: under Wine that wait never ends on a line without modem status
// (a pseudo-terminal), so the reader looks for input every few milliseconds instead.

#include <pthread.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

#include "serial/ReadThread.h"
#include "serial/TtyDevice.h"
#include "ui/Host.h"

namespace serial {

namespace {

// How often a suspended reader looks whether the port is still there.
constexpr DWORD kSuspendedCheckMs = 250;

// What the comm API answers once the device has been removed.
bool IsLost(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_OPERATION_ABORTED ||
         error == ERROR_BAD_COMMAND || error == ERROR_INVALID_HANDLE ||
         error == ERROR_DEVICE_REMOVED || error == ERROR_GEN_FAILURE ||
         error == ERROR_NOT_READY || error == ERROR_FILE_NOT_FOUND;
}

HANDLE Handle(const std::shared_ptr<TtyDevice>& device) { return device->handle(); }

// The CE_* bits the packets carry.
constexpr DWORD kLineErrorBits = CE_RXOVER | CE_OVERRUN | CE_RXPARITY | CE_FRAME | CE_BREAK;

// How often the reader looks for input while the line is quiet.
constexpr long long kPollMs = 5;

}  // namespace

TReadThread::TReadThread(Setup setup)
    : host_(setup.host),
      device_(std::move(setup.device)),
      // Never 0: the reader would spin.
      idle_timeout_(std::max(setup.idle_timeout, std::chrono::milliseconds(1))),
      put_clear_events_(setup.put_clear_events),
      on_line_lost_(std::move(setup.on_line_lost)),
      shared_(std::make_shared<Shared>()) {
  shared_->sink = std::move(setup.sink);
  shared_->packet.assign(std::max<std::uint32_t>(setup.buffer_size, 1), 0);
  wake_event_ = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  comm_event_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (wake_event_ == nullptr || comm_event_ == nullptr) {
    const DWORD error = ::GetLastError();
    if (wake_event_ != nullptr) ::CloseHandle(wake_event_);
    if (comm_event_ != nullptr) ::CloseHandle(comm_event_);
    throw std::system_error(static_cast<int>(error), std::system_category(), "CreateEvent");
  }
  // Reads return at once with what has arrived.
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  ::SetCommTimeouts(Handle(device_), &timeouts);
  try {
    thread_ = std::jthread([this](std::stop_token stop) { Run(std::move(stop)); });
  } catch (...) {
    ::CloseHandle(wake_event_);
    ::CloseHandle(comm_event_);
    throw;
  }
}

TReadThread::~TReadThread() {
  Stop();
  ::CloseHandle(wake_event_);
  ::CloseHandle(comm_event_);
}

void TReadThread::SetActive(bool active) {
  shared_->active.store(active);
  Wake();
}

bool TReadThread::Active() const { return running_.load() && shared_->active.load(); }

void TReadThread::Stop() {
  if (!thread_.joinable()) return;
  shared_->active.store(false);
  thread_.request_stop();
  Wake();
  // Every wait of the reader ends on the wake event or the stop token, so the join is
  // bounded and the port is free to be opened again when Close returns.
  thread_.join();
}

void TReadThread::Wake() const { ::SetEvent(wake_event_); }

void TReadThread::Run(std::stop_token stop) {
  ::pthread_setname_np(::pthread_self(), "com-reader");
  unsigned long queued = 0;
  unsigned long error = 0;
  QueryLine(queued, error);
  line_errors_ = 0;  // count from now
  const bool lost = Loop(stop);
  running_.store(false);
  // Let go of the port now: after an unplug the handle must not outlive the reader.
  device_.reset();
  if (lost && on_line_lost_) on_line_lost_();
}

bool TReadThread::Loop(const std::stop_token& stop) {
  Shared& shared = *shared_;
  while (!stop.stop_requested()) {
    if (!shared.active.load()) {
      if (!SleepWhileSuspended()) return true;
      continue;
    }
    if (shared.next < shared.burst_size) {
      if (!host_->invoke([s = shared_, stop] { DeliverBurst(*s, stop); }, stop)) return false;
      continue;
    }
    switch (WaitForInput()) {
      case Event::Woken:
        break;
      case Event::Idle:
        if (put_clear_events_ != nullptr && put_clear_events_->exchange(false)) {
          auto empty = [s = shared_, stop] {
            if (stop.stop_requested()) return;
            s->position = 0;
            DeliverPacket(*s);
          };
          if (!host_->invoke(empty, stop)) return false;
        }
        break;
      case Event::Input:
        shared.err_code = std::exchange(line_errors_, 0);
        break;
      case Event::Lost:
        return true;
    }
  }
  return false;
}

bool TReadThread::SleepWhileSuspended() {
  // Nothing is read, but an unplugged adapter is still noticed.
  for (;;) {
    if (::WaitForSingleObject(wake_event_, kSuspendedCheckMs) == WAIT_OBJECT_0) return true;
    unsigned long queued = 0;
    unsigned long error = 0;
    if (!QueryLine(queued, error) && IsLost(error)) return false;
  }
}

bool TReadThread::QueryLine(unsigned long& queued, unsigned long& error) {
  DWORD errors = 0;
  COMSTAT status{};
  queued = 0;
  error = ERROR_SUCCESS;
  if (!::ClearCommError(Handle(device_), &errors, &status)) {
    error = ::GetLastError();
    return false;
  }
  // Kept until the next burst is handed over, as the Linux error counters are.
  line_errors_ |= errors & kLineErrorBits;
  queued = status.cbInQue;
  return true;
}

TReadThread::Event TReadThread::WaitForInput() {
  // Reads return at once with what has arrived (the time-outs set in the constructor);
  // between them the reader sleeps on its wake event. A read left pending is no option:
  // Wine completes one on a pseudo-terminal only when the buffer is full, and a cancel of
  // one that has taken nothing may never come back.
  const auto idle_deadline = std::chrono::steady_clock::now() + idle_timeout_;
  for (;;) {
    DWORD got = 0;
    DWORD error = ERROR_SUCCESS;
    if (!ReadAvailable(got, error)) return IsLost(error) ? Event::Lost : Event::Idle;
    if (got > 0) {
      shared_->burst_size = got;
      shared_->next = 0;
      return Event::Input;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        idle_deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Event::Idle;
    const DWORD wait = static_cast<DWORD>(std::min<long long>(left.count(), kPollMs));
    if (::WaitForSingleObject(wake_event_, wait) == WAIT_OBJECT_0) return Event::Woken;
  }
}

bool TReadThread::ReadAvailable(unsigned long& got, unsigned long& error) {
  Shared& shared = *shared_;
  const HANDLE port = Handle(device_);
  got = 0;
  unsigned long queued = 0;
  if (!QueryLine(queued, error)) return false;
  if (queued == 0) return true;
  // Only what is queued is asked for, so the read never waits: Wine leaves a read of a
  // pseudo-terminal pending until all it asked for has come, whatever the time-outs say.
  const DWORD want = std::min<DWORD>(queued, static_cast<DWORD>(shared.burst.size()));
  OVERLAPPED ov{};
  ov.hEvent = comm_event_;
  ::ResetEvent(comm_event_);
  bool ok = ::ReadFile(port, shared.burst.data(), want, &got, &ov) != 0;
  error = ok ? ERROR_SUCCESS : ::GetLastError();
  if (!ok && error == ERROR_IO_PENDING) {
    ok = ::GetOverlappedResult(port, &ov, &got, TRUE) != 0;
    error = ok ? ERROR_SUCCESS : ::GetLastError();
  }
  return ok;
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
