// Windows counterpart of DeviceWatcher.cpp: a hidden window on its own thread.

#include <windows.h>
// After windows.h:
#include <dbt.h>

#include <condition_variable>
#include <mutex>

#include "serial/DeviceWatcher.h"
#include "ui/Host.h"

namespace serial {

namespace {

// A hot-plug brings several messages; one notification follows once they have been
// quiet this long.
constexpr UINT kQuietPeriodMs = 50;
// The window's only timer id. A second SetTimer with it replaces the pending timer, and that is
// what restarts the quiet period.
constexpr UINT_PTR kQuietTimer = 1;
constexpr wchar_t kClassName[] = L"ZelpoKWifiDeviceWatcher";

// Shared by every watcher. Each constructor waits here until its own thread has set ready_.
std::mutex start_mutex;
std::condition_variable started;

// Runs on the watcher's thread, inside DispatchMessageW. Arrivals, removals and node changes only
// re-arm the timer, so a burst of them ends in one call of the stored Notify, 50 ms after the last
// message.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DEVICECHANGE &&
      (wparam == DBT_DEVICEARRIVAL || wparam == DBT_DEVICEREMOVECOMPLETE ||
       wparam == DBT_DEVNODES_CHANGED)) {
    ::SetTimer(window, kQuietTimer, kQuietPeriodMs, nullptr);
    return TRUE;
  }
  if (message == WM_TIMER && wparam == kQuietTimer) {
    ::KillTimer(window, kQuietTimer);
    // This is the pointer stored in Run: the watcher's own notify_. It lives until the destructor
    // has joined the thread, and by then the window is gone.
    auto* notify = reinterpret_cast<DeviceWatcher::Notify*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (notify != nullptr && *notify) (*notify)();
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

// host is captured by reference, so it must outlive the watcher.
DeviceWatcher::DeviceWatcher(ui::Host& host)
    : DeviceWatcher(Notify([&host] { host.notify_device_change(); })) {}

DeviceWatcher::DeviceWatcher(Notify notify) : notify_(std::move(notify)) {
  thread_ = std::thread([this] { Run(); });
  std::unique_lock lock(start_mutex);
  // Blocks until Run has published thread_id_ and watching_. Both are set when the constructor
  // returns, and the thread's queue already exists for the destructor's post.
  started.wait(lock, [this] { return ready_; });
}

DeviceWatcher::~DeviceWatcher() {
  if (thread_.joinable()) {
    ::PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    thread_.join();
  }
}

bool DeviceWatcher::watching() const { return watching_; }

void DeviceWatcher::Run() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.lpszClassName = kClassName;
  ::RegisterClassW(&window_class);  // fails harmlessly when a second watcher registers again
  // A top-level window that is never shown: message-only windows miss the broadcasts.
  HWND window = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, nullptr, nullptr, instance,
                                  nullptr);
  MSG message;
  ::PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // the queue exists now
  HDEVNOTIFY registration = nullptr;
  if (window != nullptr) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&notify_));
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    registration = ::RegisterDeviceNotificationW(window, &filter,
                                                 DEVICE_NOTIFY_WINDOW_HANDLE |
                                                     DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
  }
  {
    std::scoped_lock lock(start_mutex);
    thread_id_ = ::GetCurrentThreadId();
    // False when the window could not be created. The thread still runs its loop until WM_QUIT,
    // but no notification ever comes.
    watching_ = window != nullptr;
    ready_ = true;
  }
  started.notify_all();
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  if (registration != nullptr) ::UnregisterDeviceNotification(registration);
  if (window != nullptr) ::DestroyWindow(window);
}

}  // namespace serial
