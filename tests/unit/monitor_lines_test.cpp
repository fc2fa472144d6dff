// The serial monitor as lines: how chunks become lines, how a line is shown (time, text
// with control bytes spelled out, hex), and the monitor's view: time stamps, hex, pause,
// clear, its bound, and the saved file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/ExchangeLog.h"
#include "monitor/MonitorLines.h"
#include "monitor/SerialMonitor.h"
#include "support/LocalTime.h"
#include "support/ScopedRuntimeDir.h"
#include "ui/HeadlessHost.h"

namespace {

using monitor::Direction;
using monitor::WallClock;
// Short names, so each case table fits on a line.
constexpr Direction S = Direction::Sent;
constexpr Direction R = Direction::Received;

struct Chunk {
  Direction direction;
  std::string bytes;
};
// Only direction and bytes are compared, so expected lines need no numbers or times.
struct Line {
  Direction direction;
  std::string bytes;
  bool operator==(const Line&) const = default;
};

std::vector<Line> LinesOf(const monitor::LineStore& store) {
  std::vector<Line> out;
  for (const auto& line : store.lines()) out.push_back({line.direction, line.bytes});
  return out;
}

// Feeds the chunks in order into a fresh store. Every chunk gets the current time, since LinesOf
// drops the times anyway.
std::vector<Line> Store(const std::vector<Chunk>& chunks) {
  monitor::LineStore store;
  for (const auto& chunk : chunks) store.Add(chunk.direction, WallClock::now(), chunk.bytes);
  return LinesOf(store);
}

// The cases show the rules. A line ends after LF, or after CR when no LF follows. A CR at the end
// of a chunk stays open, so an LF in the next received chunk joins it. Received pieces without a
// line end join into one line. Every sent chunk is a line of its own and closes an unfinished
// received line. An LF received after a sent CR starts a received line rather than finishing the
// sent one.
TEST(MonitorLines, ChunksBecomeLinesAtTheirLineEnds) {
  struct Case {
    const char* name;
    std::vector<Chunk> chunks;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"CrLfSplitAcrossChunks", {{S, "AT+GMR\r\n"}, {R, "\r"}, {R, "\nOK\r"}, {R, "\n"}},
       {{S, "AT+GMR\r\n"}, {R, "\r\n"}, {R, "OK\r\n"}}},
      {"CrOnlyLines", {{S, "ATSH\r"}, {R, "13A2\r"}, {R, "OK\r"}},
       {{S, "ATSH\r"}, {R, "13A2\r"}, {R, "OK\r"}}},
      {"LfOnlyLines", {{R, "a\nb\n"}}, {{R, "a\n"}, {R, "b\n"}}},
      {"ReceivedPiecesJoin", {{R, "+UWSC:0,2,"}, {R, "\"ssid\""}}, {{R, "+UWSC:0,2,\"ssid\""}}},
      {"EachWriteIsALine", {{S, "+++"}, {S, "ATCN\r"}, {R, "OK\r"}},
       {{S, "+++"}, {S, "ATCN\r"}, {R, "OK\r"}}},
      {"ASendEndsAnUnfinishedReply", {{R, "busy p"}, {S, "AT\r\n"}, {R, "..."}},
       {{R, "busy p"}, {S, "AT\r\n"}, {R, "..."}}},
      {"AnLfAfterASentCrStartsAReceivedLine", {{S, "AT\r"}, {R, "\nOK\r\n"}},
       {{S, "AT\r"}, {R, "\n"}, {R, "OK\r\n"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Store(c.chunks), c.lines) << c.name;
}

// Line splitting must not depend on how reads are cut. The reply fed byte by byte, and in 50
// random cuts of 1 to 7 bytes, must give the same lines as the whole reply. The fixed seed 21
// makes the rounds the same on every run.
TEST(MonitorLines, AReplyInAnySplitGivesTheSameLines) {
  const std::string reply = "\r\n+CWJAP_DEF:\"Склад\",\"aa:bb\"\r\nOK\r\nbusy p...\rX\n\n";
  const auto whole = Store({{R, reply}});
  std::vector<Chunk> bytes;
  for (const char ch : reply) bytes.push_back({R, std::string(1, ch)});
  EXPECT_EQ(Store(bytes), whole);
  std::mt19937 random(21);
  for (int round = 0; round < 50; ++round) {
    std::vector<Chunk> pieces;
    // at moves on by n each time. The last substr may ask for more than is left and then returns
    // just the rest.
    for (std::size_t at = 0; at < reply.size();) {
      const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 7)(random);
      pieces.push_back({R, reply.substr(at, n)});
      at += n;
    }
    EXPECT_EQ(Store(pieces), whole) << "round " << round;
  }
}

TEST(MonitorLines, TheStoreKeepsTheLastLinesAndNumbersThem) {
  monitor::LineStore store(100);
  for (int i = 0; i < 250; ++i) store.Add(S, WallClock::now(), "AT" + std::to_string(i) + "\r\n");
  ASSERT_EQ(store.lines().size(), 100u);
  EXPECT_EQ(store.lines().front().number, 150u);
  EXPECT_EQ(store.lines().front().bytes, "AT150\r\n");
  EXPECT_EQ(store.lines().back().bytes, "AT249\r\n");
  EXPECT_EQ(store.next_number(), 250u);
  // A closed store line is not continued.
  store.Add(R, WallClock::now(), "OK");
  store.Close();
  store.Add(R, WallClock::now(), "OK");
  EXPECT_EQ(store.lines().back().bytes, "OK");
  EXPECT_EQ(store.lines().back().number, 251u);
}

using test::LocalTime;

// FormatTime zero-pads to HH:MM:SS.mmm, so 13, 5, 9, 42 gives "13:05:09.042". VisibleText names
// CR, LF, TAB and ESC, shows other control bytes and 0x7F as <0xNN>, and turns bytes above 0x7F
// into Windows-1251 text. HexText gives upper-case pairs joined by single spaces. Both give an
// empty string for no bytes.
TEST(MonitorLines, TimeTextAndHex) {
  EXPECT_EQ(monitor::FormatTime(LocalTime(13, 5, 9, 42)), "13:05:09.042");
  EXPECT_EQ(monitor::FormatTime(LocalTime(0, 0, 0, 999)), "00:00:00.999");

  struct Case {
    std::string bytes;
    std::string text;
    std::string hex;
  };
  const Case cases[] = {
      {"AT+GMR\r\n", "AT+GMR<CR><LF>", "41 54 2B 47 4D 52 0D 0A"},
      {"\xD1\xEA\xEB\xE0\xE4\r", "Склад<CR>", "D1 EA EB E0 E4 0D"},  // Windows-1251
      {"a\tb\x1B\x01\x7F", "a<TAB>b<ESC><0x01><0x7F>", "61 09 62 1B 01 7F"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(monitor::VisibleText(c.bytes), c.text);
    EXPECT_EQ(monitor::HexText(c.bytes), c.hex);
  }

  const monitor::MonitorLine line{7, R, LocalTime(9, 30, 0, 5), "OK\r\n", false};
  EXPECT_EQ(monitor::FormatLine(line, {}), "OK<CR><LF>");
  EXPECT_EQ(monitor::FormatLine(line, {true, false, false}), "09:30:00.005 OK<CR><LF>");
  EXPECT_EQ(monitor::FormatLine(line, {true, true, true}), "09:30:00.005 < 4F 4B 0D 0A");
}

// A monitor with a clock the test moves.
struct MonitorRig {
  MonitorRig() {
    monitor.SetClock([this] { return now; });
  }
  // The view is updated through the host's event queue, so events are processed before the entries
  // are read.
  std::vector<std::string> Shown() {
    host.process_events();
    std::vector<std::string> out;
    for (const auto& entry : monitor.COMM_PortMonitorRichEdit.entries()) out.push_back(entry.text);
    return out;
  }
  ui::HeadlessHost host;
  monitor::SerialMonitor monitor{host};
  WallClock::time_point now = LocalTime(12, 0, 1, 250);
};

using Shown = std::vector<std::string>;

// The sent line is stamped .250 and the received line .287, 37 ms later. The next 5 ms bring the
// rest of that line, which keeps .287, and the two new lines after it take .292. Toggling an
// option redraws the lines already shown: hex replaces the text, and turning time stamps off
// leaves hex alone. Colours follow the direction.
TEST(SerialMonitorView, TimeStampsAndHexOnAKnownExchange) {
  MonitorRig rig;
  rig.monitor.AppendMonitorText("AT+CWMODE_CUR?\r\n", monitor::kSentColour);
  rig.now += std::chrono::milliseconds(37);
  rig.monitor.AppendMonitorText("+CWMODE_CUR:1", monitor::kReceivedColour);
  rig.now += std::chrono::milliseconds(5);  // the rest of the line: its time stays
  rig.monitor.AppendMonitorText("\r\n\r\nOK\r\n", monitor::kReceivedColour);
  EXPECT_EQ(rig.Shown(), (Shown{"AT+CWMODE_CUR?<CR><LF>", "+CWMODE_CUR:1<CR><LF>", "<CR><LF>", "OK<CR><LF>"}));

  rig.monitor.MonitorTimeStamps.user_toggle();
  EXPECT_EQ(rig.Shown(), (Shown{"12:00:01.250 AT+CWMODE_CUR?<CR><LF>", "12:00:01.287 +CWMODE_CUR:1<CR><LF>",
                                "12:00:01.292 <CR><LF>", "12:00:01.292 OK<CR><LF>"}));
  rig.monitor.MonitorHex.user_toggle();
  EXPECT_EQ(rig.Shown()[3], "12:00:01.292 4F 4B 0D 0A");
  rig.monitor.MonitorTimeStamps.user_toggle();
  EXPECT_EQ(rig.Shown()[0], "41 54 2B 43 57 4D 4F 44 45 5F 43 55 52 3F 0D 0A");
  const auto& colours = rig.monitor.COMM_PortMonitorRichEdit.entries();
  EXPECT_EQ(colours[0].colour, monitor::kSentColour);
  EXPECT_EQ(colours[1].colour, monitor::kReceivedColour);
}

// Events are processed after each byte. A new line is appended once, for "O" and again for "E",
// and every later byte of an open line redraws it. "K", CR and LF on the first line plus "R" on
// the second make 4 replacements.
TEST(SerialMonitorView, AReplyArrivingByteByByteRedrawsItsLine) {
  MonitorRig rig;
  int appended = 0;
  int replaced = 0;
  auto& log = rig.monitor.COMM_PortMonitorRichEdit;
  auto a = log.appended.connect([&] { ++appended; });
  auto r = log.replaced.connect([&] { ++replaced; });
  for (const char ch : std::string("OK\r\nER")) {
    rig.monitor.AppendMonitorText(std::string_view(&ch, 1), monitor::kReceivedColour);
    rig.host.process_events();
  }
  EXPECT_EQ(rig.Shown(), (Shown{"OK<CR><LF>", "ER"}));
  EXPECT_EQ(appended, 2);
  EXPECT_EQ(replaced, 4);
}

// While paused the view stands still, but the lines are still stored. "O" and "K\r\n" join into
// one line even with events processed between them, so the first line, that line and 300 more make
// 302. Resuming shows them all in order.
TEST(SerialMonitorView, PauseKeepsTheLinesAndShowsThemOnResume) {
  MonitorRig rig;
  rig.monitor.AppendMonitorText("AT\r\n", monitor::kSentColour);
  EXPECT_EQ(rig.Shown(), Shown{"AT<CR><LF>"});
  rig.monitor.MonitorPause.user_toggle();
  rig.monitor.AppendMonitorText("O", monitor::kReceivedColour);
  rig.host.process_events();
  rig.monitor.AppendMonitorText("K\r\n", monitor::kReceivedColour);
  for (int i = 0; i < 300; ++i) rig.monitor.AppendMonitorText("AT+GMR\r\n", monitor::kSentColour);
  EXPECT_EQ(rig.Shown(), Shown{"AT<CR><LF>"});  // the view stands still
  EXPECT_EQ(rig.monitor.Lines().size(), 302u);
  rig.monitor.MonitorPause.user_toggle();
  const auto shown = rig.Shown();
  ASSERT_EQ(shown.size(), 302u);
  EXPECT_EQ(shown[1], "OK<CR><LF>");
  EXPECT_EQ(shown[301], "AT+GMR<CR><LF>");

  // "Очистить" during a pause empties the view at once; what comes after waits.
  rig.monitor.MonitorPause.user_toggle();
  rig.monitor.MonitorClear.click();
  rig.monitor.AppendMonitorText("ATE0\r\n", monitor::kSentColour);
  EXPECT_TRUE(rig.Shown().empty());
  rig.monitor.MonitorPause.user_toggle();
  EXPECT_EQ(rig.Shown(), Shown{"ATE0<CR><LF>"});
}

// Clear drops the monitor's lines and closes the unfinished "busy p", so "..." starts a new line
// instead of continuing it. Journal(0) still holds "busy p".
TEST(SerialMonitorView, ClearEmptiesTheViewAndAFloodStaysBounded) {
  MonitorRig rig;
  rig.monitor.AppendMonitorText("busy p", monitor::kReceivedColour);
  rig.monitor.MonitorClear.click();
  rig.monitor.AppendMonitorText("...", monitor::kReceivedColour);  // a new line after the clearing
  EXPECT_EQ(rig.Shown(), Shown{"..."});
  ASSERT_EQ(rig.monitor.Lines().size(), 1u);
  EXPECT_EQ(rig.monitor.Journal(0).front().bytes, "busy p");  // the echo's record keeps it

  // 3 times the limit plus 17 lines overflow the bound several times over. Both the view and
  // Journal(0) must end at exactly kMonitorLineLimit lines, with the newest last. The front check
  // against kFlood - 10'000 holds only while the limit is 10 000.
  constexpr int kFlood = 3 * static_cast<int>(monitor::kMonitorLineLimit) + 17;
  for (int i = 0; i < kFlood; ++i) {
    rig.monitor.AppendMonitorText("L" + std::to_string(i) + "\n", monitor::kReceivedColour);
    // Events are drained only every 1000 lines, so view updates pile up between drains.
    if (i % 1000 == 0) rig.host.process_events();
  }
  const auto shown = rig.Shown();
  ASSERT_EQ(shown.size(), monitor::kMonitorLineLimit);
  EXPECT_EQ(shown.back(), "L" + std::to_string(kFlood - 1) + "<LF>");
  EXPECT_EQ(shown.front(), "L" + std::to_string(kFlood - 10'000) + "<LF>");
  EXPECT_EQ(rig.monitor.Journal(0).size(), monitor::kMonitorLineLimit);
}

// Binary mode reads the bytes unchanged, with no line-end translation.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes stars from after "PSK=" up to the first CR or LF, so the line end survives whether or not
// the line is passed with it. It always returns a value, so every line goes through it.
std::optional<std::string> MaskPsk(std::string_view line) {
  std::string out(line);
  if (const auto at = out.find("PSK="); at != std::string::npos) {
    for (std::size_t i = at + 4; i < out.size() && out[i] != '\r' && out[i] != '\n'; ++i) out[i] = '*';
  }
  return out;
}

// Each saved line is the time, a ">" for sent or "<" for received, then the masked visible text,
// ended by LF. The received part arrives 120 ms later, at .370. The line added while paused is
// saved too. The file is created with mode 0600.
TEST(SerialMonitorSave, WritesMarksTimesAndMaskedTextOwnerOnly) {
  test::ScopedRuntimeDir dir;
  const std::string path = dir.path() + "/monitor.txt";
  MonitorRig rig;
  rig.monitor.SetMasker(MaskPsk);
  rig.monitor.AppendMonitorText("AT+PSK=secret\r\n", monitor::kSentColour);
  rig.now += std::chrono::milliseconds(120);
  rig.monitor.AppendMonitorText("+PSK=secret\r\nOK\r\n", monitor::kReceivedColour);
  rig.monitor.MonitorPause.user_toggle();  // what is saved is what is kept, paused or not
  rig.monitor.AppendMonitorText("\xD1\xEA\xEB\xE0\xE4\r\n", monitor::kReceivedColour);
  rig.host.process_events();

  int asked = 0;
  rig.monitor.MonitorSave.SetPathChooser([&]() -> std::optional<std::string> {
    ++asked;
    return path;
  });
  rig.monitor.MonitorSave.Button.click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ReadFile(path),
            "12:00:01.250 > AT+PSK=******<CR><LF>\n"
            "12:00:01.370 < +PSK=******<CR><LF>\n"
            "12:00:01.370 < OK<CR><LF>\n"
            "12:00:01.370 < Склад<CR><LF>\n");
  EXPECT_EQ(rig.monitor.MonitorSave.Status.text(), "Сохранено: " + path);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // Only the permission bits are compared: read and write for the owner, nothing for group or
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // In hex view the file holds the bytes; a cancelled dialog writes nothing.
  rig.monitor.MonitorHex.user_toggle();
  EXPECT_TRUE(rig.monitor.MonitorSave.SaveTo(path));
  // The first 39 characters are the 15 of "12:00:01.250 > " plus the 24 of the first eight bytes
  // in hex, ending in 2A, the code of a masked '*'. The hex of "secret" must appear nowhere in the
  // file.
  EXPECT_EQ(ReadFile(path).substr(0, 39), "12:00:01.250 > 41 54 2B 50 53 4B 3D 2A ");
  EXPECT_EQ(ReadFile(path).find(monitor::HexText("secret")), std::string::npos);
  // With the chooser returning nullopt, the click must write nothing. Removing the file first
  // makes its absence the proof.
  rig.monitor.MonitorSave.SetPathChooser([] { return std::nullopt; });
  std::filesystem::remove(path);
  rig.monitor.MonitorSave.Button.click();
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Saving onto a directory and saving into a missing directory both return false, and the status
// names the path. Afterwards the temporary directory holds only the empty target, so no partial or
// temporary file is left.
TEST(SerialMonitorSave, AFailureIsToldInTheWindowAndLeavesNothing) {
  test::ScopedRuntimeDir dir;
  const std::string target = dir.path() + "/a-directory";
  std::filesystem::create_directory(target);
  MonitorRig rig;
  rig.monitor.AppendMonitorText("AT\r\n", monitor::kSentColour);
  rig.host.process_events();
  EXPECT_FALSE(rig.monitor.MonitorSave.SaveTo(target));
  EXPECT_TRUE(rig.monitor.MonitorSave.Status.text().starts_with("Не удалось сохранить: " + target))
      << rig.monitor.MonitorSave.Status.text();
  EXPECT_FALSE(rig.monitor.MonitorSave.SaveTo(dir.path() + "/missing/monitor.txt"));
  EXPECT_TRUE(std::filesystem::is_empty(target));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path(), target) << "left behind";
  }
}

// Each memo is saved as its heading, 31 dashes and the reply lines, with every line prefixed "< "
// for the received memo or "> " for the sent one. The leading CRLF of the reply becomes a bare "<
// " line.
TEST(ExchangeLogSave, BothMemosWithTheirDirectionMarks) {
  test::ScopedRuntimeDir dir;
  const std::string path = dir.path() + "/exchange.txt";
  monitor::ExchangeLog log;
  log.Fill("ESP8266", "\r\nOK\r\n", "AT+CWJAP_DEF=\"s\",\"**\"\r\n");
  ASSERT_TRUE(log.ExchangeLogSave.SaveTo(path));
  const std::string dashes(31, '-');
  EXPECT_EQ(ReadFile(path), "< Пришло от модуля Wi-Fi: ESP8266\n< " + dashes + "\n< \n< OK\n"
                            "> Отправлено на модуль Wi-Fi: ESP8266\n> " + dashes +
                            "\n> AT+CWJAP_DEF=\"s\",\"**\"\n");
}

}  // namespace
