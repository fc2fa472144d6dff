// The Wi-Fi worker's primitives, its receive path and its operation states.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "modules/bw16/Bw16Driver.h"
#include "support/WorkerRig.h"
#include "wifi/ReplySearch.h"

namespace {

using std::chrono::milliseconds;
using support::WorkerRig;

// --- receive path ---

struct ReceiveCase {
  // Used as the test's name by the naming lambda at instantiation, so it must be a valid test-name
  // identifier.
  const char* name;
  int module_type;
  std::string chunk;
  // Whether AwaitingReply is still set once the chunk has been appended.
  bool awaiting_after;
  // Whether AbortWait is still set afterwards; the table expects XB24 and NINA-W to clear it when
  // their wait ends, and every other family to leave it set.
  bool abort_after;
};

class ReceiveRule : public ::testing::TestWithParam<ReceiveCase> {};

TEST_P(ReceiveRule, EndsTheWaitByTheFamilyRule) {
  const ReceiveCase& c = GetParam();
  WorkerRig rig;
  // ModuleType is an int8 atomic; the cast also lets the unknown code 9 through to show how a
  // family outside the known ones is handled.
  rig.engine.ModuleType.store(static_cast<std::int8_t>(c.module_type));
  // Both flags start set, so each case shows which of the two the family's reply rule clears.
  rig.worker->AwaitingReply.store(1);
  rig.worker->AbortWait.store(1);
  // Snapshot of the wakeup counter; any notify during the append changes it, which the last check
  // compares against the wait ending.
  const auto generation = rig.engine.wakeup.generation();

  rig.worker->AppendReceivedBytes(c.chunk);

  // The bytes are stored in full whatever the family, including chunks that do not end the wait.
  EXPECT_EQ(support::ReplyText(rig.engine), c.chunk);
  EXPECT_EQ(rig.worker->AwaitingReply.load() != 0, c.awaiting_after);
  EXPECT_EQ(rig.worker->AbortWait.load() != 0, c.abort_after);
  // A waiting sender is woken exactly when its wait ends.
  EXPECT_EQ(rig.engine.wakeup.generation() != generation, !c.awaiting_after);
}

// XB24, ESP8266, BW16, no module and unknown codes end the wait on any byte. NINA-W keeps waiting
// for "\r\nOK", whose only line end comes before the text, but stops on "OK\r" or "OK\n". SPWF
// needs a reply key (OK, AT-S.OK or AT-S.ERROR) followed by LF: a lone CR or a line without a key
// keeps it waiting.
INSTANTIATE_TEST_SUITE_P(
    Families, ReceiveRule,
    ::testing::Values(ReceiveCase{"Xb24AnyByte", wifi::kXB24, "x", false, false},
                      ReceiveCase{"Esp8266AnyByte", wifi::kESP8266, "x", false, true},
                      ReceiveCase{"Bw16AnyByte", wifi::kBW16, "x", false, true},
                      ReceiveCase{"NoModuleAnyByte", wifi::kNoModule, "x", false, true},
                      ReceiveCase{"UnknownCodeAnyByte", 9, "x", false, true},
                      ReceiveCase{"NinaWithoutLineEndWaits", wifi::kNINA_W, "\r\nOK", true, true},
                      ReceiveCase{"NinaCr", wifi::kNINA_W, "OK\r", false, false},
                      ReceiveCase{"NinaLf", wifi::kNINA_W, "OK\n", false, false},
                      ReceiveCase{"SpwfCrOnlyWaits", wifi::kSPWF, "\r\nOK\r", true, true},
                      ReceiveCase{"SpwfLfWithoutKeyWaits", wifi::kSPWF, "# ssid = x\r\n", true, true},
                      ReceiveCase{"SpwfOk", wifi::kSPWF, "\r\nOK\r\n", false, true},
                      ReceiveCase{"Spwf04Ok", wifi::kSPWF, "AT-S.OK\r\n", false, true},
                      ReceiveCase{"SpwfError", wifi::kSPWF, "AT-S.ERROR:17:x\r\n", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// LastReplyMark holds the offset of the SPWF reply key that last ended a wait, so that the same
// key cannot end a second wait.
TEST(ReceivePath, SpwfReplyEndIsUsedOnce) {
  WorkerRig rig;
  auto& w = *rig.worker;
  rig.engine.ModuleType.store(wifi::kSPWF);

  w.AwaitingReply.store(1);
  w.AppendReceivedBytes("\r\nOK\r\n");
  EXPECT_EQ(w.AwaitingReply.load(), 0);
  // 2 is the offset of the 'O' in "\r\nOK\r\n".
  EXPECT_EQ(w.LastReplyMark.load(), 2);

  // The one "OK" of the buffer has been used: a further line end does not end a wait.
  w.AwaitingReply.store(1);
  w.AppendReceivedBytes("+WIND:55:Access point started\r\n");
  // The mark stays at 2 because nothing after it matched.
  EXPECT_EQ(w.AwaitingReply.load(), 1);
  EXPECT_EQ(w.LastReplyMark.load(), 2);

  // A reply end of another kind does.
  w.AppendReceivedBytes("AT-S.OK\r\n");
  EXPECT_EQ(w.AwaitingReply.load(), 0);
  // 6 bytes of "\r\nOK\r\n" plus 31 of the +WIND line plus 3 of "AT-" give 40, the offset of the
  // 'S' in "S.OK", so an AT-S.OK match is marked at its "S.O".
  const int s_ok = static_cast<int>(std::string("\r\nOK\r\n+WIND:55:Access point started\r\nAT-").size());
  EXPECT_EQ(w.LastReplyMark.load(), s_ok);

  // Emptying the buffers forgets the mark.
  w.ClearReplyBuffers();
  // -1 lets the next search start from offset 0, as the first case of the following test shows.
  EXPECT_EQ(w.LastReplyMark.load(), -1);
}

// expected is the offset of the next reply key strictly after last_mark, or -1 when there is none.
struct SpwfReplyEndCase {
  const char* buffer;
  int last_mark;
  int expected;
};

// In "\r\nOK\r\nOK\r\n" the keys sit at 2 and 6, so mark -1 finds 2, mark 2 finds 6, mark 6 finds
// nothing. With mark 2 in the third buffer, "S.O" is found at 26 (6 + 17 + 3) before "S.ER" at 9
// is considered. In the last buffer "S.ER" at 3 is not after mark 3, so the "OK" at 19 is
// returned.
TEST(ReceivePath, SpwfSearchesOnlyAfterTheReplyEndLastUsed) {
  const std::vector<SpwfReplyEndCase> cases = {
      // Plain "OK" replies: each one ends one wait.
      {"\r\nOK\r\nOK\r\n", -1, 2},
      {"\r\nOK\r\nOK\r\n", 2, 6},
      {"\r\nOK\r\nOK\r\n", 6, -1},
      // The "OK" inside a used "AT-S.OK" ends nothing more.
      {"AT-S.OK\r\n+WIND:24:WiFi Up\r\n", 3, -1},
      {"AT-S.OK\r\nAT-S.OK\r\n", 3, 12},
      // "S.O" comes first, then "S.ER", then "OK", each looked for after the mark.
      {"\r\nOK\r\nAT-S.ERROR:17:x\r\nAT-S.OK\r\n", 2, 26},
      {"\r\nOK\r\nAT-S.ERROR:17:x\r\n", 2, 9},
      {"AT-S.ERROR:17:x\r\n\r\nOK\r\n", 3, 19},
  };
  for (const auto& c : cases) {
    const std::string text = c.buffer;
    // The span views text's bytes and is only valid while text lives, which holds within one
    // iteration.
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_EQ(wifi::FindSpwfReplyEnd(bytes, c.last_mark), c.expected)
        << text << " after " << c.last_mark;
  }
}

// The reply buffer takes at most 1998 bytes: 1990 + 9 would make 1999 and the whole chunk is
// refused, while 1990 + 8 fits and leaves room for the terminator at index 1998.
TEST(ReceivePath, ChunkThatWouldPassTheLimitIsDroppedWhole) {
  WorkerRig rig;
  auto& w = *rig.worker;
  rig.engine.ModuleType.store(wifi::kESP8266);
  w.AppendReceivedBytes(std::string(1990, 'a'));

  w.AwaitingReply.store(1);
  w.AppendReceivedBytes("123456789");  // 1999 bytes: too many
  EXPECT_EQ(rig.engine.replies.ReplyCount, 1990u);
  // A refused chunk does not end the wait even for ESP8266, where any stored byte would.
  EXPECT_EQ(w.AwaitingReply.load(), 1);

  w.AppendReceivedBytes("12345678");  // 1998 bytes: fits
  EXPECT_EQ(rig.engine.replies.ReplyCount, 1998u);
  EXPECT_EQ(w.AwaitingReply.load(), 0);
  EXPECT_EQ(support::ReplyText(rig.engine).substr(1990), "12345678");
  // The terminator is written just past the last stored byte.
  EXPECT_EQ(rig.engine.replies.ReplyBuffer[1998], 0);
}

// Two appends, "\r\nOK" then "\r\n", give two log lines "\r\n" and "OK\r\n": the monitor cuts at
// line ends and holds "OK" back until its line end arrives.
TEST(ReceivePath, ChunksAreLoggedRedInOrder) {
  WorkerRig rig;
  rig.worker->AppendReceivedBytes("\r\nOK");
  rig.worker->AppendReceivedBytes("\r\n");
  // Logging is queued to the host and only appears once its events are processed.
  rig.host.process_events();
  // Chunks join up to their line ends.
  const auto log = rig.monitor.Lines();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].bytes, "\r\n");
  EXPECT_EQ(log[1].bytes, "OK\r\n");
  EXPECT_EQ(log[0].direction, monitor::Direction::Received);
  EXPECT_EQ(log[1].direction, monitor::Direction::Received);
  // Entry 1 is the second line, the one joined from both chunks.
  EXPECT_EQ(rig.monitor.COMM_PortMonitorRichEdit.entries()[1].colour, monitor::kReceivedColour);
}

// --- buffers ---

TEST(Buffers, ExchangeTextStopsShortOfItsSize) {
  // The exchange text holds at most 1999 bytes: 1990 + 10 would reach 2000 and is refused whole,
  // an empty append changes nothing, and 1990 + 9 fits with the terminator at index 1999.
  WorkerRig rig;
  auto& w = *rig.worker;
  w.AppendExchangeText(std::string(1990, 'x'));
  w.AppendExchangeText("0123456789");  // would reach 2000
  EXPECT_EQ(w.ExchangeTextLength, 1990u);
  w.AppendExchangeText("");
  EXPECT_EQ(w.ExchangeTextLength, 1990u);
  w.AppendExchangeText("012345678");  // 1999
  EXPECT_EQ(w.ExchangeTextLength, 1999u);
  EXPECT_EQ(support::ExchangeText(w).substr(1990), "012345678");
  EXPECT_EQ(w.ExchangeText[1999], 0);

  // Clearing resets the length and writes a terminator at the start.
  w.ClearExchangeText();
  EXPECT_EQ(w.ExchangeTextLength, 0u);
  EXPECT_EQ(w.ExchangeText[0], 0);
}

// The transmit buffer also stops at 1999 bytes: 1997 + 3 is refused whole and not logged, hence
// only two log lines (the 1997 bytes and "++").
TEST(Buffers, TransmitBufferStopsShortOfItsSizeAndLogsGreen) {
  WorkerRig rig;
  auto& w = *rig.worker;
  w.SendRawBytes(std::string(1997, 'x'));
  w.SendRawBytes("+++");  // would reach 2000
  EXPECT_EQ(w.TransmitCount, 1997u);
  w.SendRawBytes("++");
  EXPECT_EQ(w.TransmitCount, 1999u);
  rig.host.process_events();
  const auto log = rig.monitor.Lines();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].bytes, "++");
  EXPECT_EQ(log[1].direction, monitor::Direction::Sent);
  EXPECT_EQ(rig.monitor.COMM_PortMonitorRichEdit.entries()[1].colour, monitor::kSentColour);
  // SendRawBytes only fills the buffer and logs; nothing reaches the line.
  EXPECT_TRUE(rig.line.writes().empty());  // the caller writes the buffer itself
}

