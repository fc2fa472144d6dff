// The window program measured from outside and from inside, against a simulator that the
// caller has started in its own process (scripts/bench.sh does all of it):
//
//   window_program start PROGRAM [RUNS]
//       Starts PROGRAM (a copy of zelpo-k-wifi-configurator with its settings file beside
//       it) with ZELPO_REPORT_READY set, RUNS times, and reports the median time from the
//       start of the process to its "ready" line (the window's first paint).
//   window_program idle SETTINGS SECONDS
//       The window, polling the terminal, no operation: CPU over SECONDS.
//   window_program read SETTINGS
//       The window, polling, then one read pressed: CPU over the whole read, and the peak
//       resident memory of the process at its end.
//   window_program latency SETTINGS SECONDS
//       How late the window's loop runs a task posted from another thread every ~7 ms:
//       median and worst over SECONDS of polling, a whole read, a whole write and a port
//       reopen (a device change). Anything the UI thread blocks on shows here.
// With ZELPO_BENCH_PAINTS set, "idle" also prints how often each widget was painted or laid
// out, which is where an idle window's CPU goes.
//
// A read and the poll button need a click, which nothing outside the offscreen window can
// give; so "idle" and "read" run the program's own window in this process: the same model,
// window and device watcher that main() builds, shown on the offscreen platform, with the
// buttons clicked through their model controls. Only the window's threads run in this
// process (the simulator is another), so the process's CPU time is the program's.
//
// Every result is one line "RESULT <name> <value>" on standard output.

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int Usage() {
  std::fprintf(stderr,
               "usage: window_program start PROGRAM [RUNS]\n"
               "       window_program idle SETTINGS SECONDS\n"
               "       window_program read SETTINGS\n"
               "       window_program latency SETTINGS SECONDS\n");
  return 2;
}

void Result(const char* name, double value) { std::printf("RESULT %s %.3f\n", name, value); }

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// --- the real program, started from outside ---

// Seconds from the spawn to the program's "ready" line; negative when it never came.
double TimeToReady(const std::string& program) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (spawned != 0) {
    ::close(pipe_fds[0]);
    return -1;
  }
  // Reads to the end of the first line, or to the end of the output.
  double elapsed = -1;
  std::string line;
  char c = 0;
  while (::read(pipe_fds[0], &c, 1) == 1) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (line == "ready") {
      elapsed = Seconds(Clock::now() - start);
      break;
    }
    line.clear();
  }
  ::kill(pid, SIGTERM);  // the program's own orderly exit
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(pipe_fds[0]);
  return elapsed;
}

int MeasureStart(const std::string& program, int runs) {
  ::setenv("ZELPO_REPORT_READY", "1", 1);
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double t = TimeToReady(program);
    if (t < 0) {
      std::fprintf(stderr, "%s never reported its window shown\n", program.c_str());
      return 1;
    }
    times.push_back(t);
  }
  std::sort(times.begin(), times.end());
  Result("start_to_window_s", times[times.size() / 2]);
  Result("start_to_window_max_s", times.back());
  return 0;
}

}  // namespace

#if __has_include(<QApplication>)
#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "QtLoop.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "gui/MainWindow.h"
#include "gui/QtHost.h"
#include "serial/DeviceWatcher.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// VmHWM of this process, in MB.
double PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(1 << 16, '\n');
  }
  return -1;
}

// ZELPO_BENCH_PAINTS set: counts the paint events of each kind of widget during the run and
// prints them at the end, to see what an idle window keeps redrawing.
class PaintCounter : public QObject {
 public:
  ~PaintCounter() override {
    for (const auto& [name, count] : counts_) std::fprintf(stderr, "paints %6d %s\n", count, name.c_str());
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint || event->type() == QEvent::LayoutRequest) {
      const char* kind = event->type() == QEvent::Paint ? "paint " : "layout ";
      ++counts_[kind + watched->objectName().toStdString() + " (" +
                watched->metaObject()->className() + ")"];
    }
    return false;
  }

 private:
  std::map<std::string, int> counts_;
};

