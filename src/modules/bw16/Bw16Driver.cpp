/*
 * Runs the BW16 read, write and reset dialogues on the worker thread and judges their replies
 * afterwards. Each Step hook starts collection with its own tick count and its own started and
 * send-ok flags. It then sends a fixed sequence of lines through a Dialogue, which adds the line
 * end, takes the pacer-shortened pause and appends the line to the exchange text. The Parse and
 * Check hooks then read one locked snapshot of everything collected.
 */
#include "modules/bw16/Bw16Driver.h"

#include <chrono>
#include <mutex>
#include <span>

#include "modules/bw16/Bw16Pacing.h"
#include "modules/bw16/Bw16ReplyParser.h"
#include "modules/bw16/Bw16Secrets.h"
#include "modules/bw16/Bw16Tables.h"
#include "modules/bw16/Bw16Text.h"
#include "serial/PortGate.h"
#include "wifi/ReplySearch.h"
#include "wifi/WiFiThread.h"
#include "wifi/WorkerStates.h"

namespace modules::bw16 {

using Flag = wifi::WiFiThreadType::Flag;

namespace {

// One run of a dialogue: its lines go out after their pauses, kept on schedule.
class Dialogue {
 public:
  // A Dialogue holds one Pacer, so overrun debt carries from SettleLine through the last Send of
  // one step and starts at zero for the next step.
  explicit Dialogue(wifi::WiFiThreadType& worker) : worker_(worker) {}

  // Re-arms the port and drops what detection left behind.
  void SettleLine() {
    worker_.Port().SetReadActive(true);
    const auto start = std::chrono::steady_clock::now();
    const int pause = pacer_.Shorten(kPortSettleMs);
    worker_.PauseMs(pause);
    pacer_.Took(pause, 1, std::chrono::steady_clock::now() - start);
    worker_.ClearReplyBuffers();
    worker_.ClearExchangeText();
  }

  // Sends one line (the line end is added) after its pause and records it; true when
  // sent. A pause taken twice stays two equal halves.
  bool Send(std::string_view line, int pause_ms, bool twice = false) {
    const std::string text = std::string(line) + std::string(kLineEnd);
    const int times = twice ? 2 : 1;
    // The doubled pause is shortened as a whole and then split: a 500 ms pause sent twice with 100
    // ms of debt gives Shorten(1000) = 900, so 450 ms before each send.
    const int each = pacer_.Shorten(pause_ms * times) / times;
    const auto start = std::chrono::steady_clock::now();
    const bool sent = worker_.SendCommandLineTimed(text, each, false, twice);
    pacer_.Took(each, times, std::chrono::steady_clock::now() - start);
    worker_.AppendExchangeText(text);
    return sent;
  }

  // A line whose failure clears the operation's send-ok flag.
  void SendCounted(std::string_view line, int pause_ms, bool twice, Flag& send_ok) {
    if (Send(line, pause_ms, twice)) {
      worker_.DialogueComplete.store(1);
    } else {
      send_ok.store(0);
      worker_.StageEntered.store(0);
    }
  }

