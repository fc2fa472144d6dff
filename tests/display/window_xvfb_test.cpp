// The window program under a real X server (Xvfb), driven from outside as an operator
// drives it: a copy of the program beside its own settings file pointing at a simulated
// terminal with an ESP8266 behind it, keys pressed with xdotool, screenshots taken with
// ImageMagick. After a read, the work tab must show the read's yellow status line and the
// family's page, which differs from the page shown before. The screenshots stay in the
// build tree (artifacts/) for whoever looks at a failed run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Settings.h"
#include "sim/TerminalSimulator.h"
#include "sim/modules/Esp8266Module.h"
#include "support/ScopedRuntimeDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kPort = 163;
constexpr auto kPatience = 90s;  // a bound for a hung program, never reached when all is well

std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

// Waits, bounded, for a condition that other processes bring about.
bool WaitFor(const std::function<bool()>& condition, Clock::duration patience = kPatience) {
  const auto end = Clock::now() + patience;
  while (!condition()) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// A child process with the current environment; ended and reaped when dropped.
class Child {
 public:
  // `out`: where its standard output and error go (-1: inherited); `keep`: a descriptor it
  // keeps (as Xvfb keeps the one it reports its display on).
  Child(const std::vector<std::string>& argv, int out = -1, int keep = -1) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0) {
      posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
      posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO);
    }
    if (keep >= 0) {
      // Duplicated onto itself the descriptor loses its close-on-exec mark.
      posix_spawn_file_actions_adddup2(&actions, keep, keep);
    }
    if (::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() { Stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  bool running() {
    if (pid_ <= 0) return false;
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    return true;
  }
  // Asked to end as the desktop asks it, then killed if it does not; its exit code, or
  // 128 + the signal that ended it.
  int Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      if (!WaitFor([this] { return !running(); }, 10s) && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
        pid_ = -1;
      }
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
};

// Runs a tool to its end; its standard output, or nothing when it failed.
std::optional<std::string> RunTool(const std::vector<std::string>& argv) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; spawned == 0 && (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
    if (n < 0 && errno != EINTR) break;
  }
  ::close(fds[0]);
  int status = 1;
  if (spawned == 0) ::waitpid(pid, &status, 0);
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// An RGB image as ImageMagick converts it to binary PPM.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  std::uint32_t at(int x, int y) const {
    const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
  }
};

std::optional<Image> ReadPpm(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  Image image;
  int maximum = 0;
  if (!(in >> magic >> image.width >> image.height >> maximum) || magic != "P6" || maximum != 255) {
    return std::nullopt;
  }
  in.get();  // the one blank after the header
  image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
  if (!in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()))) {
    return std::nullopt;
  }
  return image;
}

struct Region {
  int left, top, right, bottom;  // right and bottom excluded
};

int CountColour(const Image& image, std::uint32_t colour) {
  int n = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) n += image.at(x, y) == colour ? 1 : 0;
  }
  return n;
}

// The longest horizontal run of one colour: a status line is far wider than any caption.
int LongestRun(const Image& image, std::uint32_t colour) {
  int best = 0;
  for (int y = 0; y < image.height; ++y) {
    int run = 0;
    for (int x = 0; x < image.width; ++x) {
      run = image.at(x, y) == colour ? run + 1 : 0;
      best = std::max(best, run);
    }
  }
  return best;
}

// The share of the region's pixels taken by its most frequent colour.
double DominantShare(const Image& image, Region r) {
  std::map<std::uint32_t, int> counts;
  int best = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) best = std::max(best, ++counts[image.at(x, y)]);
  }
  return static_cast<double>(best) / ((r.right - r.left) * (r.bottom - r.top));
}

double ChangedShare(const Image& a, const Image& b, Region r) {
  int changed = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) changed += a.at(x, y) != b.at(x, y) ? 1 : 0;
  }
  return static_cast<double>(changed) / ((r.right - r.left) * (r.bottom - r.top));
}

constexpr std::uint32_t kYellow = 0xFFFF00;  // the status line of an operation that went well
constexpr std::uint32_t kRed = 0xFF0000;     // ... and of one that did not

class WindowUnderXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "convert"}) {
      auto found = FindProgram(tool);
      if (!found) GTEST_SKIP() << tool << " is not installed (Debian: xvfb, xdotool, imagemagick)";
      tools_[tool] = *found;
    }
    artifacts_ = ZELPO_ARTIFACTS_DIR;
    fs::create_directories(artifacts_);
    ASSERT_NO_FATAL_FAILURE(StartDisplay());
  }

  void TearDown() override {
    program_.reset();
    terminal_.reset();
    display_.reset();
    if (!program_dir_.empty()) {
      std::error_code ignored;
      fs::remove_all(program_dir_, ignored);
    }
  }

  // Xvfb on a display number it chooses itself and reports on a pipe.
  void StartDisplay() {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    display_ = std::make_unique<Child>(
        std::vector<std::string>{tools_["Xvfb"], "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp", "-noreset"},
        -1, fds[1]);
    ::close(fds[1]);
    ASSERT_TRUE(display_->started());
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto end = Clock::now() + kPatience;
    for (char ch = 0; ch != '\n' && Clock::now() < end;) {
      if (::poll(&p, 1, 100) <= 0) continue;
      if (::read(fds[0], &ch, 1) != 1) break;
      if (ch >= '0' && ch <= '9') number += ch;
    }
    ::close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not report its display";
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    // The tests around this one run offscreen; this one needs the X server.
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // A program built with a sanitizer would report the toolkit's own threads and
    // allocations, which it cannot see into (ignored by other builds).
    const char* tsan = std::getenv("TSAN_OPTIONS");
    const std::string options = std::string(tsan != nullptr ? tsan : "") +
                                ":suppressions=" + ZELPO_TSAN_SUPPRESSIONS;
    ::setenv("TSAN_OPTIONS", options.c_str(), 1);
    const char* lsan = std::getenv("LSAN_OPTIONS");
    const std::string leaks = std::string(lsan != nullptr ? lsan : "") +
                              ":suppressions=" + ZELPO_LSAN_SUPPRESSIONS;
    ::setenv("LSAN_OPTIONS", leaks.c_str(), 1);
  }

  // The program in a directory of its own, with a settings file that points it at the
  // simulator's port, through the terminal.
  void InstallProgram() {
    program_dir_ = fs::temp_directory_path() / ("zelpo-xvfb-" + std::to_string(::getpid()));
    fs::create_directories(program_dir_);
    const fs::path built = ZELPO_WINDOW_PROGRAM;
    fs::copy_file(built, program_dir_ / built.filename(), fs::copy_options::overwrite_existing);
    fs::permissions(program_dir_ / built.filename(), fs::perms::owner_all);
    const fs::path presets = built.parent_path() / "Zelpo_K_WIFI_Presets.cfg";
    if (fs::exists(presets)) fs::copy_file(presets, program_dir_ / presets.filename());

    // Created with the defaults first, then the options written as the program writes them.
    const std::string path = (program_dir_ / app::kSettingsFileName).string();
    app::TProgramSettings settings;
    app::LoadSettings(settings, path);
    ASSERT_EQ(settings.SettingsFileValid, 1u);
    settings.ComPortNumber = kPort;
    settings.ComPortBaudRate = 19200;
    settings.TerminalNetAddress = 1;
    settings.SettingsChanged = 1;
    app::SaveSettingsAtExit(settings, kPort, 19200, path);
  }

  void StartProgram() {
    const fs::path log = artifacts_ / "window-program.log";
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(out, 0);
    program_ = std::make_unique<Child>(
        std::vector<std::string>{(program_dir_ / fs::path(ZELPO_WINDOW_PROGRAM).filename()).string()}, out);
    ::close(out);
    ASSERT_TRUE(program_->started());
    std::optional<std::string> found;
    ASSERT_TRUE(WaitFor([&] {
      found = RunTool({tools_["xdotool"], "search", "--onlyvisible", "--name", "Zelpo_K_WIFI_Configurator"});
      return (found && !found->empty()) || !program_->running();
    }));
    ASSERT_TRUE(program_->running()) << "the program ended; see " << log;
    window_ = found->substr(0, found->find('\n'));
  }

  // Keys as the operator types them, into the program's window.
  void Type(const std::vector<std::string>& keys) {
    ASSERT_TRUE(RunTool({tools_["xdotool"], "windowfocus", "--sync", window_}));
    std::vector<std::string> argv{tools_["xdotool"], "key", "--delay", "100"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    ASSERT_TRUE(RunTool(argv));
  }

  // The window as it is on the screen now, kept as `name`.png.
  std::optional<Image> Screenshot(const std::string& name) {
    const fs::path png = artifacts_ / (name + ".png");
    const fs::path ppm = artifacts_ / (name + ".ppm");
    if (!RunTool({tools_["import"], "-window", window_, png.string()})) return std::nullopt;
    if (!RunTool({tools_["convert"], png.string(), "-depth", "8", "ppm:" + ppm.string()})) return std::nullopt;
    auto image = ReadPpm(ppm);
    fs::remove(ppm);
    return image;
  }

  test::ScopedRuntimeDir runtime_dir_;  // the program inherits it and finds the simulator's port
  std::map<std::string, std::string> tools_;
  fs::path artifacts_;
  fs::path program_dir_;
  std::unique_ptr<Child> display_;
  std::unique_ptr<sim::TerminalSimulator> terminal_;
  std::unique_ptr<Child> program_;
  std::string window_;
};

