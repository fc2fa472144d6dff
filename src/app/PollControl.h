#pragma once

namespace app {

class MainForm;

// The poll button, the main tab switch and the 100 ms main timer.
class PollControl {
 public:
  explicit PollControl(MainForm& form);
  ~PollControl();

  void RequestAddressClick();
  // Polling off, its button back to "start", the operations out of reach.
  void StopPolling();
  void MainTabChange();
  void TakePortNumberFromBox();
  void MainTimerTimer();

  // MainTimer: enabled by ResetPoll and the poll button, disabled when polling stops.
  void SetMainTimerEnabled(bool enabled);
  bool MainTimerEnabled() const;

 private:
  // The rest of a poll start once the reopened port has had its pause.
  void StartPollingOnOpenPort();

  MainForm& form_;
  int timer_id_ = 0;
};

}  // namespace app
