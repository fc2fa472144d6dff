// The hidden window that hears of devices coming and going: a burst of WM_DEVICECHANGE
// messages (a plug-in brings several) becomes one notification once it has been quiet.

#include <windows.h>
// After windows.h:
#include <dbt.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "serial/DeviceWatcher.h"

namespace {

class Notifications {
 public:
  void Count() {
    std::scoped_lock lock(mutex_);
    ++count_;
    changed_.notify_all();
  }
  // The count once it has reached `at_least`, or after a bound that a working watcher
  // never comes near.
  int WaitFor(int at_least) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return count_ >= at_least; });
    return count_;
  }
  int Now() {
    std::scoped_lock lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

HWND WatcherWindow() { return ::FindWindowW(L"ZelpoKWifiDeviceWatcher", nullptr); }

TEST(DeviceWatcher, ABurstOfDeviceChangesBecomesOneNotification) {
  Notifications notifications;
  serial::DeviceWatcher watcher([&] { notifications.Count(); });
  ASSERT_TRUE(watcher.watching());
  const HWND window = WatcherWindow();
  ASSERT_NE(window, nullptr);

  // Queued together, so the window handles them as one burst however slow the machine.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(::PostMessageW(window, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0));
  }
  EXPECT_EQ(notifications.WaitFor(1), 1);

  // A removal, as the system sends it (with its header; such a message cannot be posted),
  // is a burst of its own later on.
  DEV_BROADCAST_HDR header{};
  header.dbch_size = sizeof header;
  header.dbch_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  ::SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE,
                 reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(notifications.WaitFor(2), 2);
}

TEST(DeviceWatcher, EndsItsWindowWithItself) {
  {
    serial::DeviceWatcher watcher([] {});
    ASSERT_TRUE(watcher.watching());
    ASSERT_NE(WatcherWindow(), nullptr);
  }
  EXPECT_EQ(WatcherWindow(), nullptr);
}

}  // namespace
