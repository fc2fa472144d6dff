/*
 * Checks the exchange-log helpers, the serial monitor's handling of two threads, and secret
 * masking. SplitExchangeLines and ExchangeLog turn module replies into memo lines under a heading.
 * SerialMonitor must keep lines in call order when sends come from a worker thread and receives
 * are posted to the UI thread, and must cut text at a zero byte. The masking tests apply a masker
 * to each line without its ending and hold received bytes in ReceivedLines until a line is
 * complete. Only masked bytes may reach Lines, the hex view and SaveText.
 */
#include <gtest/gtest.h>

#include <string>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "monitor/ExchangeLog.h"
#include "monitor/SecretMasking.h"
#include "monitor/SerialMonitor.h"
#include "ui/HeadlessHost.h"

namespace {

using Lines = std::vector<std::string>;

// Lines are cut at CRLF, CR or LF. A text ending in CRLF adds no empty last line, but one ending
// in a lone CR does, as the third case shows. A leading CRLF gives an empty first line.
TEST(SplitExchangeLines, ByTheLineEndsTheTextHas) {
  struct Case {
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"AT\r\nOK\r\n", {"AT", "OK"}},
      {"\r\nOK\r\n", {"", "OK"}},
      {"OK\rATSH\r13A2\r", {"OK", "ATSH", "13A2", ""}},
      {"a\nb", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},  // CR and LF but never the pair: cut at each
      {"no line end", {"no line end"}},
  };
  for (const auto& tc : cases) EXPECT_EQ(monitor::SplitExchangeLines(tc.text), tc.lines);
}

// With an empty module type, both memos get the not-determined heading and 31 dashes. Clear leaves
// the memo with no lines at all.
TEST(ExchangeLog, HeadingsDashesAndText) {
  monitor::ExchangeLog log;
  log.Fill("", "", "");
  EXPECT_EQ(log.WIFI_ModulesFromMemo.lines(),
            (Lines{"Тип модуля Wi-Fi не определён", std::string(31, '-')}));
  EXPECT_EQ(log.WIFI_ModulesToMemo.lines(),
            (Lines{"Тип модуля Wi-Fi не определён", std::string(31, '-')}));

  log.Fill("ESP8266", "\r\nOK\r\n", "AT+GMR\r\n");
  EXPECT_EQ(log.WIFI_ModulesFromMemo.lines(),
            (Lines{"Пришло от модуля Wi-Fi: ESP8266", std::string(31, '-'), "", "OK"}));
  EXPECT_EQ(log.WIFI_ModulesToMemo.lines(),
            (Lines{"Отправлено на модуль Wi-Fi: ESP8266", std::string(31, '-'), "AT+GMR"}));
  log.Clear();
  EXPECT_TRUE(log.WIFI_ModulesFromMemo.lines().empty());
}

TEST(SerialMonitor, KeepsTheOrderOfCallsFromBothThreadsAndStopsAtZero) {
  ui::HeadlessHost host;
  monitor::SerialMonitor monitor(host);
  constexpr int kLines = 200;
  // Sends from the worker and receives on the UI thread interleave; the lines must come
  // in the order the calls were made.
  std::mutex order_mutex;
  std::vector<std::string> order;
  // The lock covers both the record and the call, so order holds the real order in which
  // AppendMonitorText was entered from either thread.
  auto append = [&](std::string text, ui::Colour colour) {
    std::scoped_lock lock(order_mutex);
    order.push_back(text);
    monitor.AppendMonitorText(text, colour);
  };
  std::thread worker([&] {
    for (int i = 0; i < kLines; ++i) {
      append("S" + std::to_string(i) + "\r\n", monitor::kSentColour);
      // i is copied into the posted call, which runs later on the UI thread inside run_until.
      host.post([&, i] { append("R" + std::to_string(i) + "\r\n", monitor::kReceivedColour); });
    }
  });
  auto& log = monitor.COMM_PortMonitorRichEdit;
  // Pumps the UI queue until every line is in the view or 10 s pass. The join and the last
  // process_events then make sure nothing is still pending.
  host.run_until([&] { return log.entries().size() == 2 * kLines; }, std::chrono::seconds(10));
  worker.join();
  host.process_events();
  const auto lines = monitor.Lines();
  ASSERT_EQ(lines.size(), 2u * kLines);
  ASSERT_EQ(log.entries().size(), 2u * kLines);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const bool sent = order[i][0] == 'S';
    EXPECT_EQ(lines[i].bytes, order[i]);
    EXPECT_EQ(lines[i].direction, sent ? monitor::Direction::Sent : monitor::Direction::Received);
    EXPECT_EQ(log.entries()[i].colour, sent ? monitor::kSentColour : monitor::kReceivedColour);
  }

  monitor.Clear();
  // Seven bytes with a zero after "OK". Only the bytes before the zero reach the lines and the
  // view.
  monitor.AppendMonitorText(std::string("OK\0junk", 7), monitor::kReceivedColour);
  host.process_events();
  ASSERT_EQ(monitor.Lines().size(), 1u);
  EXPECT_EQ(monitor.Lines()[0].bytes, "OK");
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].text, "OK");
}

}  // namespace

