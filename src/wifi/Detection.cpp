// Detection states 0-19 of the worker. Each probe is written, then the UI thread's tick
// counts its wait down and moves the worker to the matching test state.

#include "wifi/Detection.h"

#include <initializer_list>

#include "monitor/SerialMonitor.h"
#include "serial/PortGate.h"
#include "ui/Host.h"
#include "wifi/ModuleTypes.h"
#include "wifi/ReplySearch.h"
#include "wifi/WiFiThread.h"
#include "wifi/WorkerUi.h"

namespace wifi {

namespace detection {

namespace {
bool ContainsAny(Reply reply, std::initializer_list<std::string_view> keys) {
  for (const auto key : keys) {
    if (ContainsText(reply, key)) return true;
  }
  return false;
}
}  // namespace

bool IsBw16Reply(Reply reply, std::uint32_t count) {
  return count >= 7 && ContainsAny(reply, {"BLEMAC:", "BUSY"});
}

bool IsEsp8266Candidate(Reply reply, std::uint32_t count) {
  // Replies that look like an SPWF or a command interpreter's error are not an ESP8266.
  return count >= 2 && ContainsText(reply, "OK") &&
         !ContainsAny(reply, {"AT-S", "ERROR", "COMMAND NOT FOUND", "WIND", "PENDING"});
}

bool ConfirmsEsp8266(Reply reply, std::uint32_t count) {
  return !(count >= 3 && ContainsText(reply, "RRO"));
}

bool IsSpwfReply(Reply reply, std::uint32_t count) {
  return count > 0 && ContainsAny(reply, {"+WIND:59:", "V_WIFI_MACADDR = ", "FI_MACADDR="});
}

bool IsSpwf04Reply(Reply reply) { return ContainsText(reply, "FI_MACADDR="); }

bool IsXb24Reply(Reply reply, std::uint32_t count) {
  return count >= 3 && reply.size() >= 3 && reply[0] == 'O' && reply[1] == 'K' &&
         reply[2] == '\r';
}

bool IsNinaWReply(Reply reply, std::uint32_t count) {
  return (count >= 2 && ContainsText(reply, "OK")) ||
         ContainsAny(reply, {"+UUWLE", "+UUWLD", "+UUWAPU", "+UUWAPD", "+UUNU", "+UUND"});
}

}  // namespace detection

using namespace detection;

void WiFiThreadType::ActOnDetectionState(int state) {
  switch (state) {
    case 0:
      ResetReceiveState();
      ModuleFound.store(0);
      engine_.ModuleType.store(kNoModule);
      engine_.Spwf04Flag.store(0);
      monitor_.Clear();
      SetState(7);
      break;

    case 7: ProbeAndWait(kBw16Probe, 8); break;
    case 9:
      if (TestReply(IsBw16Reply)) {
        engine_.ModuleType.store(kBW16);
        ModuleDetected(false);
      } else {
        TestFailed(1);
      }
      break;

    case 1: ProbeAndWait(kEchoOffProbe, 2); break;
    case 3:
      if (TestReply(IsEsp8266Candidate)) {
        ClearReplyBuffers();
        ClearExchangeText();
        engine_.ModuleType.store(kNoModule);
        SetState(4);
      } else {
        TestFailed(10);
      }
      break;

    case 4: ProbeAndWait(kEsp8266Probe, 5); break;
    case 6:
      if (TestReply(ConfirmsEsp8266)) {
        engine_.ModuleType.store(kESP8266);
        ModuleDetected(false);
      } else {
        TestFailed(10);
      }
      break;

    case 10: ProbeAndWait(kSpwfProbe, 11); break;
    case 12: {
      bool spwf04 = false;
      const bool spwf = TestReply([&](Reply reply, std::uint32_t count) {
        spwf04 = IsSpwf04Reply(reply);
        return IsSpwfReply(reply, count);
      });
      if (spwf) {
        engine_.ModuleType.store(kSPWF);
        engine_.Spwf04Flag.store(spwf04);
        WriteProbe(kSpwfAcknowledge);
        ModuleDetected(false);
      } else {
        TestFailed(13);
      }
      break;
    }

    case 13:
      // A silent pause before the escape's own guard time.
      engine_.WaitTicks.store(kSilentPauseTicks);
      SetState(14);
      StageEntered.store(0);
      break;
    case 15:
      RunOnUi([this] { host_.beep(); });
      ClearReplyBuffers();
      ClearExchangeText();
      engine_.WaitTicks.store(kGuardTimeTicks);
      SetState(16);
      break;
    case 17:
      TransmitCount = 0;
      SendRawBytes(kEscape);
      EscapeSent.store(0);
      EscapeAttempted.store(1);
      if (port_.WriteBuffer(TransmitBuffer.data(), static_cast<std::uint16_t>(TransmitCount))) {
        port_.SetReadActive(true);
        EscapeSent.store(1);
      }
      engine_.WaitTicks.store(kGuardTimeTicks);
      SetState(18);
      // The guard time after the escape shows its own stage text.
      MarkStageEntered();
      break;
    case 19:
      switch (IdentifyEscapeReply()) {
        case kXB24:
          ModuleFound.store(1);
          engine_.ModuleType.store(kXB24);
          // The run hook reads the "+++" answer first, so the reply stays.
          ModuleDetected(true);
          break;
        case kNINA_W:
          ModuleFound.store(1);
          engine_.ModuleType.store(kNINA_W);
          ModuleDetected(true);
          break;
        default:
          ModuleNotFound();
          break;
      }
      break;

    // Timed waits: announce the stage once; the UI thread's tick moves on.
    case 2: case 5: case 8: case 11: case 14: case 16:
      MarkStageEntered();
      break;
    default:  // 18: the guard time after the escape
      break;
  }
}

bool WiFiThreadType::WriteProbe(std::string_view line) {
  TransmitCount = 0;
  SendRawBytes(line);
  if (!port_.WriteBuffer(TransmitBuffer.data(), static_cast<std::uint16_t>(TransmitCount))) {
    return false;
  }
  port_.SetReadActive(true);
  return true;
}

void WiFiThreadType::ProbeAndWait(std::string_view line, int wait_state) {
  WriteProbe(line);
  engine_.WaitTicks.store(kProbeWaitTicks);
  SetState(wait_state);
  StageEntered.store(0);
}

bool WiFiThreadType::TestReply(
    const std::function<bool(std::span<const std::uint8_t>, std::uint32_t)>& test) {
  ReplyStore& store = engine_.replies;
  std::scoped_lock lock(store.ExchangeLock);
  UpperCaseAscii(std::span(store.ReplyBuffer).first(store.ReplyCount));
  return test(store.ReplyBuffer, store.ReplyCount);
}

int WiFiThreadType::IdentifyEscapeReply() {
  ReplyStore& store = engine_.replies;
  std::scoped_lock lock(store.ExchangeLock);
  if (IsXb24Reply(store.ReplyBuffer, store.ReplyCount)) return kXB24;
  UpperCaseAscii(std::span(store.ReplyBuffer).first(store.ReplyCount));
  if (IsNinaWReply(store.ReplyBuffer, store.ReplyCount)) return kNINA_W;
  return kNoModule;
}

void WiFiThreadType::TestFailed(int next_state) {
  ClearReplyBuffers();
  ClearExchangeText();
  SetState(next_state);
}

void WiFiThreadType::ModuleDetected(bool keep_reply) {
  if (!keep_reply) ClearReplyBuffers();
  ClearExchangeText();
  const std::string name =
      ModuleDisplayName(engine_.ModuleType.load(), engine_.Spwf04Flag.load() != 0);
  RunOnUi([this, name] { ui_.ShowModuleName(name, ui::colour::White); });
  ShowDetectedModulePage();
  StartOperation();
}

void WiFiThreadType::ModuleNotFound() {
  RunOnUi([this] { ui_.ShowModuleName(std::string(kNotFoundText), ui::colour::Red); });
  ShowDetectedModulePage();
  StartOperation();
}

}  // namespace wifi
