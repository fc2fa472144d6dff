#pragma once

// Windows: watches for serial devices coming and going through a hidden window's
// WM_DEVICECHANGE. Each burst of changes becomes one device-change notification,
// delivered through the Host to the UI thread.

#include <functional>
#include <thread>

namespace ui {
class Host;
}

namespace serial {

class DeviceWatcher {
 public:
  using Notify = std::function<void()>;

  // Starts watching at once; host.notify_device_change() is called for each burst.
  explicit DeviceWatcher(ui::Host& host);
  explicit DeviceWatcher(Notify notify);
  ~DeviceWatcher();  // stops and joins the thread
  DeviceWatcher(const DeviceWatcher&) = delete;
  DeviceWatcher& operator=(const DeviceWatcher&) = delete;

  // Whether the hidden window could be made.
  bool watching() const;

 private:
  void Run();

  Notify notify_;
  unsigned long thread_id_ = 0;
  bool ready_ = false;
  bool watching_ = false;
  std::thread thread_;
};

}  // namespace serial