// Every stage flag, AwaitingReply and AbortWait are set first so the reset can be checked flag by
// flag.
TEST(Buffers, ResetReceiveStateClearsTheReplyAndEveryStageFlag) {
  WorkerRig rig;
  auto& w = *rig.worker;
  w.AppendReceivedBytes("\r\nOK\r\n");
  w.SendRawBytes("AT\r\n");
  for (auto* flag : {&w.EscapeAttempted, &w.EscapeSent, &w.ModuleFound, &w.ReadStarted,
                     &w.ReadSendOk, &w.ReadResult, &w.WriteStarted, &w.WriteSendOk,
                     &w.WriteResult, &w.ResetStarted, &w.ResetSendOk, &w.ResetResult,
                     &w.StageEntered, &w.StageChanged, &w.AwaitingReply, &w.AbortWait}) {
    flag->store(1);
  }
  w.LastReplyMark.store(2);

  w.ResetReceiveState();

  // The receive state covers the transmit count, the reply count and terminator, and every flag
  // except AbortWait.
  EXPECT_EQ(w.TransmitCount, 0u);
  EXPECT_EQ(rig.engine.replies.ReplyCount, 0u);
  EXPECT_EQ(rig.engine.replies.ReplyBuffer[0], 0);
  for (auto* flag : {&w.EscapeAttempted, &w.EscapeSent, &w.ModuleFound, &w.ReadStarted,
                     &w.ReadSendOk, &w.ReadResult, &w.WriteStarted, &w.WriteSendOk,
                     &w.WriteResult, &w.ResetStarted, &w.ResetSendOk, &w.ResetResult,
                     &w.StageEntered, &w.StageChanged, &w.AwaitingReply}) {
    EXPECT_EQ(flag->load(), 0);
  }
  // Not part of the receive state.
  EXPECT_EQ(w.AbortWait.load(), 1);
  EXPECT_EQ(w.LastReplyMark.load(), 2);
}

