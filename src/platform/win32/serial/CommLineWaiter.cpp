// Windows counterpart of LineWaiter.cpp: the reader's waits over ReadFile. It does not
// wait on WaitCommEvent: under Wine that wait is aborted at once (ERROR_OPERATION_ABORTED)
// on a line without modem status, as a pseudo-terminal is, so the reader looks for input
// every few milliseconds instead.

#include <windows.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

#include "serial/LineWaiter.h"
#include "serial/TtyDevice.h"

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

LineWaiter::LineWaiter(std::shared_ptr<TtyDevice> device) : device_(std::move(device)) {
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
}

LineWaiter::~LineWaiter() {
  ::CloseHandle(wake_event_);
  ::CloseHandle(comm_event_);
}

void LineWaiter::Begin() {
  unsigned long queued = 0;
  unsigned long error = 0;
  QueryLine(queued, error);
  line_errors_ = 0;  // count from now
}

void LineWaiter::Release() { device_.reset(); }

void LineWaiter::Wake() const { ::SetEvent(wake_event_); }

bool LineWaiter::SleepWhileSuspended() {
  // Nothing is read, but an unplugged adapter is still noticed.
  for (;;) {
    if (::WaitForSingleObject(wake_event_, kSuspendedCheckMs) == WAIT_OBJECT_0) return true;
    unsigned long queued = 0;
    unsigned long error = 0;
    if (!QueryLine(queued, error) && IsLost(error)) return false;
  }
}

bool LineWaiter::QueryLine(unsigned long& queued, unsigned long& error) {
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

LineWaiter::Event LineWaiter::WaitForInput(std::chrono::milliseconds idle,
                                           std::span<std::uint8_t> burst, std::size_t& got_out,
                                           std::uint32_t& err_code) {
  // Reads return at once with what has arrived (the time-outs set in the constructor);
  // between them the reader sleeps on its wake event. A read left pending is no option:
  // Wine completes one on a pseudo-terminal only when the buffer is full, and a cancel of
  // one that has taken nothing may never come back.
  const auto idle_deadline = std::chrono::steady_clock::now() + idle;
  for (;;) {
    DWORD got = 0;
    DWORD error = ERROR_SUCCESS;
    if (!ReadAvailable(burst, got, error)) return IsLost(error) ? Event::Lost : Event::Idle;
    if (got > 0) {
      got_out = got;
      err_code = std::exchange(line_errors_, 0);
      return Event::Input;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        idle_deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Event::Idle;
    const DWORD wait = static_cast<DWORD>(std::min<long long>(left.count(), kPollMs));
    if (::WaitForSingleObject(wake_event_, wait) == WAIT_OBJECT_0) return Event::Woken;
  }
}

bool LineWaiter::ReadAvailable(std::span<std::uint8_t> burst, unsigned long& got,
                               unsigned long& error) {
  const HANDLE port = Handle(device_);
  got = 0;
  unsigned long queued = 0;
  if (!QueryLine(queued, error)) return false;
  if (queued == 0) return true;
  // Only what is queued is asked for, so the read never waits: Wine leaves a read of a
  // pseudo-terminal pending until all it asked for has come, whatever the time-outs say.
  const DWORD want = std::min<DWORD>(queued, static_cast<DWORD>(burst.size()));
  OVERLAPPED ov{};
  ov.hEvent = comm_event_;
  ::ResetEvent(comm_event_);
  bool ok = ::ReadFile(port, burst.data(), want, &got, &ov) != 0;
  error = ok ? ERROR_SUCCESS : ::GetLastError();
  if (!ok && error == ERROR_IO_PENDING) {
    ok = ::GetOverlappedResult(port, &ov, &got, TRUE) != 0;
    error = ok ? ERROR_SUCCESS : ::GetLastError();
  }
  return ok;
}

}  // namespace serial