 private:
  wifi::WiFiThreadType& worker_;
  Pacer pacer_;
};

}  // namespace

void Bw16Driver::InitCommandTables() {
  // Copies the constant rows into the driver's write table; the page later sets each row's enabled
  // flag and value, and StepWrite reads pause and repeat from kWriteRows at the same index.
  for (std::size_t i = 0; i < kWriteRowCount; ++i) {
    writes.rows[i].command = std::string(kWriteRows[i].command);
    writes.rows[i].long_pause = kWriteRows[i].long_pause;
  }
}

void Bw16Driver::PrepareRead() { values.Clear(); }

void Bw16Driver::PrepareWrite() {}  // no per-line write replies are kept

// --- run hooks ---

void Bw16Driver::StepRead(wifi::WiFiThreadType& worker) {
  worker.BeginCollecting(kReadCollectTicks, worker.ReadStarted, worker.ReadSendOk);
  Dialogue dialogue(worker);
  dialogue.SettleLine();
  // The module is switched to automatic connection on every read.
  dialogue.Send(kReadOpening.line, kReadOpening.pause_ms);
  // Holds the most recent line's result: DialogueComplete is set when the last line of kReadLines
  // went out, while a failed line clears ReadSendOk on its own.
  bool last_sent = false;
  for (const std::string_view line : kReadLines) {
    if (worker.AbortWait.load() != 0) return;
    last_sent = dialogue.Send(line, kReadLinePauseMs);
    if (!last_sent) {
      worker.ReadSendOk.store(0);
      worker.StageEntered.store(0);
    }
  }
  if (last_sent) worker.DialogueComplete.store(1);
  // The closing line goes out even after failed lines, and its result is not counted.
  dialogue.Send(kReadClosing.line, kReadClosing.pause_ms);
  worker.StageEntered.store(0);
}

void Bw16Driver::StepWrite(wifi::WiFiThreadType& worker) {
  worker.ClearReplyBuffers();
  worker.ClearExchangeText();
  worker.BeginCollecting(kWriteCollectTicks, worker.WriteStarted, worker.WriteSendOk);
  Dialogue dialogue(worker);
  dialogue.SettleLine();
  dialogue.Send(kWriteOpening.line, kWriteOpening.pause_ms);
  // Rows before kBleModeRow are not sent here and disabled rows are skipped; each line is the
  // upper-cased command followed by the value the page built.
  for (std::size_t i = kBleModeRow; i < kWriteRowCount; ++i) {
    if (worker.AbortWait.load() != 0) return;
    const WriteRow& row = writes.rows[i];
    if (!row.enabled) continue;
    dialogue.SendCounted(ToUpperAscii(row.command) + row.value, kWriteRows[i].pause_ms,
                         kWriteRows[i].twice, worker.WriteSendOk);
  }
  // Set by the page for an access-point-only write; a failure of the second closing line clears
  // WriteSendOk, a failure of the first does not.
  if (writes.restart_after) {
    dialogue.Send(kAccessPointClosing[0].line, kAccessPointClosing[0].pause_ms);
    if (!dialogue.Send(kAccessPointClosing[1].line, kAccessPointClosing[1].pause_ms)) {
      worker.WriteSendOk.store(0);
    }
  }
  worker.StageEntered.store(0);
}

void Bw16Driver::StepReset(wifi::WiFiThreadType& worker) {
  worker.ClearReplyBuffers();
  worker.ClearExchangeText();
  worker.BeginCollecting(kResetCollectTicks, worker.ResetStarted, worker.ResetSendOk);
  Dialogue dialogue(worker);
  // Reset skips SettleLine; only the restore line counts toward ResetSendOk and DialogueComplete.
  dialogue.Send(kResetOpening.line, kResetOpening.pause_ms);
  dialogue.SendCounted(kResetRestore.line, kResetRestore.pause_ms, false, worker.ResetSendOk);
  worker.StageEntered.store(0);
}

// --- judging hooks ---

template <typename Judge>
bool Bw16Driver::JudgeReplies(wifi::WiFiThreadType& worker, Judge judge) {
  auto& replies = worker.Engine().replies;
  // The copy and the upper-casing happen under ExchangeLock, so both views come from one state of
  // the buffer.
  std::scoped_lock lock(replies.ExchangeLock);
  const std::uint32_t count = replies.ReplyCount;
  if (count == 0) return false;
  // The snapshot keeps the original case for values, while the buffer itself is upper-cased in
  // place for case-free searching.
  wifi::WiFiThreadType::CopyReplyBytes(replies.ReplyBuffer.data(), replies.ReplySnapshot.data(),
                                       count);
  replies.SnapshotCount = count;
  wifi::UpperCaseAscii(std::span(replies.ReplyBuffer.data(), count));
  const auto text = [count](const auto& buffer) {
    const std::span<const std::uint8_t> bytes(buffer.data(), count);
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), wifi::TextLength(bytes));
  };
  return judge(text(replies.ReplySnapshot), text(replies.ReplyBuffer));
}

bool Bw16Driver::ParseReadReplies(wifi::WiFiThreadType& worker) {
  return JudgeReplies(worker, [this](std::string_view received, std::string_view upper) {
    ParseReplies(received, upper, values);
    return true;
  });
}

// Fails only on a line that is exactly ERROR; a reply with no OK still passes.
bool Bw16Driver::CheckWriteReplies(wifi::WiFiThreadType& worker) {
  return JudgeReplies(
      worker, [](std::string_view, std::string_view upper) { return !HasErrorLine(upper); });
}

bool Bw16Driver::CheckResetReplies(wifi::WiFiThreadType& worker) {
  // Stricter than the write check: ERROR anywhere fails, and an OK must appear.
  return JudgeReplies(worker, [](std::string_view, std::string_view upper) {
    if (upper.find("ERROR") != std::string_view::npos) return false;
    return upper.find("OK") != std::string_view::npos;
  });
}

std::string Bw16Driver::MaskSecrets(std::string_view line) const { return MaskPassPhrases(line); }

}  // namespace modules::bw16