// The snapshot is written under ExchangeLock, the lock that guards the snapshot fields shared with
// ClearReplyBuffers.
TEST(Buffers, ClearReplyBuffersEmptiesBothBuffersAndForgetsTheMark) {
  WorkerRig rig;
  auto& w = *rig.worker;
  w.AppendReceivedBytes("\r\nOK\r\n");
  {
    std::scoped_lock lock(rig.engine.replies.ExchangeLock);
    rig.engine.replies.ReplySnapshot[0] = 'x';
    rig.engine.replies.SnapshotCount = 1;
  }
  w.LastReplyMark.store(2);
  w.ClearReplyBuffers();
  EXPECT_EQ(rig.engine.replies.ReplyCount, 0u);
  // Byte 2 held 'O', so clearing zeroes the stored bytes and not just the count.
  EXPECT_EQ(rig.engine.replies.ReplyBuffer[2], 0);
  EXPECT_EQ(rig.engine.replies.ReplySnapshot[0], 0);
  EXPECT_EQ(rig.engine.replies.SnapshotCount, 0u);
  EXPECT_EQ(w.LastReplyMark.load(), -1);
}

struct FindByteCase {
  std::string run;
  char byte;
  int limit;
  int expected;
};

// FindByte searches indices 1 to limit-1 and returns the first match, so a match at index 0 is
// skipped and 0 also means not found: ",abcd" gives 0, and "ab,cd" gives 0 with limit 2 but 2 with
// limit 3.
TEST(Buffers, FindByteSkipsAMatchAtTheStart) {
  const std::vector<FindByteCase> cases = {
      {"ab,cd", ',', 5, 2}, {",ab,cd", ',', 6, 3}, {",abcd", ',', 5, 0},
      {"abcd", 'x', 4, 0},  {"ab,cd", ',', 2, 0},  {"ab,cd", ',', 3, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wifi::WiFiThreadType::FindByte(
                  reinterpret_cast<const std::uint8_t*>(c.run.data()),
                  static_cast<std::uint8_t>(c.byte), c.limit),
              c.expected)
        << c.run << " limit " << c.limit;
  }
  // Given an explicit length, BytesToText keeps the embedded NUL.
  const std::string bytes("a\0b", 3);
  EXPECT_EQ(wifi::WiFiThreadType::BytesToText(
                reinterpret_cast<const std::uint8_t*>(bytes.data()), 3),
            bytes);
}

