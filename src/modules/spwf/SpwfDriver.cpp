/*
 * Runs the SPWF01/SPWF04 read, write and reset dialogues on the worker thread and judges the
 * replies each one collected. Each Step method picks the generation from Spwf04Flag, starts
 * collection with its operation's own started and send-ok flags, drops bytes left from earlier,
 * then sends table lines through Send, which clears send_ok and StageEntered on a failed send. The
 * Parse and Check methods run after collection: JudgeReplies copies the reply bytes under
 * ExchangeLock and hands an original-case view and an upper-cased view to a judge, which for a
 * read fills read_values_. Write lines take their values from write_values_, which the page fills
 * through SetWriteValue.
 */
#include "modules/spwf/SpwfDriver.h"

#include <mutex>
#include <span>

#include "serial/PortGate.h"
#include "wifi/ReplySearch.h"
#include "wifi/WorkerStates.h"

namespace modules::spwf {

namespace {
// The pause SendCommandLine takes before an SPWF line, and the one a timed SPWF send
// takes after it.
constexpr int kLinePauseMs = 40;
constexpr int kAfterSendMs = 70;
// The pause before a dialogue, so that bytes late from detection are in and dropped.
constexpr int kSettleMs = 150;
}  // namespace

void SpwfDriver::InitCommandTables() {}  // the tables are constexpr data
void SpwfDriver::PrepareRead() {}        // the parse blanks the read values itself
void SpwfDriver::PrepareWrite() {}       // no per-command reply store

std::string SpwfDriver::MaskSecrets(std::string_view line) const { return MaskPassPhrase(line); }

const Generation& SpwfDriver::GenerationOf(wifi::WiFiThreadType& worker) {
  // The generation is looked up on every call, so each Step method fetches it once at its start
  // and uses that one for all its lines.
  return worker.Engine().Spwf04Flag.load() != 0 ? kSpwf04 : kSpwf01;
}

void SpwfDriver::BeginDialogue(wifi::WiFiThreadType& worker, Flag& started, Flag& send_ok) {
  worker.BeginCollecting(kCollectTicks, started, send_ok);
  worker.ClearExchangeText();
}

void SpwfDriver::DropEarlierBytes(wifi::WiFiThreadType& worker) {
  // Reading is switched on before the pause so that bytes still arriving are taken in during it;
  // they are dropped only because the clearing comes after the 150 ms pause, and clearing first
  // would leave them in the buffers.
  worker.Port().SetReadActive(true);
  worker.PauseMs(kSettleMs);
  worker.ClearReplyBuffers();
  worker.ClearExchangeText();
}

bool SpwfDriver::Send(wifi::WiFiThreadType& worker, Flag& send_ok, const DialogueLine& line) {
  bool sent = true;
  switch (line.kind) {
    case DialogueLine::kRecord:
      // A record line only adds its text to the exchange text: nothing goes out, and it counts as
      // sent.
      worker.AppendExchangeText(line.text);
      return true;
    case DialogueLine::kEscape:
      // The escape gets no answer in command mode and no "OK" out of data mode, so it
      // must not be awaited: SendCommandLine marks nothing for this family. Its pauses
      // are those of a timed send.
      if (line.delay_ms > kLinePauseMs) worker.PauseMs(line.delay_ms - kLinePauseMs);
      // SendCommandLine pauses 40 ms before the line itself, so the pause above adds only the
      // rest: a delay of 1000 ms gives 960 ms there and 1000 ms in all, and a delay of 40 ms or
      // less adds nothing.
      sent = worker.SendCommandLine(line.text);
      worker.PauseMs(kAfterSendMs);
      worker.AppendExchangeText(line.text);
      // StageEntered is cleared after an escape even when the escape went out.
      worker.StageEntered.store(0);
      break;
    case DialogueLine::kTimed:
      sent = worker.SendCommandLineTimed(line.text, line.delay_ms, line.wait, false);
      worker.AppendExchangeText(line.text);
      break;
  }
  if (!sent) {
    send_ok.store(0);
    worker.StageEntered.store(0);
  }
  return sent;
}

bool SpwfDriver::SendAll(wifi::WiFiThreadType& worker, Flag& send_ok,
                         std::span<const DialogueLine> lines) {
  bool last = true;
  // Every line is sent even after a failure; the result is only the last line's outcome, and an
  // earlier failure shows in send_ok alone.
  for (const DialogueLine& line : lines) last = Send(worker, send_ok, line);
  return last;
}

void SpwfDriver::StepRead(wifi::WiFiThreadType& worker) {
  const Generation& generation = GenerationOf(worker);
  BeginDialogue(worker, worker.ReadStarted, worker.ReadSendOk);
  DropEarlierBytes(worker);
  SendAll(worker, worker.ReadSendOk, generation.read_opening);
  bool last = true;
  for (std::size_t i = 0; i < kReadCount; ++i) {
    const ReadCommand& command = kReadTable[i];
    // Each read line is the command's prefix and variable joined and ended by CR LF.
    const std::string line =
        std::string(command.prefix) + std::string(command.variable) + "\r\n";
    // The first line waits for the opening's reply; the others follow at their pace.
    last = Send(worker, worker.ReadSendOk,
                {.text = line, .delay_ms = i == 0 ? 0 : 150, .wait = i == 0});
  }
  // DialogueComplete is set only when the last read line went out; a failure earlier shows only in
  // ReadSendOk.
  if (last) worker.DialogueComplete.store(1);
  worker.StageEntered.store(0);
}

void SpwfDriver::StepWrite(wifi::WiFiThreadType& worker) {
  const Generation& generation = GenerationOf(worker);
  // A write clears the reply buffers and exchange text before collection starts as well as after
  // the settle pause, then marks the exchange text with a line break ahead of the opening lines.
  worker.ClearReplyBuffers();
  worker.ClearExchangeText();
  BeginDialogue(worker, worker.WriteStarted, worker.WriteSendOk);
  DropEarlierBytes(worker);
  worker.AppendExchangeText("\r\n");
  SendAll(worker, worker.WriteSendOk, generation.write_opening);
  for (std::size_t entry = 0; entry < kWriteCount; ++entry) {
    if (worker.AbortWait.load() != 0) return;  // abandoned: nothing more is sent
    const WriteValue& value = write_values_[entry];
    if (!value.enabled) continue;
    // The stored index is the write table position, with disabled entries included, not a count of
    // lines sent.
    worker.CurrentCommandIndex.store(static_cast<std::int32_t>(entry));
    const std::string line = WriteLine(kWriteTable[entry], value.value);
    // DialogueComplete is set as soon as any enabled entry goes out; with every entry disabled or
    // failing it is left as it was.
    if (Send(worker, worker.WriteSendOk, {.text = line, .delay_ms = 100, .wait = true})) {
      worker.DialogueComplete.store(1);
    }
  }
  // The closing lines go out even when entries failed, but not after an abort, which returns from
  // the loop above.
  SendAll(worker, worker.WriteSendOk, generation.write_closing);
  worker.StageEntered.store(0);
}

void SpwfDriver::StepReset(wifi::WiFiThreadType& worker) {
  const Generation& generation = GenerationOf(worker);
  BeginDialogue(worker, worker.ResetStarted, worker.ResetSendOk);
  DropEarlierBytes(worker);
  SendAll(worker, worker.ResetSendOk, generation.reset);
  worker.StageEntered.store(0);
}

template <typename Judge>
bool SpwfDriver::JudgeReplies(wifi::WiFiThreadType& worker, Judge judge) {
  wifi::ReplyStore& store = worker.Engine().replies;
  std::scoped_lock lock(store.ExchangeLock);
  // ReplyBuffer is copied into ReplySnapshot first because the upper-casing below rewrites
  // ReplyBuffer in place: the snapshot keeps the module's letter case for values, and the buffer
  // holds the upper-cased text for keys. Both views share the length TextLength finds in the first
  // count bytes.
  const std::uint32_t count = store.ReplyCount;
  wifi::WiFiThreadType::CopyReplyBytes(store.ReplyBuffer.data(), store.ReplySnapshot.data(),
                                       count);
  store.SnapshotCount = count;
  // With no bytes nothing is judged and the result is false; for a read, read_values_ was already
  // blanked, so no values of an earlier read survive.
  if (count == 0) return false;
  const auto received = std::span(store.ReplyBuffer).first(count);
  const std::size_t length = wifi::TextLength(received);
  wifi::UpperCaseAscii(received);
  const std::string_view upper(reinterpret_cast<const char*>(store.ReplyBuffer.data()), length);
  const std::string_view original(reinterpret_cast<const char*>(store.ReplySnapshot.data()),
                                  length);
  return judge(original, upper);
}

bool SpwfDriver::ParseReadReplies(wifi::WiFiThreadType& worker) {
  read_values_ = {};
  return JudgeReplies(worker, [this](std::string_view original, std::string_view upper) {
    read_values_ = ParseReadValues(original, upper);
    return true;
  });
}

bool SpwfDriver::CheckWriteReplies(wifi::WiFiThreadType& worker) {
  // Writes and resets are judged on the upper-cased text alone.
  return JudgeReplies(worker, [](std::string_view, std::string_view upper) {
    return WriteRepliesSucceeded(upper);
  });
}

bool SpwfDriver::CheckResetReplies(wifi::WiFiThreadType& worker) {
  return JudgeReplies(worker, [](std::string_view, std::string_view upper) {
    return ResetRepliesSucceeded(upper);
  });
}

}  // namespace modules::spwf