// main() of the window program, up to the loop, with its settings taken from `path`.
class Window {
 public:
  explicit Window(const std::string& settings_path) {
    app::LoadSettings(settings_, settings_path);
    form_ = std::make_unique<app::MainForm>(host_, settings_);
    window_ = std::make_unique<gui::MainWindow>(*form_);
    watcher_ = std::make_unique<serial::DeviceWatcher>(host_);
    window_->show();
  }
  ~Window() {
    watcher_.reset();
    window_.reset();
    form_.reset();
  }

  app::MainForm& form() { return *form_; }

  // The port opened, the poll button pressed, the terminal answered.
  bool StartPolling() {
    auto& c = form_->controls;
    if (!bench::RunQtLoopUntil([&] { return c.ComPortTestUnAvailable.text() == "открыт"; }, 30s)) {
      std::fprintf(stderr, "the port did not open: %s\n", c.ComPortTestUnAvailable.text().c_str());
      return false;
    }
    c.RequestAddress.click();
    if (!bench::RunQtLoopUntil([&] { return !c.SerialNumber.text().empty() && c.ReadButton.enabled(); }, 30s)) {
      std::fprintf(stderr, "the terminal did not answer the poll\n");
      return false;
    }
    return true;
  }

 private:
  app::TProgramSettings settings_;
  gui::QtHost host_;
  std::unique_ptr<app::MainForm> form_;
  std::unique_ptr<gui::MainWindow> window_;
  std::unique_ptr<serial::DeviceWatcher> watcher_;
};

int MeasureIdle(const std::string& settings, double seconds) {
  Window window(settings);
  if (!window.StartPolling()) return 1;
  bench::RunQtLoopUntil([] { return false; }, 2s);  // let the start-up settle
  std::optional<PaintCounter> paints;
  if (std::getenv("ZELPO_BENCH_PAINTS") != nullptr) qApp->installEventFilter(&paints.emplace());
  const double cpu = CpuSeconds();
  const auto start = Clock::now();
  const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::duration<double>(seconds));
  // Nothing but the program's own loop runs while measuring.
  QEventLoop loop;
  QTimer::singleShot(span, &loop, &QEventLoop::quit);
  loop.exec();
  const double wall = Seconds(Clock::now() - start);
  if (window.form().controls.SerialNumber.text().empty()) {
    std::fprintf(stderr, "the terminal stopped answering during the idle run\n");
    return 1;
  }
  Result("idle_cpu_percent", 100.0 * (CpuSeconds() - cpu) / wall);
  Result("idle_wall_s", wall);
  return 0;
}

int MeasureRead(const std::string& settings) {
  Window window(settings);
  if (!window.StartPolling()) return 1;
  auto& form = window.form();
  const double cpu = CpuSeconds();
  const auto start = Clock::now();
  form.controls.ReadButton.click();
  if (!bench::RunQtLoopUntil([&] { return form.engine.CurrentOperation.load() == 0; }, 60s)) {
    std::fprintf(stderr, "the read did not finish\n");
    return 1;
  }
  const double wall = Seconds(Clock::now() - start);
  const double used = CpuSeconds() - cpu;
  const std::string outcome = form.controls.WiFiMessage.text();
  if (outcome != "  Параметры Wi-Fi прочитаны") {
    std::fprintf(stderr, "the read failed: \"%s\"\n", outcome.c_str());
    return 1;
  }
  Result("read_cpu_percent", 100.0 * used / wall);
  Result("read_cpu_ms", used * 1e3);
  Result("read_wall_s", wall);
  Result("read_peak_rss_mb", PeakResidentMb());
  return 0;
}

// From its own thread, posts a task to the Qt loop every ~7 ms and keeps how late each one
// ran (from the post to the start of the task).
class LatencyProbe {
 public:
  LatencyProbe() : thread_([this](std::stop_token stop) { Run(stop); }) {}
  ~LatencyProbe() { thread_.request_stop(); }

  // The delays recorded since the last call, in ms.
  std::vector<double> Take() {
    std::scoped_lock lock(mutex_);
    return std::exchange(delays_, {});
  }