// --- pauses ---

TEST(Pauses, DurationIsTheAbsoluteValueAndLongOnesBecome40) {
  const std::vector<std::pair<long long, long long>> cases = {
      {7000, 40}, {-300, 300}, {6000, 6000}, {6001, 40}, {-6001, 40}, {0, 0}, {INT_MIN, 40}};
  for (const auto& [ms, expected] : cases) {
    EXPECT_EQ(wifi::PauseDurationMs(ms), expected) << ms;
  }
}

TEST(Pauses, PauseMsSleepsThatDuration) {
  WorkerRig rig;
  std::vector<long long> slept;
  // The sleep function is replaced by a recorder, so the test sees each nominal duration without
  // waiting.
  rig.worker->SetSleepFunction([&](milliseconds nominal) { slept.push_back(nominal.count()); });
  rig.worker->PauseMs(7000);
  rig.worker->PauseMs(-300);
  rig.worker->PauseMs(0);
  EXPECT_EQ(slept, (std::vector<long long>{40, 300, 0}));
}

// With no sleep function set the worker really sleeps; the bound is the scaled form of 300 ms.
TEST(Pauses, RealPauseLastsAtLeastItsScaledDuration) {
  WorkerRig rig;
  const auto start = std::chrono::steady_clock::now();
  rig.worker->PauseMs(-300);
  EXPECT_GE(std::chrono::steady_clock::now() - start, ui::timing::scaled_ms(300));
}

// --- sending ---

struct SendCase {
  const char* name;
  int module_type;
  bool timed;
  int delay_ms;
  bool wait_for_reply;
  bool extra_delay;
  // Nominal durations passed to the sleep function, in order.
  std::vector<long long> pauses;
  bool awaiting_after;
};

class Send : public ::testing::TestWithParam<SendCase> {};

