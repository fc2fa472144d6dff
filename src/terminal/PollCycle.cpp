/*
 * Runs the request–reply cycle with the terminal. SendTerminalRequest schedules a request behind a
 * 100 ms one-shot pause, and WriteNextRequest encodes and writes it and arms the reply time-out.
 * ComPortDinamicReadPacket feeds port bytes to the frame receiver. A reply accepted by
 * FrameFromTerminal goes to DispatchTerminalFrame, which records its data and asks for the next
 * request, so the cycle keeps itself going. ReplyTimeoutTick counts the time-out down and on
 * expiry shows the link lost and forgets the session. While form_.engine's ProgressTicks is
 * non-zero, no requests go out and bytes go to the module.
 */
#include "terminal/PollCycle.h"

#include <algorithm>
#include <string>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "terminal/FrameCodec.h"
#include "ui/Host.h"
#include "ui/Text.h"
#include "ui/Timing.h"
#include "wifi/ModuleTypes.h"
#include "wifi/WorkerStates.h"

namespace terminal {

namespace {

constexpr std::uint8_t kVersionCommand = 0xFD;
constexpr std::uint8_t kSerialNumberCommand = 0xA1;
constexpr std::uint8_t kPassThroughCommand = 0x71;
// Reply time-out in ReplyTimeoutTick calls; reloaded on every request write and every receiver
// reset.
constexpr std::int32_t kReplyTimeoutTicks = 20;
// Longest version payload shown; a longer one is cut to this many bytes before conversion.
constexpr std::size_t kMaxVersionPayload = 198;

// The command byte sent for a request kind: the three pass-through kinds share one command, and
// any other kind gives 0.
std::uint8_t CommandFor(std::uint8_t request) {
  switch (request) {
    case kVersionRequest: return kVersionCommand;
    case kSerialNumberRequest: return kSerialNumberCommand;
    case kReadPassThrough:
    case kWritePassThrough:
    case kResetPassThrough: return kPassThroughCommand;
    default: return 0;
  }
}

}  // namespace

PollCycle::PollCycle(app::MainForm& form) : form_(form) {}
PollCycle::~PollCycle() = default;

std::uint8_t PollCycle::RequestAddress() const {
  return form_.settings().KR_210_30WIFI_Only ? 1 : form_.poll.ActiveNetAddress;
}

// Needs a connected port, polling on and no operation in progress (ProgressTicks zero);
// SendAfterPause checks it again when the pause ends.
bool PollCycle::RequestAllowed() const {
  serial::TComPort* port = form_.ports.port();
  return port != nullptr && port->GetConnected() && form_.poll.PollActive &&
         form_.engine.ProgressTicks.load() == 0;
}

void PollCycle::SendTerminalRequest() {
  if (!RequestAllowed()) return;
  // A pause is already running: this call is only counted, and SendAfterPause sends it after a
  // further pause of its own.
  if (request_pause_.pending()) {
    ++queued_requests_;
    return;
  }
  StartRequestPause();
}

void PollCycle::CancelPendingRequest() {
  request_pause_.cancel();
  queued_requests_ = 0;
}

void PollCycle::StartRequestPause() {
  request_pause_.start(form_.host(), ui::timing::scaled_ms(100), [this] { SendAfterPause(); });
}

// The pause is over: the port may have closed, polling stopped or an operation taken the
// line meanwhile, and then nothing goes out.
void PollCycle::SendAfterPause() {
  if (!RequestAllowed()) {
    // The queue is cleared as well, so no further pause starts.
    queued_requests_ = 0;
    return;
  }
  WriteNextRequest();
  // One queued request is taken per pause, so at most one pause runs at a time.
  if (queued_requests_ > 0) {
    --queued_requests_;
    StartRequestPause();
  }
}

void PollCycle::WriteNextRequest() {
  auto& poll = form_.poll;
  serial::TComPort* port = form_.ports.port();
  // Without a pending Wi-Fi request, version and serial-number requests alternate: none yet or
  // serial number gives version, and version gives serial number. A pass-through kind in
  // PollRequest is left as it is.
  if (poll.PendingWiFiRequest == 0) {
    if (poll.PollRequest == kNoRequestYet || poll.PollRequest == kSerialNumberRequest) {
      poll.PollRequest = kVersionRequest;
    } else if (poll.PollRequest == kVersionRequest) {
      poll.PollRequest = kSerialNumberRequest;
    }
  }
  const std::uint8_t command = CommandFor(poll.PollRequest);
  // A pass-through is sent only once: PollRequest goes back to SavedPollRequest so the next write
  // resumes the alternation, while the command already chosen still goes out now.
  if (command == kPassThroughCommand) {
    poll.PendingWiFiRequest = 0;
    poll.PollRequest = poll.SavedPollRequest;
  }
  // Lets DispatchTerminalFrame tell which request a version reply answered.
  poll.LastRequestCode = command;
  // FrameFromTerminal accepts only replies carrying this address.
  sent_address_ = RequestAddress();
  const auto frame = EncodeTerminalFrame(sent_address_, command);
  port->WriteBuffer(frame.data(), static_cast<std::uint16_t>(frame.size() & 0xFF));
  port->SetReadActive(true);
  poll.ReplyAwaited = true;
  // ReplyTimeoutTick counts down from here while ReplyAwaited is set.
  poll.ReplyTimeoutTicks = kReplyTimeoutTicks;
}

bool PollCycle::FrameFromTerminal(std::span<const std::uint8_t> content) const {
  // A frame that is damaged or answers another address is no reply to our request.
  const auto fields = SplitTerminalFrame(content);
  return fields && FrameCrcValid(content) && fields->address == sent_address_;
}

void PollCycle::DispatchTerminalFrame(std::span<const std::uint8_t> content) {
  auto& poll = form_.poll;
  auto& c = form_.controls;
  // A frame arriving after polling stopped is ignored, and no next request follows.
  if (!poll.PollActive) return;
  const auto fields = SplitTerminalFrame(content);
  if (!fields) return;
  const auto payload = fields->payload;

  switch (fields->command) {
    case kPassThroughCommand:
      poll.WiFiPassThroughSupported = true;
      // Non-zero ProgressTicks makes RequestAllowed fail and sends later received bytes to the
      // module.
      form_.engine.SetProgressTicks(100);
      break;
    case kSerialNumberCommand: {
      poll.TerminalSerialNumber = 0;
      // At most three payload bytes, most significant first: 0x12 0x34 0x56 gives 0x123456, and
      // 0x12 0x34 alone gives 0x123400.
      const std::size_t n = std::min<std::size_t>(payload.size(), 3);
      for (std::size_t i = 0; i < n; ++i) {
        poll.TerminalSerialNumber |= static_cast<std::uint32_t>(payload[i]) << (16 - 8 * i);
      }
      poll.SerialNumberSupported = true;
      form_.status.ShowOperationStatus(1);
      break;
    }
    case kVersionCommand: {
      const auto shown = payload.first(std::min(payload.size(), kMaxVersionPayload));
      // The shown version starts with a space and is converted from Windows-1251 to UTF-8.
      std::string version(1, ' ');
      version += ui::text::cp1251_to_utf8(std::string(shown.begin(), shown.end()));
      poll.TerminalSoftVersion = std::move(version);
      c.SoftVersion.set_text(poll.TerminalSoftVersion);
      c.SoftVersion.set_colour(ui::colour::White);
      // A version reply to a pass-through or serial-number request clears that request's supported
      // flag and shows the matching status.
      if (poll.LastRequestCode == kPassThroughCommand) {
        poll.WiFiPassThroughSupported = false;
        form_.status.ShowOperationStatus(2);
      } else if (poll.LastRequestCode == kSerialNumberCommand) {
        poll.SerialNumberSupported = false;
        form_.status.ShowOperationStatus(0);
      }
      break;
    }
    default:
      break;
  }

  // The read button is enabled only when no operation is running or in progress.
  if (form_.engine.ProgressTicks.load() == 0 &&
      form_.engine.CurrentOperation.load() == wifi::kNoOperation) {
    c.ReadButton.set_enabled(true);
  }
  // Every dispatched frame counts, whatever its command, and clears LinkLost.
  ++poll.RequestCount;
  c.RequestCounter.set_text(std::to_string(poll.RequestCount));
  poll.LinkLost = false;
  // Resetting first leaves the receiver idle and stops the time-out until WriteNextRequest re-arms
  // it.
  ResetTerminalReceiver();
  SendTerminalRequest();
}

void PollCycle::ResetTerminalReceiver() {
  receiver_.ResetTerminalReceiver();
  form_.poll.ReplyAwaited = false;
  form_.poll.ReplyTimeoutTicks = kReplyTimeoutTicks;
}

void PollCycle::ReplyTimeoutTick() {
  auto& poll = form_.poll;
  // After a link loss no reply is awaited, so each tick asks again until a dispatched frame clears
  // LinkLost.
  if (poll.LinkLost) {
    SendTerminalRequest();
    return;
  }
  // With the time-out at 20, the twentieth tick after a request reaches 0 and expires it; a value
  // already at or below zero is not counted further.
  if (!poll.ReplyAwaited || poll.ReplyTimeoutTicks <= 0) return;
  if (--poll.ReplyTimeoutTicks > 0) return;
  ShowLinkLost();
  ForgetTerminalSession();
  SendTerminalRequest();
}

// What the program knew of the terminal and of a pending operation is gone.
void PollCycle::ForgetTerminalSession() {
  auto& poll = form_.poll;
  poll.RequestCount = 0;
  // Clearing ProgressTicks and CurrentOperation lets RequestAllowed pass again and sends received
  // bytes back to the receiver.
  form_.engine.SetProgressTicks(0);
  poll.ReplyAwaited = false;
  poll.SerialNumberSupported = false;
  poll.WiFiPassThroughSupported = false;
  form_.engine.CurrentOperation.store(wifi::kNoOperation);
  ResetTerminalReceiver();
}

void PollCycle::ShowLinkLost() {
  auto& poll = form_.poll;
  auto& c = form_.controls;
  poll.PendingWiFiRequest = 0;
  // With no request kind, the first request after the loss asks for the version.
  poll.PollRequest = kNoRequestYet;
  poll.LinkLost = true;
  c.SoftVersion.set_text(" Нет связи!!!");
  c.SoftVersion.set_colour(ui::colour::Red);
  c.RequestCounter.set_text("");
  c.RequestCounter.set_colour(ui::colour::White);
  DisableOperationButtons();
  ClearWiFiStatus();
  form_.pages.LockPage();
  form_.pages.ClearPage();
}

void PollCycle::ResetPoll() {
  auto& poll = form_.poll;
  auto& c = form_.controls;
  // Pending and queued requests are dropped first, then the session is forgotten as on a link
  // loss.
  CancelPendingRequest();
  ForgetTerminalSession();

  c.RequestAddress.set_text("Начать опрос");
  c.RequestAddress.set_bold(false);
  // The poll button is enabled only when the module is not handled directly.
  c.RequestAddress.set_enabled(!form_.settings().WIFI_ModuleDirectHandling);
  for (ui::Label* label : {&c.SoftVersion, &c.SerialNumber, &c.RequestCounter}) {
    label->set_text("");
    label->set_colour(ui::colour::White);
  }
  DisableOperationButtons();
  ClearWiFiStatus();

  form_.pages.LockPage();
  form_.pages.ClearPage();

  // From here on RequestAllowed is false.
  poll.PollActive = false;
  poll.PollRequest = kNoRequestYet;
  poll.PendingWiFiRequest = 0;
  form_.poll_control.SetMainTimerEnabled(true);
}

void PollCycle::DisableOperationButtons() {
  auto& c = form_.controls;
  for (ui::Button* b : {&c.ReadButton, &c.WriteButton, &c.SetZelpo_K_Button, &c.ReSetWiFiButton}) {
    b->set_enabled(false);
  }
}

void PollCycle::ClearWiFiStatus() {
  auto& c = form_.controls;
  for (ui::Label* label : {&c.WiFiMessage, &c.SecundCounter}) {
    label->set_text("");
    label->set_colour(ui::colour::Default);
  }
}

void PollCycle::ComPortDinamicReadPacket(std::span<const std::uint8_t> buffer, std::int32_t size,
                                         std::uint32_t err_code) {
  if (size <= 0) return;
  // The chunk is the first size bytes, never more than the buffer holds.
  const auto chunk = buffer.first(std::min<std::size_t>(buffer.size(), static_cast<std::size_t>(size)));
  // Without an operation in progress the bytes are terminal frames, and they are dropped while
  // polling is off.
  if (form_.engine.ProgressTicks.load() == 0) {
    if (!form_.poll.PollActive) return;
    const auto result = receiver_.DecodeTerminalBytes(chunk);
    // The receiver has reset itself. This reset also clears ReplyAwaited and reloads the time-out.
    if (result == TerminalDecodeResult::Overflow) ResetTerminalReceiver();
    if (result != TerminalDecodeResult::FrameComplete) return;
    const auto content = receiver_.Content();
    if (FrameFromTerminal(content)) {
      DispatchTerminalFrame(content);
    } else {
      // Not ours: ready for the next frame, while the time-out keeps running.
      receiver_.ResetTerminalReceiver();
    }
    return;
  }
  // During an operation each chunk beeps. It reaches the module only when the worker state is not
  // detection start, before-escape wait or finished, and the port reported no error.
  form_.host().beep();
  const int state = form_.engine.WorkerState.load();
  if (state != wifi::kDetectionStart && state != wifi::kBeforeEscapeWait &&
      state != wifi::kFinished && err_code == 0) {
    form_.ReceiveFromModule(chunk);
  }
}

}  // namespace terminal
