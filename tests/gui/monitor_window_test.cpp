// The monitor windows as diagnosis tools, offscreen: the tool row's switches change the
// view, "Сохранить…" writes what the model holds (masked), a pause loses nothing, a save
// dialog of the window's own does not close it, and a flood of lines leaves the window's
// memory bounded.

#include <gtest/gtest.h>
#include <malloc.h>
#include <time.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "QtTestSupport.h"
#include "gui/Binders.h"
#include "gui/ExchangeLogWindow.h"
#include "gui/MonitorWindow.h"
#include "gui/QtHost.h"
#include "monitor/ExchangeLog.h"
#include "monitor/SerialMonitor.h"
#include "support/LocalTime.h"
#include "support/ScopedRuntimeDir.h"

namespace {

using gui_test::processUntil;
using monitor::WallClock;

using test::LocalTime;

// Masker set on the model: every character after "PSK=" up to the end of the line becomes an
// asterisk, keeping the length, so "PSK=terminal-key" becomes "PSK=" followed by 12 asterisks.
// Lines without the marker pass through unchanged, and a value is always returned.
std::optional<std::string> MaskPsk(std::string_view line) {
  std::string out(line);
  if (const auto at = out.find("PSK="); at != std::string::npos) {
    for (std::size_t i = at + 4; i < out.size(); ++i) out[i] = '*';
  }
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as raw bytes. A file that cannot be opened yields an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The process's resident memory, in KiB: what it holds, not the free pages the allocator
// keeps for later (those are handed back first).
long ResidentKiB() {
  ::malloc_trim(0);
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // VmRSS is six characters long, and stol skips the padding spaces before the number, which is
    // in kB. If the line is absent the function returns -1, which the flood test rejects.
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

// Builds a shown main widget holding a start button, which is passed to the monitor window as its
// anchor, and a SerialMonitor on a clock the test controls, using the PSK masker. Members are
// ordered so the host, model, main widget and anchor exist before the window that takes them.
struct MonitorRig {
  MonitorRig() {
    auto* layout = new QVBoxLayout(&main);
    layout->addWidget(anchor);
    main.resize(1000, 600);
    main.show();
    // The model reads the rig's now on each append, so tests set exact time stamps by advancing
    // now.
    model.SetClock([this] { return now; });
    model.SetMasker(MaskPsk);
  }
  template <typename Widget>
  Widget& find(const char* name) {
    // Latin-1 is enough because every object name looked up is ASCII.
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return *widget;
  }
  QString text() const { return window.textView().toPlainText(); }

  gui::QtHost host;
  monitor::SerialMonitor model{host};
  QWidget main;
  // Owned by main through its Qt parent, so it is never deleted separately.
  QPushButton* anchor = new QPushButton(QStringLiteral("Начать опрос"), &main);
  gui::MonitorWindow window{model, main, *anchor};
  // 14:03:07.009, the first stamp the time-stamp test expects.
  WallClock::time_point now = LocalTime(14, 3, 7, 9);
};

// Advancing 81 ms moves the clock from 07.009 to 07.090. The reply begins with its own line break,
// so it splits into an empty CR LF line and an OK line, both stamped 07.090.
void KnownExchange(MonitorRig& rig) {
  rig.model.AppendMonitorText("AT+CWSAP_CUR=\"KR\",PSK=terminal-key\r\n", monitor::kSentColour);
  rig.now += std::chrono::milliseconds(81);
  rig.model.AppendMonitorText("\r\nOK\r\n", monitor::kReceivedColour);
}

// Turning on time stamps rewrites the three existing lines with their stamps. Hex then shows
// bytes, for example OK CR LF as 4F 4B 0D 0A. The hex is built from the masked text, and both
// switches restyle the same three blocks rather than adding new ones.
TEST(MonitorWindowTools, TimeStampsAndHexOnAKnownExchange) {
  MonitorRig rig;
  rig.model.Window.set_visible(true);
  KnownExchange(rig);
  ASSERT_TRUE(processUntil([&] {
    return rig.text() == "AT+CWSAP_CUR=\"KR\",PSK=************<CR><LF>\n<CR><LF>\nOK<CR><LF>";
  })) << rig.text().toStdString();

  auto& times = rig.find<QCheckBox>("MonitorTimeStamps");
  EXPECT_EQ(times.text(), QStringLiteral("Время"));
  times.click();
  ASSERT_TRUE(processUntil([&] {
    return rig.text() ==
           "14:03:07.009 AT+CWSAP_CUR=\"KR\",PSK=************<CR><LF>\n"
           "14:03:07.090 <CR><LF>\n14:03:07.090 OK<CR><LF>";
  })) << rig.text().toStdString();

  rig.find<QCheckBox>("MonitorHex").click();
  ASSERT_TRUE(processUntil([&] { return rig.text().endsWith("\n14:03:07.090 4F 4B 0D 0A"); }))
      << rig.text().toStdString();
  EXPECT_FALSE(rig.text().contains(QStringLiteral("74 65 72 6D")));  // "term" of the pass phrase
  EXPECT_EQ(rig.window.textView().document()->blockCount(), 3);
}

// Save writes every entry, masked, with its stamp and a direction mark: > for sent and < for
// received. It then reports the path in the status label. A directory as target must fail with the
// failure prefix shown.
TEST(MonitorWindowTools, SaveWritesTheFileAndTellsHowItWent) {
  test::ScopedRuntimeDir dir;
  const std::string path = dir.path() + "/monitor.txt";
  MonitorRig rig;
  KnownExchange(rig);
  std::string chosen = path;
  // Replaces the file dialog with a lambda that reads chosen at each click, so changing chosen
  // redirects the next save.
  rig.model.MonitorSave.SetPathChooser([&] { return std::optional<std::string>(chosen); });
  auto& save = rig.find<QPushButton>("MonitorSave");
  EXPECT_EQ(save.text(), QStringLiteral("Сохранить…"));
  save.click();
  EXPECT_EQ(ReadFile(path),
            "14:03:07.009 > AT+CWSAP_CUR=\"KR\",PSK=************<CR><LF>\n"
            "14:03:07.090 < <CR><LF>\n"
            "14:03:07.090 < OK<CR><LF>\n");
  auto& status = rig.find<QLabel>("MonitorSaveStatus");
  EXPECT_EQ(status.text(), QString::fromStdString("Сохранено: " + path));

  chosen = dir.path();  // a directory cannot be replaced by a file
  save.click();
  EXPECT_TRUE(status.text().startsWith(QStringLiteral("Не удалось сохранить: "))) << status.text().toStdString();
  // The file from the first save still holds only masked text after the failed attempt.
  EXPECT_EQ(ReadFile(path).find("terminal-key"), std::string::npos);
}

// The exchange log window saves through the same chooser mechanism. The received module reply is
// marked with < and the sent command with >.
TEST(MonitorWindowTools, ExchangeLogSaves) {
  test::ScopedRuntimeDir dir;
  const std::string path = dir.path() + "/exchange.txt";
  monitor::ExchangeLog model;
  QWidget main;
  // Owned by main through its Qt parent.
  auto* anchor = new QPushButton(&main);
  gui::ExchangeLogWindow window(model, main, *anchor);
  model.Fill("BW16 Ai-Thinker", "\r\nOK\r\n", "AT+WJAP=ssid,********\r\n");
  model.ExchangeLogSave.SetPathChooser([&] { return std::optional<std::string>(path); });
  auto* save = window.findChild<QPushButton*>(QStringLiteral("ExchangeLogSave"));
  ASSERT_NE(save, nullptr);
  save->click();
  const std::string text = ReadFile(path);
  EXPECT_TRUE(text.starts_with("< Пришло от модуля Wi-Fi: BW16 Ai-Thinker\n")) << text;
  EXPECT_TRUE(text.ends_with("> AT+WJAP=ssid,********\n")) << text;
  auto* status = window.findChild<QLabel*>(QStringLiteral("ExchangeLogSaveStatus"));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(), QString::fromStdString("Сохранено: " + path));
}

// While paused, lines are kept by the model but not shown. Flushing the text binder proves nothing
// is merely waiting to be delivered. On resume the 500 held lines appear, in order, after the
// first one.
TEST(MonitorWindowTools, PauseAndResumeLoseNothing) {
  MonitorRig rig;
  rig.model.AppendMonitorText("AT\r\n", monitor::kSentColour);
  ASSERT_TRUE(processUntil([&] { return rig.text() == "AT<CR><LF>"; }));
  auto& pause = rig.find<QCheckBox>("MonitorPause");
  pause.click();
  ASSERT_TRUE(rig.model.MonitorPause.checked());
  for (int i = 0; i < 500; ++i) {
    // Each line's text and its CR LF arrive as separate appends, and the view must join them into
    // one block per line.
    rig.model.AppendMonitorText("+CWLAP:" + std::to_string(i), monitor::kReceivedColour);
    rig.model.AppendMonitorText("\r\n", monitor::kReceivedColour);
    if (i % 50 == 0) processUntil([] { return true; });
  }
  rig.window.textBinder().flush();
  EXPECT_EQ(rig.text(), QStringLiteral("AT<CR><LF>"));  // held while paused

  pause.click();
  // 501 blocks: the AT line plus the 500 held ones.
  ASSERT_TRUE(processUntil([&] { return rig.window.textView().document()->blockCount() == 501; }));
  const QTextDocument& document = *rig.window.textView().document();
  for (int i = 0; i < 500; ++i) {
    ASSERT_EQ(document.findBlockByNumber(i + 1).text(),
              QString::fromStdString("+CWLAP:" + std::to_string(i) + "<CR><LF>"));
  }
}

// A dialog parented to the monitor window taking focus must not count as leaving it, so the window
// stays shown and the model's visible flag stays set. Activating the main window afterwards does
// hide it.
TEST(MonitorWindowTools, ItsOwnDialogDoesNotCloseIt) {
  MonitorRig rig;
  rig.model.Window.set_visible(true);
  ASSERT_TRUE(processUntil([&] { return rig.window.isActiveWindow(); }));
  QDialog dialog(&rig.window);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(processUntil([&] { return dialog.isActiveWindow(); }));
  EXPECT_TRUE(rig.window.isVisible());
  EXPECT_TRUE(rig.model.Window.visible());
  dialog.close();
  rig.window.activateWindow();
  ASSERT_TRUE(processUntil([&] { return rig.window.isActiveWindow(); }));
  rig.main.activateWindow();  // leaving it for the main window still closes it
  ASSERT_TRUE(processUntil([&] { return rig.window.isHidden(); }));
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers hold freed memory back on purpose and slow every line: the resident size
// says nothing there, and a tenth of the flood still passes the bound ten times over.
constexpr bool kResidentSizeMeans = false;
constexpr int kFlood = 100'000;
#else
// Without sanitizers the resident growth is checked, and the full million lines are sent.
constexpr bool kResidentSizeMeans = true;
constexpr int kFlood = 1'000'000;
#endif

// The view is warmed with 2000 lines before the baseline is taken. After the flood the view must
// hold exactly 10,000 blocks, the model kMonitorLineLimit entries, and resident memory may grow by
// less than the bound.
TEST(MonitorWindowTools, AMillionLineFloodLeavesTheMemoryBounded) {
  // 20 MiB expressed in KiB.
  constexpr long kBoundKiB = 20 * 1024;
  MonitorRig rig;
  rig.model.Window.set_visible(true);
  // In use before the flood: fonts, layout and caches in place.
  for (int i = 0; i < 2000; ++i) rig.model.AppendMonitorText("AT+GMR\r\n", monitor::kSentColour);
  ASSERT_TRUE(processUntil([&] { return rig.window.textView().document()->blockCount() == 2000; }));
  const long before = ResidentKiB();
  ASSERT_GT(before, 0);

  for (int i = 0; i < kFlood; ++i) {
    rig.model.AppendMonitorText("+IPD,1,24:line " + std::to_string(i) + " of the flood\r\n",
                                monitor::kReceivedColour);
    // Pumping events every 5000 lines lets the view take in the flood as it arrives rather than
    // all at once at the end.
    if (i % 5000 == 0) QCoreApplication::processEvents();
  }
  const QString last = QString::fromStdString("+IPD,1,24:line " + std::to_string(kFlood - 1) +
                                              " of the flood<CR><LF>");
  // Waits until the last line has reached the view, so the second measurement follows the whole
  // flood.
  ASSERT_TRUE(processUntil([&] { return rig.window.textView().document()->lastBlock().text() == last; }));
  const long after = ResidentKiB();

  EXPECT_EQ(rig.window.textView().document()->blockCount(), 10'000);
  EXPECT_EQ(rig.model.COMM_PortMonitorRichEdit.entries().size(), monitor::kMonitorLineLimit);
  EXPECT_EQ(rig.model.Lines().size(), monitor::kMonitorLineLimit);
  ::testing::Test::RecordProperty("resident_growth_kib", std::to_string(after - before));
  if (kResidentSizeMeans) {
    EXPECT_LT(after - before, kBoundKiB) << "before " << before << " KiB, after " << after << " KiB";
  }
}

}  // namespace