 private:
  void Run(std::stop_token stop) {
    while (!stop.stop_requested()) {
      const auto posted = Clock::now();
      QMetaObject::invokeMethod(qApp, [this, posted] {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - posted).count();
        std::scoped_lock lock(mutex_);
        delays_.push_back(ms);
      }, Qt::QueuedConnection);
      std::this_thread::sleep_for(7ms);  // this thread's own pace, not the UI thread's
    }
  }

  std::mutex mutex_;
  std::vector<double> delays_;
  std::jthread thread_;
};

bool ReportLatency(const char* phase, std::vector<double> delays) {
  if (delays.empty()) {
    std::fprintf(stderr, "no posted task ran during %s\n", phase);
    return false;
  }
  std::sort(delays.begin(), delays.end());
  Result((std::string("latency_") + phase + "_median_ms").c_str(), delays[delays.size() / 2]);
  Result((std::string("latency_") + phase + "_worst_ms").c_str(), delays.back());
  Result((std::string("latency_") + phase + "_samples").c_str(), static_cast<double>(delays.size()));
  return true;
}

// Runs one whole operation pressed with `button`; false when it does not end as expected.
bool RunOperation(app::MainForm& form, ui::Button& button, const char* outcome) {
  if (!bench::RunQtLoopUntil([&] { return button.enabled(); }, 30s)) return false;
  button.click();
  if (!bench::RunQtLoopUntil([&] {
        return form.engine.CurrentOperation.load() == 0 && form.engine.ProgressTicks.load() == 0;
      }, 60s)) {
    return false;
  }
  if (form.controls.WiFiMessage.text() != outcome) {
    std::fprintf(stderr, "the operation ended with \"%s\"\n", form.controls.WiFiMessage.text().c_str());
    return false;
  }
  return true;
}

int MeasureLatency(const std::string& settings, double seconds) {
  Window window(settings);
  if (!window.StartPolling()) return 1;
  auto& form = window.form();
  auto& c = form.controls;
  LatencyProbe probe;
  bench::RunQtLoopUntil([] { return false; }, 500ms);
  probe.Take();

  const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::duration<double>(seconds));
  bench::RunQtLoopUntil([] { return false; }, span);
  if (c.SerialNumber.text().empty() || !ReportLatency("polling", probe.Take())) return 1;

  if (!RunOperation(form, c.ReadButton, "  Параметры Wi-Fi прочитаны") ||
      !ReportLatency("read", probe.Take())) {
    std::fprintf(stderr, "the read failed\n");
    return 1;
  }
  if (!RunOperation(form, c.WriteButton, "  Параметры Wi-Fi записаны") ||
      !ReportLatency("write", probe.Take())) {
    std::fprintf(stderr, "the write failed\n");
    return 1;
  }
  // A device change: polling stops, the port is closed and opened again, with its pauses.
  form.host().notify_device_change();
  bench::RunQtLoopUntil([] { return false; }, 1s);
  if (c.ComPortTestUnAvailable.text() != "открыт" || !ReportLatency("reopen", probe.Take())) {
    std::fprintf(stderr, "the port did not reopen\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) return Usage();
  const std::string mode = argv[1];
  if (mode == "start") return MeasureStart(argv[2], argc > 3 ? std::atoi(argv[3]) : 5);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  QApplication application(qt_argc, qt_argv);
  if (mode == "idle" && argc == 4) return MeasureIdle(argv[2], std::atof(argv[3]));
  if (mode == "read") return MeasureRead(argv[2]);
  if (mode == "latency" && argc == 4) return MeasureLatency(argv[2], std::atof(argv[3]));
  return Usage();
}

#else

int main(int argc, char* argv[]) {
  if (argc < 3) return Usage();
  if (std::string(argv[1]) == "start") return MeasureStart(argv[2], argc > 3 ? std::atoi(argv[3]) : 5);
  std::fprintf(stderr, "built without the window (ZELPO_GUI=OFF): only \"start\" is measured\n");
  return 1;
}

#endif