// Sends one fixed line and checks the pauses, the wait flag, the single write and one read
// activation.
TEST_P(Send, PausesByFamilyAndWritesTheLine) {
  const SendCase& c = GetParam();
  WorkerRig rig;
  std::vector<long long> slept;
  rig.worker->SetSleepFunction([&](milliseconds nominal) { slept.push_back(nominal.count()); });
  rig.engine.ModuleType.store(static_cast<std::int8_t>(c.module_type));

  const std::string text = "AT+TEST\r\n";
  const bool sent = c.timed ? rig.worker->SendCommandLineTimed(text, c.delay_ms,
                                                               c.wait_for_reply, c.extra_delay)
                            : rig.worker->SendCommandLine(text);

  // A send only fails when the port is absent, the write fails or a pending wait is aborted; none
  // applies here.
  EXPECT_TRUE(sent);
  EXPECT_EQ(slept, c.pauses);
  EXPECT_EQ(rig.worker->AwaitingReply.load() != 0, c.awaiting_after);
  EXPECT_EQ(rig.line.writes(), std::vector<std::string>{text});
  // Reading is started once for each line written.
  EXPECT_EQ(rig.line.read_activations(), 1);
  rig.host.process_events();
  const auto log = rig.monitor.Lines();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].bytes, text);
  EXPECT_EQ(log[0].direction, monitor::Direction::Sent);
}

