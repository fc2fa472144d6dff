// Device changes: virtual ports appearing and going away in the ports directory.

#include "serial/DeviceWatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "serial/PortMap.h"
#include "support/ScopedRuntimeDir.h"
#include "ui/HeadlessHost.h"

namespace {

using namespace std::chrono_literals;

// Lets the test thread wait for callbacks that arrive on another thread. The mutex guards count_
// and is the one the condition variable waits with, so a notification cannot slip in between the
// check and the wait.
class NotificationCounter {
 public:
  void Notify() {
    std::scoped_lock lock(mutex_);
    ++count_;
    // notify_all wakes every waiter, and each one checks its own threshold again under the lock.
    changed_.notify_all();
  }
  // Waits until at least `n` have come (or a generous time has passed).
  int WaitFor(int n) {
    std::unique_lock lock(mutex_);
    // The predicate form returns as soon as count_ reaches n. After 10 s it still returns the
    // current count, so callers assert on the number it returns.
    changed_.wait_for(lock, 10s, [&] { return count_ >= n; });
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

TEST(DeviceWatcher, CreatesAPrivatePortsDirectory) {
  test::ScopedRuntimeDir runtime_dir;
  const std::string dir = serial::PortsDirectory();
  // The directory must not exist yet, so the permissions checked below are the ones the watcher
  // set when it created it.
  ASSERT_FALSE(std::filesystem::exists(dir));
  serial::DeviceWatcher watcher([] {}, dir);
  EXPECT_TRUE(watcher.watching_ports_directory());
  // Masking with perms::all keeps only the permission bits, and owner_all alone means group and
  // others have no access.
  EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

TEST(DeviceWatcher, ReportsPortsPublishedAndWithdrawn) {
  test::ScopedRuntimeDir runtime_dir;
  const std::string dir = serial::PortsDirectory();
  NotificationCounter counter;
  serial::DeviceWatcher watcher([&] { counter.Notify(); }, dir);

  std::filesystem::create_symlink("/dev/null", dir + "/COM150");
  EXPECT_GE(counter.WaitFor(1), 1);
  // Returns at once with the count after publishing. This can be more than 1, so the removal is
  // judged against this snapshot and not against 1.
  const int after_publish = counter.WaitFor(1);
  std::filesystem::remove(dir + "/COM150");
  EXPECT_GT(counter.WaitFor(after_publish + 1), after_publish);
}

TEST(DeviceWatcher, ABurstOfChangesBecomesFewNotifications) {
  test::ScopedRuntimeDir runtime_dir;
  const std::string dir = serial::PortsDirectory();
  NotificationCounter counter;
  serial::DeviceWatcher watcher([&] { counter.Notify(); }, dir);

  // A hot-plug storm: changes a few milliseconds apart, each one a separate wake-up.
  constexpr int kChanges = 12;
  for (int i = 0; i < kChanges; ++i) {
    std::filesystem::create_symlink("/dev/null", dir + "/COM" + std::to_string(150 + i));
    // The 3 ms gaps keep the changes separate events, while all twelve fit in about 36 ms.
    std::this_thread::sleep_for(3ms);
  }
  ASSERT_GE(counter.WaitFor(1), 1);
  std::this_thread::sleep_for(1s);  // let any late notification of the burst arrive
  // kChanges / 3 is 4, so the burst must have been folded into at most three notifications.
  EXPECT_LT(counter.WaitFor(1), kChanges / 3);
}

TEST(DeviceWatcher, DeliversThroughTheHostToTheUiThread) {
  test::ScopedRuntimeDir runtime_dir;
  ui::HeadlessHost host;
  int handled = 0;
  host.set_device_change_handler([&] { ++handled; });
  // Built from the host, not from a callback and a directory, so the change can only be seen
  // through the handler set on the host above.
  serial::DeviceWatcher watcher(host);

  std::filesystem::create_symlink("/dev/null", serial::PortsDirectory() + "/COM150");
  EXPECT_TRUE(host.run_until([&] { return handled > 0; }, 10s));
}

}  // namespace
