#include "modules/ninaw/NinaWDriver.h"

#include <mutex>

#include "serial/PortGate.h"
#include "wifi/WiFiThread.h"
#include "wifi/WorkerStates.h"

namespace modules::ninaw {

namespace {

using Flag = wifi::WiFiThreadType::Flag;

constexpr std::string_view kEchoOff = "ATE0\r\n";
constexpr std::string_view kStore = "AT&W\r\n";
constexpr std::string_view kRestart = "AT+CPWROFF\r\n";
constexpr std::string_view kFactory = "AT+UFACTORY\r\n";
constexpr int kTimedDelayMs = 150;
constexpr int kRestartAfterWriteDelayMs = 200;
constexpr long long kSettleMs = 150;

// The opening every dialogue shares: collection time first (the UI thread counts it from
// here), then the operation's flags, then late bytes of detection are dropped.
void Open(wifi::WiFiThreadType& w, Flag& started, Flag& send_ok) {
  w.AwaitingReply.store(0);
  w.DialogueComplete.store(0);
  w.AbortWait.store(0);
  w.ModuleFound.store(1);
  w.Engine().WaitTicks.store(NinaWDriver::kCollectTicks);
  w.Engine().WorkerState.store(wifi::kCollecting);
  started.store(1);
  send_ok.store(1);
  w.Port().SetReadActive(true);
  w.PauseMs(kSettleMs);
  w.ClearReplyBuffers();
  w.ClearExchangeText();
}

void SendFailed(wifi::WiFiThreadType& w, Flag& send_ok) {
  send_ok.store(0);
  w.StageEntered.store(0);
}

// A line sent after a fixed pause without waiting for the previous reply.
bool SendTimed(wifi::WiFiThreadType& w, std::string_view line, int delay_ms, Flag& send_ok) {
  w.AppendExchangeText(line);
  const bool sent = w.SendCommandLineTimed(line, delay_ms, true, true);
  if (!sent) SendFailed(w, send_ok);
  return sent;
}

// A line sent once the previous reply has ended. Also the opening "ATE0": the timed send
// marks the reply as awaited only after writing, so an echo that comes back before the
// mark would leave it set and hold the next line until the collection time ran out.
bool SendAfterReply(wifi::WiFiThreadType& w, std::string_view line, Flag& send_ok) {
  w.AppendExchangeText(line);
  const bool sent = w.SendCommandLine(line);
  if (!sent) SendFailed(w, send_ok);
  return sent;
}

// The restart that ends every dialogue: once it is out, no reply is awaited any more.
void Restart(wifi::WiFiThreadType& w, int delay_ms, Flag& send_ok) {
  if (SendTimed(w, kRestart, delay_ms, send_ok)) {
    w.AwaitingReply.store(0);
    w.AbortWait.store(0);
  }
}

// The replies as received, copied into the snapshot; empty when nothing came.
std::string TakeSnapshot(wifi::WiFiThreadType& w) {
  auto& replies = w.Engine().replies;
  std::scoped_lock lock(replies.ExchangeLock);
  const std::uint32_t count = replies.ReplyCount;
  if (count == 0) return {};
  wifi::WiFiThreadType::CopyReplyBytes(replies.ReplyBuffer.data(), replies.ReplySnapshot.data(),
                                       count);
  replies.SnapshotCount = count;
  return wifi::WiFiThreadType::BytesToText(replies.ReplySnapshot.data(), count);
}

}  // namespace

void NinaWDriver::InitCommandTables() { writes_ = InitialWriteTable(); }

void NinaWDriver::PrepareRead() { store_.ClearReplies(); }

void NinaWDriver::PrepareWrite() {}  // nothing to clear before a write

void NinaWDriver::StepRead(wifi::WiFiThreadType& w) {
  Open(w, w.ReadStarted, w.ReadSendOk);
  SendAfterReply(w, kEchoOff, w.ReadSendOk);
  for (const ReadRow& row : kReadRows) {
    SendAfterReply(w, std::string(row.line) + "\r\n", w.ReadSendOk);
  }
  // A line lost on the way (a silent module's aborted wait) fails the read, even when
  // the restart itself goes out.
  Restart(w, kTimedDelayMs, w.ReadSendOk);
  w.StageEntered.store(0);
}

void NinaWDriver::StepWrite(wifi::WiFiThreadType& w) {
  Open(w, w.WriteStarted, w.WriteSendOk);
  SendAfterReply(w, kEchoOff, w.WriteSendOk);
  for (const WriteRow& row : writes_) {
    if (row.command.empty()) continue;
    if (w.AbortWait.load() != 0) {
      // The module fell silent: nothing more, not even the store and the restart.
      w.StageEntered.store(0);
      return;
    }
    if (!row.enabled) continue;
    if (SendAfterReply(w, WriteLine(row), w.WriteSendOk)) w.DialogueComplete.store(1);
  }
  SendTimed(w, kStore, kTimedDelayMs, w.WriteSendOk);
  Restart(w, kRestartAfterWriteDelayMs, w.WriteSendOk);
  w.StageEntered.store(0);
}

void NinaWDriver::StepReset(wifi::WiFiThreadType& w) {
  Open(w, w.ResetStarted, w.ResetSendOk);
  SendTimed(w, kFactory, kTimedDelayMs, w.ResetSendOk);
  Restart(w, kTimedDelayMs, w.ResetSendOk);
  w.StageEntered.store(0);
}

bool NinaWDriver::ParseReadReplies(wifi::WiFiThreadType& w) {
  store_.Clear();
  const std::string replies = TakeSnapshot(w);
  if (replies.empty()) return false;
  store_ = ParseReplies(replies);
  return true;
}

bool NinaWDriver::CheckWriteReplies(wifi::WiFiThreadType& w) {
  return WriteSucceeded(TakeSnapshot(w));
}

bool NinaWDriver::CheckResetReplies(wifi::WiFiThreadType& w) {
  return ResetSucceeded(TakeSnapshot(w));
}

std::string NinaWDriver::MaskSecrets(std::string_view line) const {
  // The pass phrase is tag 8 of a station or access-point configuration, sent as
  // "+UWSC=<id>,8,..." and, were it ever echoed or reported, "+UWSC:<id>,8,...".
  const std::string upper = UpperAscii(line);
  std::string masked(line);
  for (const std::string_view command : {std::string_view("+UWSC"), std::string_view("+UWAPC")}) {
    for (std::size_t at = upper.find(command); at != std::string::npos;
         at = upper.find(command, at + 1)) {
      std::size_t i = at + command.size();
      if (i >= upper.size() || (upper[i] != '=' && upper[i] != ':')) continue;
      ++i;
      const std::size_t digits = i;
      while (i < upper.size() && upper[i] >= '0' && upper[i] <= '9') ++i;
      if (i == digits || upper.compare(i, 3, ",8,") != 0) continue;
      for (std::size_t k = i + 3; k < masked.size(); ++k) {
        if (masked[k] != '"') masked[k] = '*';
      }
    }
  }
  return masked;
}

}  // namespace modules::ninaw
