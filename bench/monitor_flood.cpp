// The serial monitor under a flood: a thread appends a million lines as fast as it can
// while the window is open (offscreen), and the UI thread's 10 ms timer notes how late each
// of its ticks comes. Prints the rate, the median, 99th-percentile and longest gap between
// ticks, and the resident memory the flood added (after the allocator handed back its
// free pages) and at its peak.
//
//   QT_QPA_PLATFORM=offscreen build-bench/monitor_flood [lines]

#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "QtLoop.h"
#include "gui/MonitorWindow.h"
#include "gui/QtHost.h"
#include "monitor/SerialMonitor.h"

namespace {

long StatusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(key)) return std::stol(line.substr(std::string(key).size()));
  }
  return -1;
}

long ResidentKiB() {
  ::malloc_trim(0);
  return StatusKiB("VmRSS:");
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
  QApplication app(argc, argv);
  gui::QtHost host;
  monitor::SerialMonitor model(host);
  QWidget main;
  auto* layout = new QVBoxLayout(&main);
  auto* anchor = new QPushButton(QStringLiteral("Начать опрос"), &main);
  layout->addWidget(anchor);
  main.resize(1000, 600);
  main.show();
  gui::MonitorWindow window(model, main, *anchor);
  model.Window.set_visible(true);
  for (int i = 0; i < 2000; ++i) model.AppendMonitorText("AT+GMR\r\n", monitor::kSentColour);
  bench::RunQtLoopUntil([&] { return window.textView().document()->blockCount() == 2000; },
                        std::chrono::seconds(10));
  const long before = ResidentKiB();

  std::vector<qint64> gaps;
  QElapsedTimer since_tick;
  QTimer tick;
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    gaps.push_back(since_tick.restart());
  });
  std::atomic<bool> done{false};
  QElapsedTimer clock;
  clock.start();
  since_tick.start();
  tick.start();
  std::thread worker([&] {
    for (int i = 0; i < lines; ++i) {
      model.AppendMonitorText("+IPD,1,24:line " + std::to_string(i) + " of the flood\r\n",
                              monitor::kReceivedColour);
    }
    done = true;
  });
  const QString last = QString::fromStdString("+IPD,1,24:line " + std::to_string(lines - 1) +
                                              " of the flood<CR><LF>");
  const bool drawn = bench::RunQtLoopUntil(
      [&] { return done && window.textView().document()->lastBlock().text() == last; },
      std::chrono::minutes(5));
  const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
  worker.join();
  tick.stop();
  if (!drawn || gaps.empty()) {
    std::fprintf(stderr, "monitor_flood: the last line was never drawn\n");
    return 2;
  }
  std::sort(gaps.begin(), gaps.end());
  const qint64 p50 = gaps[gaps.size() / 2];
  const qint64 p99 = gaps[gaps.size() * 99 / 100];
  const long after = ResidentKiB();
  std::printf("lines %d in %.2f s (%.0f lines/s)\n", lines, seconds, lines / seconds);
  std::printf("UI timer (10 ms): %zu ticks, gap median %lld ms, 99th percentile %lld ms, longest %lld ms\n",
              gaps.size(), static_cast<long long>(p50), static_cast<long long>(p99),
              static_cast<long long>(gaps.back()));
  std::printf("resident growth %ld KiB, peak resident %ld KiB, view %d lines\n", after - before,
              StatusKiB("VmHWM:"), window.textView().document()->blockCount());
  return 0;
}
