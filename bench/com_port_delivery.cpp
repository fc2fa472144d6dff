// CPU time the serial port spends per received byte: a pty's master streams bytes into
// a TComPort whose packets go to a counting handler on the UI thread. The figure is the
// process's CPU time (user + system, getrusage) less the writer thread's own, divided
// by the bytes received. Each host the program can run on is one row group; adding one
// is an entry in Hosts().

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "serial/ComPort.h"
#include "serial/PortMap.h"
#include "sim/PseudoTerminal.h"
#include "ui/HeadlessHost.h"

// With the window program built, the Qt event loop is measured too.
#if __has_include(<QCoreApplication>)
#define ZELPO_BENCH_QT 1
#include <QCoreApplication>

#include "QtLoop.h"
#include "gui/QtHost.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kCom = 9;

// The event loop the port delivers to, as the bench drives it.
class BenchHost {
 public:
  virtual ~BenchHost() = default;
  virtual ui::Host& host() = 0;
  virtual bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) = 0;
};

class HeadlessBenchHost : public BenchHost {
 public:
  ui::Host& host() override { return host_; }
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) override {
    return host_.run_until(done, timeout);
  }

 private:
  ui::HeadlessHost host_;
};

#ifdef ZELPO_BENCH_QT
class QtBenchHost : public BenchHost {
 public:
  QtBenchHost() {
    if (QCoreApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "com_port_delivery";
      static char* argv[] = {name, nullptr};
      new QCoreApplication(argc, argv);  // lives to the end of the program
    }
    host_ = std::make_unique<gui::QtHost>();
  }
  ui::Host& host() override { return *host_; }
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) override {
    return bench::RunQtLoopUntil(done, timeout);
  }

 private:
  std::unique_ptr<gui::QtHost> host_;
};
#endif

struct HostKind {
  const char* name;
  std::function<std::unique_ptr<BenchHost>()> make;  // called on the thread that runs it
};

std::vector<HostKind> Hosts() {
  return {
      {"HeadlessHost", [] { return std::make_unique<HeadlessBenchHost>(); }},
#ifdef ZELPO_BENCH_QT
      {"QtHost", [] { return std::make_unique<QtBenchHost>(); }},
#endif
  };
}

// How the far end sends.
struct Stream {
  const char* name;
  std::size_t total_bytes;
  double bytes_per_second;  // 0: as fast as the pty takes them
  std::size_t chunk;        // bytes per write
};

const Stream kStreams[] = {
    {"11520 B/s, 1 ms chunks", 3 * 11520, 11520, 12},
    {"11520 B/s, byte by byte", 3 * 11520, 11520, 1},
    {"as fast as possible", 1 << 20, 0, 4096},
};

double CpuSeconds(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Writes the stream paced by the clock; returns the writer thread's CPU seconds.
double WriteStream(sim::PseudoTerminal& pty, const Stream& stream) {
  const double start_cpu = CpuSeconds(RUSAGE_THREAD);
  const std::string chunk(stream.chunk, 'U');
  const auto start = Clock::now();
  for (std::size_t sent = 0; sent < stream.total_bytes; sent += stream.chunk) {
    if (stream.bytes_per_second > 0) {
      std::this_thread::sleep_until(
          start + std::chrono::duration_cast<Clock::duration>(
                      std::chrono::duration<double>(double(sent) / stream.bytes_per_second)));
    }
    pty.write(std::string_view(chunk).substr(0, std::min(stream.chunk, stream.total_bytes - sent)));
  }
  return CpuSeconds(RUSAGE_THREAD) - start_cpu;
}

struct Result {
  std::size_t received = 0;
  double wall_seconds = 0;
  double process_cpu = 0;
  double writer_cpu = 0;
};

Result Measure(const HostKind& kind, const Stream& stream) {
  auto bench_host = kind.make();
  sim::PseudoTerminal pty;
  const std::string link = serial::PortsDirectory() + "/COM" + std::to_string(kCom);
  std::filesystem::remove(link);
  std::filesystem::create_symlink(pty.slave_path(), link);

  serial::TComPort port(bench_host->host());
  port.ComProp.BaudRate = serial::TBaudRate::br115200;
  port.ComProp.ByteSize = serial::TByteSize::bs8;
  port.SetComNumber(kCom);
  Result result;
  port.OnReadPacket = [&](std::span<const std::uint8_t>, std::int32_t size, std::uint32_t) {
    result.received += static_cast<std::size_t>(size);
  };
  if (!port.Connect()) {
    std::fprintf(stderr, "cannot open %s: %s\n", link.c_str(), port.LastOpenErrorText().c_str());
    std::exit(1);
  }
  port.SetReadActive(true);

  const double cpu_before = CpuSeconds(RUSAGE_SELF);
  const auto start = Clock::now();
  std::thread writer([&] { result.writer_cpu = WriteStream(pty, stream); });
  bench_host->run_until([&] { return result.received >= stream.total_bytes; }, 120s);
  result.wall_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  writer.join();
  result.process_cpu = CpuSeconds(RUSAGE_SELF) - cpu_before;
  port.Close();
  return result;
}

}  // namespace

int main() {
  char dir[] = "/tmp/zelpo-bench-XXXXXX";
  if (::mkdtemp(dir) == nullptr) return 1;
  ::setenv("XDG_RUNTIME_DIR", dir, 1);
  std::filesystem::create_directories(serial::PortsDirectory());

  std::printf("%-14s %-26s %10s %8s %12s %12s %14s\n", "host", "stream", "bytes", "wall s",
              "process ms", "writer ms", "port us/byte");
  for (const HostKind& kind : Hosts()) {
    for (const Stream& stream : kStreams) {
      const Result r = Measure(kind, stream);
      const double port_cpu = r.process_cpu - r.writer_cpu;
      std::printf("%-14s %-26s %10zu %8.2f %12.1f %12.1f %14.2f\n", kind.name, stream.name,
                  r.received, r.wall_seconds, r.process_cpu * 1e3, r.writer_cpu * 1e3,
                  port_cpu * 1e6 / double(r.received));
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
