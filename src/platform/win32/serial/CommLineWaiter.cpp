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

struct LineWaiter::Native {
  std::shared_ptr<TtyDevice> device;
  HANDLE wake_event = nullptr;     // auto-reset: stop and resume reach the thread
  HANDLE comm_event = nullptr;     // manual-reset, of the read in progress
  std::uint32_t line_errors = 0;   // CE_* bits not yet handed over with a burst
};

namespace {

// How often a suspended reader looks whether the port is still there.
constexpr DWORD kSuspendedCheckMs = 250;

// How often the reader looks for input while the line is quiet.
constexpr long long kPollMs = 5;

// The CE_* bits the packets carry.
constexpr DWORD kLineErrorBits = CE_RXOVER | CE_OVERRUN | CE_RXPARITY | CE_FRAME | CE_BREAK;

// What the comm API answers once the device has been removed.
bool IsLost(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_OPERATION_ABORTED ||
         error == ERROR_BAD_COMMAND || error == ERROR_INVALID_HANDLE ||
         error == ERROR_DEVICE_REMOVED || error == ERROR_GEN_FAILURE ||
         error == ERROR_NOT_READY || error == ERROR_FILE_NOT_FOUND;
}

// How many bytes are queued; the line's error bits are added to those not yet handed
// over. False on an error (in `error`).
bool QueryLine(LineWaiter::Native& line, DWORD& queued, DWORD& error) {
  DWORD errors = 0;
  COMSTAT status{};
  queued = 0;
  error = ERROR_SUCCESS;
  if (!::ClearCommError(line.device->handle(), &errors, &status)) {
    error = ::GetLastError();
    return false;
  }
  // Kept until the next burst is handed over, as the Linux error counters are.
  line.line_errors |= errors & kLineErrorBits;
  queued = status.cbInQue;
  return true;
}

// Reads what has arrived, without waiting; false on an error (in `error`).
bool ReadAvailable(LineWaiter::Native& line, std::span<std::uint8_t> burst, DWORD& got,
                   DWORD& error) {
  const HANDLE port = line.device->handle();
  got = 0;
  DWORD queued = 0;
  if (!QueryLine(line, queued, error)) return false;
  if (queued == 0) return true;
  // Only what is queued is asked for, so the read never waits: Wine leaves a read of a
  // pseudo-terminal pending until all it asked for has come, whatever the time-outs say.
  const DWORD want = std::min<DWORD>(queued, static_cast<DWORD>(burst.size()));
  OVERLAPPED ov{};
  ov.hEvent = line.comm_event;
  ::ResetEvent(line.comm_event);
  bool ok = ::ReadFile(port, burst.data(), want, &got, &ov) != 0;
  error = ok ? ERROR_SUCCESS : ::GetLastError();
  if (!ok && error == ERROR_IO_PENDING) {
    ok = ::GetOverlappedResult(port, &ov, &got, TRUE) != 0;
    error = ok ? ERROR_SUCCESS : ::GetLastError();
  }
  return ok;
}

}  // namespace

LineWaiter::LineWaiter(std::shared_ptr<TtyDevice> device) : native_(std::make_unique<Native>()) {
  Native& line = *native_;
  line.device = std::move(device);
  line.wake_event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  line.comm_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (line.wake_event == nullptr || line.comm_event == nullptr) {
    const DWORD error = ::GetLastError();
    if (line.wake_event != nullptr) ::CloseHandle(line.wake_event);
    if (line.comm_event != nullptr) ::CloseHandle(line.comm_event);
    throw std::system_error(static_cast<int>(error), std::system_category(), "CreateEvent");
  }
  // Reads return at once with what has arrived.
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  ::SetCommTimeouts(line.device->handle(), &timeouts);
}

LineWaiter::~LineWaiter() {
  ::CloseHandle(native_->wake_event);
  ::CloseHandle(native_->comm_event);
}

void LineWaiter::Begin() {
  DWORD queued = 0;
  DWORD error = 0;
  QueryLine(*native_, queued, error);
  native_->line_errors = 0;  // count from now
}

void LineWaiter::Release() { native_->device.reset(); }

void LineWaiter::Wake() const { ::SetEvent(native_->wake_event); }

bool LineWaiter::SleepWhileSuspended() {
  // Nothing is read, but an unplugged adapter is still noticed.
  for (;;) {
    if (::WaitForSingleObject(native_->wake_event, kSuspendedCheckMs) == WAIT_OBJECT_0) return true;
    DWORD queued = 0;
    DWORD error = 0;
    if (!QueryLine(*native_, queued, error) && IsLost(error)) return false;
  }
}

LineWaiter::Event LineWaiter::WaitForInput(std::chrono::milliseconds idle,
                                           std::span<std::uint8_t> burst, std::size_t& got,
                                           std::uint32_t& err_code) {
  // Reads return at once with what has arrived (the time-outs set in the constructor);
  // between them the reader sleeps on its wake event. A read left pending is no option:
  // Wine completes one on a pseudo-terminal only when the buffer is full, and a cancel of
  // one that has taken nothing may never come back.
  const auto idle_deadline = std::chrono::steady_clock::now() + idle;
  for (;;) {
    DWORD read = 0;
    DWORD error = ERROR_SUCCESS;
    if (!ReadAvailable(*native_, burst, read, error)) return IsLost(error) ? Event::Lost : Event::Idle;
    if (read > 0) {
      got = read;
      err_code = std::exchange(native_->line_errors, 0);
      return Event::Input;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        idle_deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Event::Idle;
    const DWORD wait = static_cast<DWORD>(std::min<long long>(left.count(), kPollMs));
    if (::WaitForSingleObject(native_->wake_event, wait) == WAIT_OBJECT_0) return Event::Woken;
  }
}

}  // namespace serial
