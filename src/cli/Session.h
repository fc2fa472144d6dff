#pragma once

// The main window's model driven headless for one command: the same buttons pressed,
// the same controls read. It opens the port at once, as the window does at start-up.

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "cli/MonitorEcho.h"
#include "serial/DeviceWatcher.h"
#include "ui/HeadlessHost.h"

namespace cli {

class Session {
 public:
  // Why a wait ended.
  // Abandoned: the operation ended without its result, as a device change in the window
  // abandons it (any serial device plugged or unplugged, not only ours).
  enum class End { Done, PortLost, Interrupted, TimedOut, NoTerminal, NotStarted, Abandoned };

  // Which device changes the session heeds. The window gives its operation up on any
  // (Any); a session among others on their own ports heeds only its own port going away,
  // so that one bridge pulled out ends no other port's work.
  enum class DeviceChanges { Any, OwnPortOnly };

  // `monitor`: where the serial exchange goes as it happens (none: nowhere).
  // `interrupted` is asked while waiting; true ends the wait at once.
  // `monitor_time_stamps`: its lines start with their time.
  Session(app::TProgramSettings& settings, std::ostream* monitor, std::function<bool()> interrupted,
          bool monitor_time_stamps = false, DeviceChanges changes = DeviceChanges::Any);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  app::MainForm& form() { return *form_; }
  ui::HeadlessHost& host() { return host_; }

  bool PortOpen() const;
  // The port's state label and its hint: why it is not open.
  std::string PortReason() const;

  // Through a terminal: polling on until the terminal answers and "Прочитать" is
  // enabled. Directly: nothing to wait for.
  End ReachModule();

  // Waits until the button is enabled, presses it (then runs `pressed`, at once, before
  // the operation goes further) and waits for the operation's end: ProgressTicks back at 0
  // and no CurrentOperation.
  End Operate(ui::Button& button, const std::function<void()>& pressed = {});

 private:
  bool RunUntil(const std::function<bool()>& done);
  bool Stopped() const;
  // The port is being closed and reopened after a device change.
  bool Reopening() const;
  bool OwnPortGone();

  ui::HeadlessHost host_;  // first: the constructing thread is the UI thread
  std::unique_ptr<app::MainForm> form_;
  std::unique_ptr<serial::DeviceWatcher> watcher_;
  std::unique_ptr<MonitorEcho> echo_;
  std::function<bool()> interrupted_;
  bool was_interrupted_ = false;
  ui::Host::TimerId wake_timer_ = 0;
};

}  // namespace cli
