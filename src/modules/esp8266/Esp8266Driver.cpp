#include "modules/esp8266/Esp8266Driver.h"

#include <algorithm>
#include <mutex>

#include "modules/esp8266/Esp8266Replies.h"
#include "modules/esp8266/Esp8266Syntax.h"
#include "serial/PortGate.h"
#include "wifi/WorkerStates.h"

namespace modules::esp8266 {

namespace {

using wifi::WiFiThreadType;
using Flag = WiFiThreadType::Flag;

std::string Line(std::string_view text) { return std::string(text) + std::string(kLineEnd); }

std::string EntryLine(const WriteCommand& command, const WriteArgument& argument) {
  return Line(UpperAscii(command.prefix) + argument.text);
}

// Late bytes of detection are dropped before the dialogue starts.
void Settle(WiFiThreadType& worker) {
  worker.Port().SetReadActive(true);
  worker.PauseMs(kSettleMs);
  worker.ClearReplyBuffers();
  worker.ClearExchangeText();
}

bool SendTimed(WiFiThreadType& worker, const std::string& line, int delay_ms, Flag& send_ok) {
  const bool sent = worker.SendCommandLineTimed(line, delay_ms, false, false);
  if (!sent) {
    send_ok.store(0);
    worker.StageEntered.store(0);
  }
  return sent;
}

// Takes the snapshot and upper-cases the replies in place; runs `judge` on both texts.
// False, without judging, when nothing was collected.
template <typename Judge>
bool JudgeReplies(WiFiThreadType& worker, Judge judge) {
  auto& replies = worker.Engine().replies;
  std::scoped_lock lock(replies.ExchangeLock);
  const std::uint32_t count = replies.ReplyCount;
  if (count == 0) return false;
  WiFiThreadType::CopyReplyBytes(replies.ReplyBuffer.data(), replies.ReplySnapshot.data(), count);
  replies.SnapshotCount = count;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto& byte = replies.ReplyBuffer[i];
    if (byte >= 'a' && byte <= 'z') byte = static_cast<std::uint8_t>(byte - 'a' + 'A');
  }
  const std::string_view upper(reinterpret_cast<const char*>(replies.ReplyBuffer.data()), count);
  const std::string_view received(reinterpret_cast<const char*>(replies.ReplySnapshot.data()),
                                  count);
  return judge(upper, received);
}

constexpr std::string_view kJoinEcho = "AT+CWJAP";

std::size_t ReplyCount(WiFiThreadType& worker) {
  auto& replies = worker.Engine().replies;
  std::scoped_lock lock(replies.ExchangeLock);
  return replies.ReplyCount;
}

// `before`: the reply count before the join's pause; `sent`: once it had gone out.
bool JoinFinished(WiFiThreadType& worker, std::size_t before, std::size_t sent) {
  auto& replies = worker.Engine().replies;
  std::scoped_lock lock(replies.ExchangeLock);
  const std::string_view text(reinterpret_cast<const char*>(replies.ReplyBuffer.data()),
                              replies.ReplyCount);
  // The line before may still have been answering when the join went out: its result
  // comes before the join's echo, the join's own after it.
  const std::size_t echo = text.find(kJoinEcho, std::min(before, text.size()));
  return HasFinalResult(text, echo == std::string_view::npos ? sent : echo);
}

// Keeps the collection time, and the operation's budget around it, from running out
// while the module still works on a command.
void HoldCollection(WiFiThreadType& worker) {
  auto& engine = worker.Engine();
  auto wait = engine.WaitTicks.load();
  while (wait < kHeldCollectTicks &&
         !engine.WaitTicks.compare_exchange_weak(wait, kHeldCollectTicks)) {
  }
  auto ticks = engine.ProgressTicks.load();
  while (ticks != 0 && ticks < kHeldCollectTicks + kHeldBudgetMarginTicks &&
         !engine.ProgressTicks.compare_exchange_weak(ticks, kHeldCollectTicks + kHeldBudgetMarginTicks)) {
  }
}

// A join answers at once with its echo only; its "OK" or "FAIL" comes seconds later, and
// until then every line is answered "busy p..." and not run. Waits for that final result
// result, holding the operation open meanwhile; false when the operation ended first or
// the module never finished.
bool WaitForFinalResult(WiFiThreadType& worker, std::size_t before, std::size_t sent) {
  for (long long waited = 0; waited < kJoinPatienceMs; waited += kJoinLookMs) {
    if (JoinFinished(worker, before, sent)) return true;
    if (worker.AbortWait.load() != 0 || worker.Engine().ProgressTicks.load() == 0) return false;
    HoldCollection(worker);
    worker.PauseMs(kJoinLookMs);
  }
  return JoinFinished(worker, before, sent);
}

}  // namespace

// The tables are constant data (Esp8266Tables.h); there is nothing to fill at run time.
void Esp8266Driver::InitCommandTables() {}

