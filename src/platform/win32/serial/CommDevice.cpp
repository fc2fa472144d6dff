// Windows counterpart of TtyDevice.cpp: a COM port through CreateFile and the comm API.

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "serial/TtyDevice.h"

namespace serial {

namespace {

TtyDevice::Opened Failure(DWORD error) {
  return {.device = nullptr, .error = OpenErrorFor(error), .error_text = SystemErrorText(error)};
}

// Closes the handle on every early return of Open.
class HandleGuard {
 public:
  explicit HandleGuard(HANDLE h) : h_(h) {}
  ~HandleGuard() {
    if (valid()) ::CloseHandle(h_);
  }
  HandleGuard(const HandleGuard&) = delete;
  HandleGuard& operator=(const HandleGuard&) = delete;
  bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  HANDLE release() { return std::exchange(h_, nullptr); }

 private:
  HANDLE h_;
};

// "Local\zelpo-k-wifi-COM5" for \\.\COM5 (any case).
std::wstring OwnerName(const std::string& path) {
  std::wstring name = L"Local\\zelpo-k-wifi-";
  const std::size_t slash = path.find_last_of('\\');
  for (const char c : path.substr(slash == std::string::npos ? 0 : slash + 1)) {
    name += static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

}  // namespace

OpenError OpenErrorFor(unsigned long error_code) {
  switch (error_code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_INVALID_NAME:
      return OpenError::NotPresent;
    // Windows answers "access denied" for a COM port another program holds.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return OpenError::Busy;
    default:
      return OpenError::Other;
  }
}

std::string SystemErrorText(unsigned long error_code) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error_code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out;
  if (n > 0 && text != nullptr) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0,
                                           nullptr, nullptr);
    out.resize(static_cast<std::size_t>(size));
    ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), out.data(), size, nullptr,
                          nullptr);
  }
  if (text != nullptr) ::LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' ||
                          out.back() == '.')) {
    out.pop_back();
  }
  if (out.empty()) out = "error " + std::to_string(error_code);
  return out;
}

TtyDevice::Opened TtyDevice::Open(const std::string& path) {
  if (path.empty()) return Failure(ERROR_FILE_NOT_FOUND);
  // No sharing: a COM port has one owner, and a second CreateFile is refused.
  HandleGuard port(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
  if (!port.valid()) return Failure(::GetLastError());
  DCB probe{};
  probe.DCBlength = sizeof probe;
  if (!::GetCommState(port.get(), &probe)) return Failure(::GetLastError());
  // The driver refuses a second open of a COM port, but not every driver does (Wine's
  // does not): a named mutex per port keeps a second copy of the program off the line,
  // as the lock of the Linux build does.
  HandleGuard owner(::CreateMutexW(nullptr, FALSE, OwnerName(path).c_str()));
  if (!owner.valid()) return Failure(::GetLastError());
  if (::GetLastError() == ERROR_ALREADY_EXISTS) return Failure(ERROR_ACCESS_DENIED);
  HandleGuard cancel(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!cancel.valid()) return Failure(::GetLastError());
  ::PurgeComm(port.get(), PURGE_RXCLEAR | PURGE_RXABORT);
  std::shared_ptr<TtyDevice> device(
      new TtyDevice(port.release(), cancel.release(), owner.release()));
  return {.device = std::move(device), .error = OpenError::None, .error_text = {}};
}

TtyDevice::TtyDevice(void* handle, void* cancel_event, void* owner)
    : handle_(handle), cancel_event_(cancel_event), owner_(owner) {}

TtyDevice::~TtyDevice() {
  ::CloseHandle(handle_);
  ::CloseHandle(cancel_event_);
  ::CloseHandle(owner_);
}

bool TtyDevice::Apply(const DeviceControlBlock& block) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(handle_, &dcb)) return false;
  dcb.BaudRate = block.BaudRate;
  dcb.fBinary = TRUE;
  dcb.fParity = block.Parity != NOPARITY;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.fAbortOnError = FALSE;
  dcb.ByteSize = block.ByteSize;
  dcb.Parity = block.Parity;
  dcb.StopBits = block.StopBits;
  // The read time-outs belong to the reader, which sets them as it starts.
  return ::SetCommState(handle_, &dcb) != 0;
}

bool TtyDevice::Write(const void* data, std::size_t count, std::chrono::milliseconds timeout) {
  std::scoped_lock lock(write_mutex_);
  if (cancelled_.load()) return false;
  if (count == 0) return true;
  OVERLAPPED ov{};
  ov.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (ov.hEvent == nullptr) return false;
  DWORD written = 0;
  bool ok = ::WriteFile(handle_, data, static_cast<DWORD>(count), &written, &ov) != 0;
  if (!ok && ::GetLastError() == ERROR_IO_PENDING) {
    const HANDLE events[2] = {ov.hEvent, cancel_event_};
    const auto ms = std::clamp<long long>(timeout.count(), 0, 0x7FFFFFFF);
    const DWORD woke = ::WaitForMultipleObjects(2, events, FALSE, static_cast<DWORD>(ms));
    if (woke != WAIT_OBJECT_0) ::CancelIoEx(handle_, &ov);
    // Waited for even when cancelled: the OVERLAPPED must outlive the request.
    ok = ::GetOverlappedResult(handle_, &ov, &written, TRUE) != 0 && woke == WAIT_OBJECT_0;
  }
  ::CloseHandle(ov.hEvent);
  return ok && written == count;
}

void TtyDevice::SetDtr(bool on) { ::EscapeCommFunction(handle_, on ? SETDTR : CLRDTR); }

void TtyDevice::SetRts(bool on) { ::EscapeCommFunction(handle_, on ? SETRTS : CLRRTS); }

void TtyDevice::Cancel() {
  cancelled_.store(true);
  ::SetEvent(cancel_event_);
}

}  // namespace serial