namespace {

// Masks what follows "PSK=" on a line, as a family's masker would.
std::optional<std::string> MaskPsk(std::string_view line) {
  // Unlike a masker that stops at CR or LF, this one writes stars to the end of what it is given.
  // The line ends still survive because MaskLines passes each line without them.
  std::string out(line);
  if (const auto at = out.find("PSK="); at != std::string::npos) {
    for (std::size_t i = at + 4; i < out.size(); ++i) out[i] = '*';
  }
  return out;
}

// No masker for the family: nullopt means the line is left as it is.
std::optional<std::string> NoFamily(std::string_view) { return std::nullopt; }

TEST(SecretMasking, EveryLineIsMaskedAndLineEndsStay) {
  EXPECT_EQ(monitor::MaskLines("AT+PSK=abc\r\nAT+PSK=de\rOK", MaskPsk),
            "AT+PSK=***\r\nAT+PSK=**\rOK");
  EXPECT_EQ(monitor::MaskLines("AT+PSK=abc\r\n", NoFamily), "AT+PSK=abc\r\n");
}

// Bytes of an unfinished received line are held back, so a secret is never shown half masked. Each
// completed line comes out masked, and Flush returns the held "+PS". With no family the bytes go
// out at once.
TEST(SecretMasking, ReceivedBytesAreHeldUntilTheirLineIsComplete) {
  monitor::ReceivedLines lines;
  std::string shown;
  for (const char ch : std::string("+PSK=secret\r\nOK\r\n+PS")) {
    shown += lines.Take(std::string_view(&ch, 1), MaskPsk);
  }
  EXPECT_EQ(shown, "+PSK=******\r\nOK\r\n");
  EXPECT_EQ(lines.Flush(MaskPsk), "+PS");

  // With no family known nothing is held back.
  monitor::ReceivedLines raw;
  EXPECT_EQ(raw.Take("+PSK=se", NoFamily), "+PSK=se");
}

// Masking happens before the lines are stored, so the hex view and SaveText only ever see the
// stars.
TEST(SerialMonitor, ShowsPassPhrasesMaskedInBothDirections) {
  ui::HeadlessHost host;
  monitor::SerialMonitor monitor(host);
  monitor.SetMasker(MaskPsk);
  monitor.AppendMonitorText("AT+PSK=secret\r\n", monitor::kSentColour);
  for (const char ch : std::string("+PSK=secret\r\nOK")) {
    monitor.AppendMonitorText(std::string_view(&ch, 1), monitor::kReceivedColour);
  }
  monitor.FlushReceived();
  host.process_events();
  std::string all;
  for (const auto& line : monitor.Lines()) all += line.bytes;
  EXPECT_EQ(all, "AT+PSK=******\r\n+PSK=******\r\nOK");
  // Nor in the view, in hex, or in what would be saved.
  monitor.MonitorHex.set_checked(true);
  std::string shown;
  for (const auto& entry : monitor.COMM_PortMonitorRichEdit.entries()) shown += entry.text + "\n";
  EXPECT_EQ(shown.find(monitor::HexText("secret")), std::string::npos) << shown;
  EXPECT_NE(shown.find(monitor::HexText("******")), std::string::npos) << shown;
  EXPECT_EQ(monitor.SaveText().find(monitor::HexText("secret")), std::string::npos);
}

}  // namespace