TEST_F(WindowUnderXvfb, ReadShowsTheDetectedFamilysPage) {
  sim::TerminalConfig config;
  config.com_number = kPort;
  config.description.reset();
  config.address = 1;
  terminal_ = std::make_unique<sim::TerminalSimulator>(config, std::make_unique<sim::Esp8266Module>());
  ASSERT_NO_FATAL_FAILURE(InstallProgram());
  ASSERT_NO_FATAL_FAILURE(StartProgram());

  // The window opens with the tab bar focused: the next widget is "Начать опрос".
  ASSERT_NO_FATAL_FAILURE(Type({"Tab", "space"}));
  ASSERT_TRUE(WaitFor([&] { return terminal_->request_count() >= 2; }))
      << "polling did not start: the keys did not reach the poll button";
  const auto before = Screenshot("work-tab-before-read");
  ASSERT_TRUE(before);

  // The first answer offers "Прочитать", the next widget after the poll button.
  ASSERT_NO_FATAL_FAILURE(Type({"Tab", "space"}));
  ASSERT_TRUE(WaitFor([&] { return terminal_->pass_throughs() >= 1; }))
      << "no read: the keys did not reach the read button";
  // The operation is over when polling takes up again after the pass-through.
  const std::size_t asked = terminal_->request_count();
  ASSERT_TRUE(WaitFor([&] { return terminal_->request_count() > asked; })) << "the read never ended";

  // The window repaints by itself once the result is shown: looked at until it shows.
  // While the read ran, its stage texts were lime; the result "Параметры Wi-Fi прочитаны"
  // is a yellow line across the group, an error would be a red one.
  ASSERT_LT(LongestRun(*before, kYellow), before->width / 2);
  std::optional<Image> after;
  ASSERT_TRUE(WaitFor([&] {
    after = Screenshot("work-tab");
    return after && (LongestRun(*after, kYellow) > after->width / 2 || CountColour(*after, kRed) > 0);
  }, 20s)) << "no result on the status line; see " << (artifacts_ / "work-tab.png");
  ASSERT_EQ(after->width, before->width);
  ASSERT_EQ(after->height, before->height);

  const Region whole{0, 0, after->width, after->height};
  EXPECT_LT(DominantShare(*after, whole), 0.9) << "the window is blank";
  EXPECT_GT(LongestRun(*after, kYellow), after->width / 2) << "the read is not shown as done";
  EXPECT_EQ(CountColour(*after, kRed), 0) << "something shows an error";
  // The module pages fill the lower part of the work tab: the family's page has come to
  // the front, filled, where the empty first page was.
  const Region pages{after->width / 20, after->height * 6 / 10, after->width * 19 / 20,
                     after->height * 95 / 100};
  EXPECT_LT(DominantShare(*after, pages), 0.98) << "the page region is plain background";
  EXPECT_GT(ChangedShare(*before, *after, pages), 0.005) << "the page region did not change";

  // Closed as the desktop closes it, the program ends cleanly.
  EXPECT_EQ(program_->Stop(), 0) << "see " << (artifacts_ / "window-program.log");
}

}  // namespace
