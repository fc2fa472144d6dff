#pragma once

#include <cstdint>
#include <string>

namespace terminal {

// Kinds of the next request to the terminal.
enum PollRequestKind : std::uint8_t {
  kNoRequestYet = 0,
  kVersionRequest = 1,
  kSerialNumberRequest = 2,
  kReadPassThrough = 6,
  kWritePassThrough = 7,
  kResetPassThrough = 8,
};

// The poll cycle's state, owned by the main window; UI thread only.
struct PollState {
  bool PollActive = false;
  std::uint8_t PollRequest = kNoRequestYet;
  std::uint8_t SavedPollRequest = kNoRequestYet;
  std::uint8_t PendingWiFiRequest = 0;
  std::uint8_t LastRequestCode = 0;
  bool ReplyAwaited = false;
  std::int32_t ReplyTimeoutTicks = 0;
  bool LinkLost = false;
  std::uint32_t RequestCount = 0;
  bool SerialNumberSupported = false;
  bool WiFiPassThroughSupported = false;
  std::string TerminalSoftVersion;
  std::uint32_t TerminalSerialNumber = 0;
  std::uint8_t ActiveNetAddress = 0;
};

}  // namespace terminal
