// A port the program may not have: held by another process, or a tty it has no right to
// read. The work tab says why, the timer's retry neither leaks readers nor spins, and once
// the obstacle is gone the retry opens the port and a read works. The tests run as root
// in CI, and root passes both TIOCEXCL and file permissions: the holder locks the tty with
// flock from a child process, and the program's side runs as an unprivileged user.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/FaultFixture.h"

namespace {

// Another program holding the port: a child process that opens the tty and locks it
// until told to let go.
class PortHolder {
 public:
  explicit PortHolder(const std::string& device) {
    int ready[2] = {-1, -1};
    if (::pipe(ready) != 0 || ::pipe(release_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls from here: the parent has threads.
      ::close(ready[0]);
      ::close(release_[1]);
      const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
      const char held = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
      [[maybe_unused]] const ssize_t w = ::write(ready[1], &held, 1);
      char ignored = 0;
      [[maybe_unused]] const ssize_t r = ::read(release_[0], &ignored, 1);  // ends at the release
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release_[0]);
    char held = '0';
    held_ = ::read(ready[0], &held, 1) == 1 && held == '1';
    ::close(ready[0]);
  }
  ~PortHolder() { Release(); }
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;

  bool held() const { return held_; }
  // The other program exits.
  void Release() {
    if (release_[1] >= 0) ::close(release_[1]);
    release_[1] = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool held_ = false;
};

// The program's side as an unprivileged user while this lives (root only): root's
// permission override goes with the effective uid and comes back with it.
class AsNobody {
 public:
  static constexpr uid_t kNobody = 65534;
  AsNobody() : entered_(::geteuid() == 0 && ::seteuid(kNobody) == 0) {}
  ~AsNobody() { Leave(); }
  AsNobody(const AsNobody&) = delete;
  AsNobody& operator=(const AsNobody&) = delete;
  bool entered() const { return entered_; }
  void Leave() {
    if (entered_) static_cast<void>(::seteuid(0));
    entered_ = false;
  }

 private:
  bool entered_;
};

class PortAccessTest : public test::FaultTest {
 protected:
  // The obstacle is there from before the window opens its port.
  void ExpectUnavailableAndQuiet(const std::string& hint) {
    const auto& c = form->controls;
    EXPECT_EQ(c.ComPortTestUnAvailable.text(), "НЕДОСТУПЕН!!!");
    EXPECT_EQ(c.ComPortTestUnAvailable.colour(), ui::colour::Red);
    EXPECT_EQ(c.ComPortTestUnAvailable.hint(), hint);
    EXPECT_FALSE(c.RequestAddress.enabled());
    EXPECT_EQ(c.RequestAddress.text(), "Начать опрос");
    EXPECT_FALSE(c.ReadButton.enabled());
    EXPECT_TRUE(form->ports.PortRetryWanted);
    // No port, no reader: the window's own threads only, through several retries.
    const int threads = test::ThreadCount();
    ExpectNoSpin();
    EXPECT_FALSE(PortShownOpen());
    EXPECT_EQ(test::ThreadCount(), threads);
    ExpectWorkerIdle();
  }
  // The retry opens the port once the obstacle is gone; the reader comes with it.
  void ExpectRetryOpensAndAReadWorks(int threads_without_port) {
    ASSERT_TRUE(RunUntil([&] { return PortShownOpen(); }));
    EXPECT_EQ(form->controls.ComPortTestUnAvailable.hint(), "");
    ExpectThreadsSettleAt(threads_without_port + 1);
    ASSERT_NO_FATAL_FAILURE(ExpectReadWorks());
  }
};

TEST_F(PortAccessTest, HeldByAnotherProcess) {
  StartTerminal();
  PortHolder holder(terminal->device());
  ASSERT_TRUE(holder.held());
  ASSERT_NO_FATAL_FAILURE(CreateForm());
  const int threads_without_port = test::ThreadCount();
  ExpectUnavailableAndQuiet("Порт COM152 занят другой программой");

  holder.Release();
  ExpectRetryOpensAndAReadWorks(threads_without_port);
}

TEST_F(PortAccessTest, TtyWithoutReadPermission) {
  namespace fs = std::filesystem;
  StartTerminal();
  const std::string device = terminal->device();
  const bool root = ::geteuid() == 0;
  if (root) {
    // Everything on the way is open to all; only the line itself is root's alone.
    const auto all_read = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;
    for (fs::path dir = runtime_dir.ports_directory();
         dir.string().size() >= runtime_dir.path().size(); dir = dir.parent_path()) {
      fs::permissions(dir, all_read);
    }
  }
  ASSERT_EQ(::chmod(device.c_str(), root ? 0600 : 0000), 0);
  AsNobody nobody;
  ASSERT_EQ(nobody.entered(), root);
  if (::faccessat(AT_FDCWD, device.c_str(), R_OK, AT_EACCESS) == 0) {
    GTEST_SKIP() << "this user reads the tty whatever its mode";
  }

  ASSERT_NO_FATAL_FAILURE(CreateForm());
  const int threads_without_port = test::ThreadCount();
  ExpectUnavailableAndQuiet(
      "Нет прав на порт COM152: добавьте пользователя в группу dialout и войдите в систему заново");

  // The operator is given the right to the line; the program has not changed.
  if (root) {
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_EQ(::chmod(device.c_str(), 0666), 0);
    ASSERT_EQ(::seteuid(AsNobody::kNobody), 0);
  } else {
    ASSERT_EQ(::chmod(device.c_str(), 0600), 0);
  }
  ExpectRetryOpensAndAReadWorks(threads_without_port);
}

}  // namespace