void Esp8266Driver::PrepareRead() { read_ = ReadStore{}; }

void Esp8266Driver::PrepareWrite() {}

void Esp8266Driver::StepRead(WiFiThreadType& worker) {
  worker.BeginCollecting(kReadCollectTicks, worker.ReadStarted, worker.ReadSendOk);
  worker.ClearExchangeText();
  Settle(worker);

  const std::string opening = Line(kReadOpeningLine);
  SendTimed(worker, opening, kReadFramingDelayMs, worker.ReadSendOk);
  worker.AppendExchangeText(opening);

  bool last_sent = false;
  for (const std::string_view command : kReadCommands) {
    if (worker.AbortWait.load() != 0) return;
    const std::string line = Line(command);
    last_sent = SendTimed(worker, line, kReadLineDelayMs, worker.ReadSendOk);
    worker.AppendExchangeText(line);
  }
  if (last_sent) worker.DialogueComplete.store(1);

  // The closing query's own outcome does not count.
  const std::string closing = Line(kReadClosingLine);
  worker.SendCommandLineTimed(closing, kReadFramingDelayMs, false, false);
  worker.AppendExchangeText(closing);
  worker.StageEntered.store(0);
}

void Esp8266Driver::StepWrite(WiFiThreadType& worker) {
  worker.ClearReplyBuffers();
  worker.ClearExchangeText();
  worker.BeginCollecting(kWriteCollectTicks, worker.WriteStarted, worker.WriteSendOk);
  Settle(worker);

  const std::string opening = Line(kWriteOpeningLine);
  SendTimed(worker, opening, kWriteOpeningDelayMs, worker.WriteSendOk);
  worker.AppendExchangeText(opening);

  for (const WriteCommand& command : kWriteCommands) {
    if (worker.AbortWait.load() != 0) return;
    const WriteArgument& argument = write_[command.entry];
    if (!argument.enabled) continue;
    worker.CurrentCommandIndex.store(static_cast<std::int32_t>(command.entry) + 1);
    const std::string line = EntryLine(command, argument);
    worker.AppendExchangeText(line);
    const std::size_t before = ReplyCount(worker);
    if (SendTimed(worker, line, kWriteLineDelayMs, worker.WriteSendOk)) {
      worker.DialogueComplete.store(1);
      if (command.entry == Entry::Join && !WaitForFinalResult(worker, before, ReplyCount(worker))) {
        worker.WriteSendOk.store(0);
      }
    }
  }

  const std::string restart = Line(kRestartLine);
  worker.AppendExchangeText(restart);
  SendTimed(worker, restart, kRestartDelayMs, worker.WriteSendOk);
  worker.StageEntered.store(0);
}

void Esp8266Driver::StepReset(WiFiThreadType& worker) {
  worker.ClearReplyBuffers();
  worker.ClearExchangeText();
  worker.BeginCollecting(kResetCollectTicks, worker.ResetStarted, worker.ResetSendOk);

  const std::string restore = Line(kRestoreLine);
  if (worker.SendCommandLine(restore)) {
    worker.DialogueComplete.store(1);
  } else {
    worker.ResetSendOk.store(0);
    worker.StageEntered.store(0);
  }
  worker.AppendExchangeText(restore);
  worker.StageEntered.store(0);
}

bool Esp8266Driver::ParseReadReplies(WiFiThreadType& worker) {
  return JudgeReplies(worker, [this](std::string_view upper, std::string_view received) {
    read_ = ParseReplies(upper, received);
    // A query answered "busy p..." was not run: its value is missing, not empty.
    return !HasBusyLine(upper);
  });
}

// A line the module refused, or did not run because it was busy, fails the write; a join
// that found no network ("FAIL") does not: the settings are stored all the same.
bool Esp8266Driver::CheckWriteReplies(WiFiThreadType& worker) {
  return JudgeReplies(worker, [](std::string_view upper, std::string_view) {
    return !HasErrorLine(upper) && !HasBusyLine(upper);
  });
}

bool Esp8266Driver::CheckResetReplies(WiFiThreadType& worker) {
  return JudgeReplies(worker, [](std::string_view upper, std::string_view) {
    return upper.find("ERROR") == std::string_view::npos &&
           upper.find("OK") != std::string_view::npos;
  });
}

std::string Esp8266Driver::MaskSecrets(std::string_view line) const {
  return MaskPassPhrases(line);
}

std::vector<std::string> Esp8266Driver::WriteLines() const {
  std::vector<std::string> lines{Line(kWriteOpeningLine)};
  for (const WriteCommand& command : kWriteCommands) {
    const WriteArgument& argument = write_[command.entry];
    if (argument.enabled) lines.push_back(EntryLine(command, argument));
  }
  lines.push_back(Line(kRestartLine));
  return lines;
}

}  // namespace modules::esp8266
