#pragma once

// Watches for serial devices coming and going: ttys added or removed (udev) and virtual
// ports published or withdrawn in the ports directory (inotify). Each burst of changes
// becomes one device-change notification, delivered through the Host to the UI thread.

#include <functional>
#include <string>
#include <thread>

struct udev;
struct udev_monitor;

namespace ui {
class Host;
}

namespace serial {

class DeviceWatcher {
 public:
  using Notify = std::function<void()>;

  // Starts watching at once; host.notify_device_change() is called for each burst.
  explicit DeviceWatcher(ui::Host& host);
  // The same with another receiver and ports directory.
  DeviceWatcher(Notify notify, std::string ports_directory);
  ~DeviceWatcher();  // stops and joins the thread
  DeviceWatcher(const DeviceWatcher&) = delete;
  DeviceWatcher& operator=(const DeviceWatcher&) = delete;

  // Whether each source could be set up (udev needs a running device manager).
  bool watching_udev() const { return udev_fd_ >= 0; }
  bool watching_ports_directory() const { return inotify_fd_ >= 0; }

 private:
  void OpenSources();
  void Run();
  // Reads and forgets what the descriptors hold; true when any of it was a change.
  bool DrainUdev();
  bool DrainInotify();

  Notify notify_;
  std::string ports_directory_;
  ::udev* udev_ = nullptr;
  ::udev_monitor* monitor_ = nullptr;
  int udev_fd_ = -1;
  int inotify_fd_ = -1;
  int stop_fd_ = -1;
  std::thread thread_;
};

}  // namespace serial
