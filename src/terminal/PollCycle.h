#pragma once

// The poll cycle: one request to the weighing terminal always outstanding while polling
// is on, version and serial number in turn, and the pass-through request that hands the
// line to a Wi-Fi operation.

#include <cstddef>
#include <cstdint>
#include <span>

#include "terminal/FrameReceiver.h"
#include "ui/OneShot.h"

namespace app {
class MainForm;
}

namespace terminal {

class PollCycle {
 public:
  explicit PollCycle(app::MainForm& form);
  ~PollCycle();

  // Sends the next request 100 ms from now (a timer, never a sleep). Each call that finds
  // polling allowed sends one request; calls made while a request waits for its pause
  // follow it, each 100 ms after the one before, as they always have on the line.
  void SendTerminalRequest();
  // Drops the request waiting for its pause and those queued behind it.
  void CancelPendingRequest();
  bool RequestPending() const { return request_pause_.pending(); }
  void DispatchTerminalFrame(std::span<const std::uint8_t> content);
  void ResetPoll();
  void ShowLinkLost();
  void ResetTerminalReceiver();
  // The reply time-out, once per timer tick while polling and no operation runs.
  void ReplyTimeoutTick();
  // The working port's packet handler.
  void ComPortDinamicReadPacket(std::span<const std::uint8_t> buffer, std::int32_t size,
                                std::uint32_t err_code);

 private:
  // The address the requests go to: 1 for a crane terminal.
  std::uint8_t RequestAddress() const;
  bool RequestAllowed() const;
  void StartRequestPause();
  void SendAfterPause();
  void WriteNextRequest();
  bool FrameFromTerminal(std::span<const std::uint8_t> content) const;
  void ForgetTerminalSession();
  void DisableOperationButtons();
  void ClearWiFiStatus();

  app::MainForm& form_;
  TerminalFrameReceiver receiver_;
  std::uint8_t sent_address_ = 0;
  ui::OneShot request_pause_;
  int queued_requests_ = 0;
};

}  // namespace terminal