// Plain sends pause 0 for XB24 and 50 for NINA-W and set AwaitingReply; the other families pause
// 40 and do not. Timed sends always set it: the delay pause is followed by a 0 pause, extra_delay
// repeats the delay except for NINA-W and SPWF, and SPWF ends with a 70 pause. Waiting for a reply
// replaces the delay with 40, 25 for NINA-W, and 0 for SPWF unless the delay is 0.
INSTANTIATE_TEST_SUITE_P(
    Families, Send,
    ::testing::Values(
        SendCase{"LineXb24", wifi::kXB24, false, 0, false, false, {0}, true},
        SendCase{"LineNina", wifi::kNINA_W, false, 0, false, false, {50}, true},
        SendCase{"LineEsp8266", wifi::kESP8266, false, 0, false, false, {40}, false},
        SendCase{"LineSpwf", wifi::kSPWF, false, 0, false, false, {40}, false},
        SendCase{"LineBw16", wifi::kBW16, false, 0, false, false, {40}, false},
        SendCase{"TimedDelay", wifi::kESP8266, true, 100, false, false, {100, 0}, true},
        SendCase{"TimedExtraDelay", wifi::kESP8266, true, 100, false, true, {100, 100, 0}, true},
        SendCase{"TimedNoExtraForNina", wifi::kNINA_W, true, 100, false, true, {100, 0}, true},
        SendCase{"TimedNoExtraForSpwf", wifi::kSPWF, true, 100, false, true, {100, 0, 70}, true},
        SendCase{"TimedLongDelayIs40", wifi::kBW16, true, 7000, false, false, {40, 0}, true},
        SendCase{"TimedNegativeDelay", wifi::kBW16, true, -300, false, false, {300, 0}, true},
        SendCase{"TimedZeroDelay", wifi::kESP8266, true, 0, false, true, {0}, true},
        SendCase{"TimedWaitEsp8266", wifi::kESP8266, true, 100, true, false, {40, 0}, true},
        SendCase{"TimedWaitNina", wifi::kNINA_W, true, 100, true, false, {25, 0}, true},
        SendCase{"TimedWaitSpwf", wifi::kSPWF, true, 100, true, false, {0, 0, 70}, true},
        SendCase{"TimedWaitZeroDelaySpwf", wifi::kSPWF, true, 0, true, false, {40, 0, 70}, true},
        SendCase{"TimedWaitIgnoresExtra", wifi::kXB24, true, 100, true, true, {40, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// 14 bytes of prefix, two 150-byte values and 6 bytes of quotes, comma and line end make 320
// bytes.
TEST(SendLongLine, GoesOutWholeBeyondTheByteCount) {
  // A long SSID and pass phrase, quoted, make a line past 255 bytes.
  const std::string text = "AT+CWJAP_DEF=\"" + std::string(150, 's') + "\",\"" +
                           std::string(150, 'p') + "\"\r\n";
  for (const bool timed : {false, true}) {
    WorkerRig rig;
    rig.worker->SetSleepFunction([](milliseconds) {});
    rig.engine.ModuleType.store(wifi::kESP8266);
    const bool sent = timed ? rig.worker->SendCommandLineTimed(text, 100, false, false)
                            : rig.worker->SendCommandLine(text);
    EXPECT_TRUE(sent) << timed;
    // Both send paths write the 320 bytes as one line.
    EXPECT_EQ(rig.line.writes(), std::vector<std::string>{text}) << timed;
  }
}

struct FailedSendCase {
  const char* name;
  int module_type;
  bool timed;
  // true clears the port gate to null; false keeps the port but makes its writes fail.
  bool port_absent;  // else the write itself fails
  // The table expects a failed plain send to clear AbortWait and a failed timed send to leave it
  // set.
  bool abort_after;
};

class FailedSend : public ::testing::TestWithParam<FailedSendCase> {};

TEST_P(FailedSend, ClearsTheFlagsAndReturnsFalse) {
  const FailedSendCase& c = GetParam();
  WorkerRig rig;
  rig.engine.ModuleType.store(static_cast<std::int8_t>(c.module_type));
  if (c.port_absent) {
    rig.gate.Set(nullptr);
  } else {
    rig.line.set_fail_writes(true);
  }
  rig.worker->AbortWait.store(1);
  const bool sent = c.timed ? rig.worker->SendCommandLineTimed("AT\r\n", 10, false, false)
                            : rig.worker->SendCommandLine("AT\r\n");
  EXPECT_FALSE(sent);
  EXPECT_EQ(rig.worker->AwaitingReply.load(), 0);
  EXPECT_EQ(rig.worker->AbortWait.load() != 0, c.abort_after);
  // No read is started when nothing went out.
  EXPECT_EQ(rig.line.read_activations(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, FailedSend,
    ::testing::Values(FailedSendCase{"LineXb24NoPort", wifi::kXB24, false, true, false},
                      FailedSendCase{"LineXb24WriteFails", wifi::kXB24, false, false, false},
                      FailedSendCase{"LineEsp8266NoPort", wifi::kESP8266, false, true, false},
                      FailedSendCase{"TimedSpwfNoPort", wifi::kSPWF, true, true, true},
                      FailedSendCase{"TimedBw16WriteFails", wifi::kBW16, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A pending wait that was aborted makes the next send fail before it writes anything.
TEST(ReplyWait, AbortedWaitFailsWithoutSending) {
  WorkerRig rig;
  rig.engine.ModuleType.store(wifi::kXB24);
  rig.worker->AwaitingReply.store(1);
  rig.worker->AbortWait.store(1);
  EXPECT_FALSE(rig.worker->SendCommandLine("ATID\r"));
  EXPECT_TRUE(rig.line.writes().empty());
}

// The sender thread blocks on the pending NINA-W wait; it ends either by AbortWait plus a notify
// or by a reply whose line end ends the wait.
TEST(ReplyWait, PendingWaitEndsByAbortOrByReply) {
  for (const bool abort : {true, false}) {
    WorkerRig rig;
    rig.engine.ModuleType.store(wifi::kNINA_W);
    rig.worker->AwaitingReply.store(1);
    // Starting from the opposite of the expected result shows the thread really stored its return
    // value.
    bool sent = !abort;
    std::thread sender([&] { sent = rig.worker->SendCommandLine("AT+UWSC=0\r\n"); });
    // Whether the sender is already waiting or not, the outcome is the same.
    if (abort) {
      rig.worker->AbortWait.store(1);
      rig.engine.wakeup.notify();
    } else {
      rig.worker->AppendReceivedBytes("\r\nOK\r\n");
    }
    sender.join();
    EXPECT_EQ(sent, !abort);
    EXPECT_EQ(rig.line.writes().size(), abort ? 0u : 1u);
  }
}

TEST(WorkerUi, ShowsTheNameAndSelectsThePageOnTheControls) {
  ui::Label module_type("WiFiModuleType");
  ui::TabSet tabs("WIFI_ModulesTab", {"XB24", "ESP8266", "SPWF0X", "NINA-W", "BW16 Ai-Thinker"});
  // The worker's UI hooks are bound to a label and a tab set and act on them by text.
  wifi::ControlsWorkerUi shown(module_type, tabs);
  shown.ShowModuleName("Не найден", ui::colour::Red);
  shown.SelectModulePage("NINA-W");
  EXPECT_EQ(module_type.text(), "Не найден");
  EXPECT_EQ(module_type.colour(), ui::colour::Red);
  EXPECT_EQ(tabs.active_name(), "NINA-W");
}

// --- the thread ---

TEST(WorkerThread, DoesNothingUntilResumed) {
  // The worker starts suspended: even with an operation, a worker state and a budget set, 30 ms
  // pass without writes or a state change.
  WorkerRig rig;
  rig.engine.CurrentOperation.store(wifi::kRead);
  rig.engine.SetWorkerState(0);
  rig.engine.SetProgressTicks(100);
  rig.host.run_for(milliseconds(30));
  EXPECT_TRUE(rig.line.writes().empty());
  EXPECT_EQ(rig.engine.WorkerState.load(), 0);

  // Resume lets the thread run the pending read through to its end.
  rig.worker->Resume();
  ASSERT_TRUE(rig.RunUntilFinished());
  EXPECT_FALSE(rig.line.writes().empty());
}

TEST(WorkerThread, IdlesWhileNoOperationRuns) {
  WorkerRig rig;
  rig.worker->Resume();
  // With no budget the worker waits in state 0 and never probes.
  ASSERT_TRUE(rig.RunUntil([] { return true; }, 0));
  EXPECT_TRUE(rig.line.writes().empty());
  EXPECT_EQ(rig.engine.WorkerState.load(), 0);
}

struct OperationCase {
  const char* name;
  int module_type;
  int operation;
  bool verdict;
  // When set, the fake line refuses the first driver line, so that send fails.
  bool line_fails;
  // Ticks the family adds to the starting budget of 100 for this operation.
  int budget_added;
  // Hook calls the fake driver records, in order.
  std::vector<std::string> hooks;
  bool succeeded;
};

class Operation : public ::testing::TestWithParam<OperationCase> {};

TEST_P(Operation, RunsTheHookWithItsBudgetAndJudges) {
  const OperationCase& c = GetParam();
  WorkerRig rig;
  // AnswerWith maps each written line to the bytes the fake module answers with.
  if (c.module_type == wifi::kXB24) {
    // XB24 sends a line only once the previous one has been answered.
    rig.AnswerWith({{"+++", "OK\r"}, {"AT+ONE\r\n", "1\r"}, {"AT+TWO\r\n", "2\r"}});
  } else {
    // Other families are answered only on the BLEMAC probe; their driver lines go unanswered.
    rig.AnswerWith({{"AT+BLEMAC?\r\n", "\r\n+BLEMAC:00:e0:4c:2a:11:f3\r\nOK\r\n"}});
  }
  auto& driver = rig.driver(c.module_type);
  driver.lines = {"AT+ONE\r\n", "AT+TWO\r\n"};
  driver.verdict = c.verdict;
  if (c.line_fails) rig.line.set_refused("AT+ONE\r\n");
  // Detection hooks are dropped so only the operation's hooks are compared.
  rig.calls.clear();

  rig.Begin(c.operation);
  ASSERT_TRUE(rig.RunUntilFinished());

  EXPECT_EQ(rig.engine.ProgressTicks.load(), 100 + c.budget_added);
  EXPECT_EQ(rig.calls.calls(), c.hooks);
  EXPECT_EQ(rig.engine.OperationSucceeded.load() != 0, c.succeeded);
  // The failed line is still recorded, and the next one still sent.
  EXPECT_EQ(support::ExchangeText(*rig.worker), "AT+ONE\r\nAT+TWO\r\n");
  // The refused line fails, yet the next one is still sent and succeeds.
  EXPECT_EQ(driver.send_results(), (std::vector<bool>{!c.line_fails, true}));

  auto& w = *rig.worker;
  const std::array<std::array<wifi::WiFiThreadType::Flag*, 3>, 3> flags = {{
      {&w.ReadStarted, &w.ReadSendOk, &w.ReadResult},
      {&w.WriteStarted, &w.WriteSendOk, &w.WriteResult},
      {&w.ResetStarted, &w.ResetSendOk, &w.ResetResult},
  }};
  // Indexing by operation-1 requires kRead, kWrite and kReset to be 1, 2 and 3 in that order.
  const auto& mine = flags[static_cast<std::size_t>(c.operation - 1)];
  EXPECT_EQ(mine[0]->load(), 1);
  EXPECT_EQ(mine[1]->load() != 0, !c.line_fails);
  EXPECT_EQ(mine[2]->load() != 0, c.succeeded);
  // The collection stage is shown once the hook has run.
  ASSERT_FALSE(rig.announced.empty());
  // 23 is the worker state at which the lines' replies are collected.
  EXPECT_EQ(rig.announced.back(), 23);
}

// XB24 adds 30 ticks only to a read, BW16 adds 50 to each operation; a reset has no prepare hook,
// and a failed send skips the judging hook and fails the operation.
INSTANTIATE_TEST_SUITE_P(
    Families, Operation,
    ::testing::Values(
        OperationCase{"Xb24Read", wifi::kXB24, wifi::kRead, true, false, 30,
                      {"XB24:PrepareRead", "XB24:StepRead", "XB24:ParseReadReplies"}, true},
        OperationCase{"Xb24Write", wifi::kXB24, wifi::kWrite, true, false, 0,
                      {"XB24:PrepareWrite", "XB24:StepWrite", "XB24:CheckWriteReplies"}, true},
        OperationCase{"Xb24Reset", wifi::kXB24, wifi::kReset, true, false, 0,
                      {"XB24:StepReset", "XB24:CheckResetReplies"}, true},
        OperationCase{"Bw16Read", wifi::kBW16, wifi::kRead, true, false, 50,
                      {"BW16:PrepareRead", "BW16:StepRead", "BW16:ParseReadReplies"}, true},
        OperationCase{"Bw16WriteRefused", wifi::kBW16, wifi::kWrite, false, false, 50,
                      {"BW16:PrepareWrite", "BW16:StepWrite", "BW16:CheckWriteReplies"}, false},
        OperationCase{"Bw16Reset", wifi::kBW16, wifi::kReset, true, false, 50,
                      {"BW16:StepReset", "BW16:CheckResetReplies"}, true},
        OperationCase{"FailedSendIsNotJudged", wifi::kBW16, wifi::kRead, true, true, 50,
                      {"BW16:PrepareRead", "BW16:StepRead"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The module answers only the escape, so every driver line after the first waits for a reply that
// never comes.
TEST(WorkerThread, StuckReplyWaitIsAbortedAtJudging) {
  WorkerRig rig;
  rig.AnswerWith({{"+++", "OK\r"}});  // an XB24 that then falls silent
  auto& driver = rig.driver(wifi::kXB24);
  driver.lines = {"ATID\r", "ATAH\r", "ATEE\r", "ATNI\r"};
  rig.calls.clear();
  rig.Begin(wifi::kRead);
  ASSERT_TRUE(rig.RunUntilFinished());

  // The aborted wait fails; a line after it is sent without waiting (nothing is
  // awaited any more), and the wait behind that one fails at once.
  EXPECT_EQ(driver.send_results(), (std::vector<bool>{true, false, true, false}));
  const auto writes = rig.line.writes();
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(writes.end() - 2, writes.end()),
            (std::vector<std::string>{"ATID\r", "ATEE\r"}));
  EXPECT_EQ(rig.worker->ReadSendOk.load(), 0);
  // ReadSendOk stayed 0, so the parse hook was not called and the operation failed.
  EXPECT_EQ(rig.calls.calls(), (std::vector<std::string>{"XB24:PrepareRead", "XB24:StepRead"}));
  EXPECT_EQ(rig.engine.OperationSucceeded.load(), 0);
}

// A BW16 dialogue sends without waiting and runs past its collection time; a line it
// has just sent is awaited until the module answers, and the end of the collection time
// must not take that for a stuck wait (it would cut the dialogue short and restart the
// module). Once the hook has returned, an unanswered line counts as stuck again.
TEST(WorkerThread, NoWaitDialogueIsNeverStuckWhileItRuns) {
  WorkerRig rig;
  modules::bw16::Bw16Driver bw16;
  bw16.InitCommandTables();
  rig.table.SetDriver(wifi::kBW16, &bw16);
  rig.AnswerWith({{"AT+BLEMAC?\r\n", "\r\n+BLEMAC:a4:00:00:00:00:01\r\nOK\r\n"}});
  int awaited_pauses = 0;
  int stuck_pauses = 0;
  // Counts only pauses taken from the collection stage on while a reply is awaited, and asks each
  // time whether the wait counts as stuck.
  rig.worker->SetSleepFunction([&](milliseconds) {
    if (rig.engine.WorkerState.load() < 23 || rig.worker->AwaitingReply.load() == 0) return;
    ++awaited_pauses;
    if (rig.worker->StuckWaitingForReply()) ++stuck_pauses;
  });
  rig.Begin(wifi::kRead);
  ASSERT_TRUE(rig.RunUntilFinished());

  EXPECT_GT(awaited_pauses, 5);  // the module fell silent after detection
  EXPECT_EQ(stuck_pauses, 0);
  // The dialogue ran to its last line although the module answered only the probe.
  EXPECT_EQ(rig.line.writes().back(), "AT+RST\r\n");  // the whole dialogue went out
  EXPECT_EQ(rig.worker->AwaitingReply.load(), 1);
  // After the hook has returned, the same unanswered line now counts as stuck.
  EXPECT_TRUE(rig.worker->StuckWaitingForReply());
}

// Destroying the worker during a reply wait must end that wait: the second line fails and is never
// written.
TEST(WorkerThread, StopEndsAReplyWaitAtOnce) {
  WorkerRig rig;
  rig.AnswerWith({{"+++", "OK\r"}});
  auto& driver = rig.driver(wifi::kXB24);
  driver.lines = {"ATID\r", "ATAH\r"};
  rig.Begin(wifi::kRead);
  // The second line waits for the first one's reply, which never comes.
  ASSERT_TRUE(rig.RunUntil([&] { return rig.engine.WorkerState.load() == 23; }, 1000));
  rig.worker.reset();
  EXPECT_EQ(driver.send_results(), (std::vector<bool>{true, false}));
  EXPECT_EQ(rig.line.writes().back(), "ATID\r");
}

}  // namespace
