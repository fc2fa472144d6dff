#include "modules/xb24/Xb24Driver.h"

#include <algorithm>
#include <mutex>

#include "modules/xb24/Xb24Replies.h"
#include "wifi/WiFiThread.h"
#include "wifi/WorkerStates.h"

namespace modules::xb24 {

namespace {

using wifi::WiFiThreadType;

constexpr int kReadCollectTicks = 50;
constexpr int kWriteCollectTicks = 20;
constexpr int kResetCollectTicks = 20;
constexpr std::string_view kPassPhraseCommand = "ATPK";

// Sends one line with its CR and records it for the exchange log whether or not it
// went out; false when it could not be sent.
bool SendRecorded(WiFiThreadType& worker, std::string_view line) {
  std::string text(line);
  text += kLineEnd;
  const bool sent = worker.SendCommandLine(text);
  worker.AppendExchangeText(text);
  return sent;
}

// A failed send marks the operation and asks for the stage text to be shown again.
void SendOrMark(WiFiThreadType& worker, std::string_view line, WiFiThreadType::Flag& send_ok) {
  if (SendRecorded(worker, line)) return;
  send_ok.store(0);
  worker.StageEntered.store(0);
}

// The start every run hook shares. The reply-wait flags are cleared for every
// operation, not only a read: a wait aborted in an earlier operation must not fail
// this one's sends.
void BeginDialogue(WiFiThreadType& worker, int collect_ticks, WiFiThreadType::Flag& started,
                   WiFiThreadType::Flag& send_ok) {
  worker.ClearExchangeText();
  worker.Engine().WaitTicks.store(collect_ticks);
  worker.Engine().SetWorkerState(wifi::kCollecting);
  started.store(1);
  send_ok.store(1);
  worker.AwaitingReply.store(0);
  worker.AbortWait.store(0);
}

}  // namespace

void Xb24Driver::InitCommandTables() {
  // The command tables are compile-time data (Xb24Tables.h): nothing to fill.
}

void Xb24Driver::PrepareRead() {
  ReadValues.fill({});
  ReadValuesUpper.fill({});
}

void Xb24Driver::PrepareWrite() { WriteReplies.fill({}); }

void Xb24Driver::StepRead(WiFiThreadType& worker) {
  // ReplyBuffer is kept: it starts with the module's answer to "+++".
  BeginDialogue(worker, kReadCollectTicks, worker.ReadStarted, worker.ReadSendOk);
  for (const ReadCommand& command : kReadCommands) {
    SendOrMark(worker, command.line, worker.ReadSendOk);
  }
  if (!SendRecorded(worker, kLeaveCommandMode)) {
    worker.ReadSendOk.store(0);
    worker.StageEntered.store(0);
    worker.AwaitingReply.store(0);
    worker.AbortWait.store(0);
  }
  worker.StageEntered.store(0);
}

void Xb24Driver::StepWrite(WiFiThreadType& worker) {
  BeginDialogue(worker, kWriteCollectTicks, worker.WriteStarted, worker.WriteSendOk);
  for (std::size_t k = kWriteSlotCount; k-- > 0;) {
    if (WriteValues[k].empty()) continue;
    worker.CurrentCommandIndex.store(static_cast<std::int32_t>(k));
    SendOrMark(worker, std::string(kWriteCommands[k].line) + " " + WriteValues[k], worker.WriteSendOk);
  }
  for (const std::string_view line : kWriteClosing) SendOrMark(worker, line, worker.WriteSendOk);
  worker.StageEntered.store(0);
}

void Xb24Driver::StepReset(WiFiThreadType& worker) {
  BeginDialogue(worker, kResetCollectTicks, worker.ResetStarted, worker.ResetSendOk);
  for (const std::string_view line : kResetLines) SendOrMark(worker, line, worker.ResetSendOk);
  worker.StageEntered.store(0);
}

template <typename Judge>
auto Xb24Driver::JudgeSnapshot(WiFiThreadType& worker, Judge judge) {
  auto& store = worker.Engine().replies;
  std::array<std::uint8_t, wifi::kReplyBufferSize> copy{};
  std::uint32_t count = 0;
  {
    std::scoped_lock lock(store.ExchangeLock);
    count = std::min<std::uint32_t>(store.ReplyCount, wifi::kReplyBufferSize);
    WiFiThreadType::CopyReplyBytes(store.ReplyBuffer.data(), store.ReplySnapshot.data(), count);
    // The exchange log reads the snapshot up to its first zero: no older bytes after it.
    std::fill(store.ReplySnapshot.begin() + count, store.ReplySnapshot.end(), std::uint8_t{0});
    store.SnapshotCount = count;
    WiFiThreadType::CopyReplyBytes(store.ReplySnapshot.data(), copy.data(), count);
  }
  return judge(std::span<const std::uint8_t>(copy.data(), count));
}

bool Xb24Driver::ParseReadReplies(WiFiThreadType& worker) {
  ParsedRead parsed = JudgeSnapshot(worker, ParseReadTranscript);
  ReadValues = std::move(parsed.values);
  ReadValuesUpper = std::move(parsed.upper);
  return parsed.ok;
}

bool Xb24Driver::CheckWriteReplies(WiFiThreadType& worker) {
  CheckedWrite parsed = JudgeSnapshot(worker, [this](std::span<const std::uint8_t> replies) {
    return CheckWriteTranscript(replies, WriteValues);
  });
  WriteReplies = std::move(parsed.upper);
  return parsed.ok;
}

bool Xb24Driver::CheckResetReplies(WiFiThreadType& worker) {
  return JudgeSnapshot(worker, CheckResetTranscript);
}

std::string Xb24Driver::MaskSecrets(std::string_view line) const {
  if (line.size() <= kPassPhraseCommand.size() ||
      UpperAscii(line.substr(0, kPassPhraseCommand.size())) != kPassPhraseCommand) {
    return std::string(line);
  }
  // The module takes the argument with or without a blank before it.
  std::size_t argument = kPassPhraseCommand.size();
  while (argument < line.size() && line[argument] == ' ') ++argument;
  std::string masked(line.substr(0, argument));
  masked.append(line.size() - argument, '*');
  return masked;
}

}  // namespace modules::xb24
