/*
 * Plays a terminal on the pty master. The constructor's Replug makes the pty and starts a Session
 * thread, then publishes the port. Unplug stops that thread before it closes the pty and withdraws
 * the port, and both steps run under plug_mutex_. The session loop polls a stop eventfd and the
 * master. While the module owns the line (direct mode, or an open pass-through window), bytes go
 * to the module. Otherwise they are decoded as frames, recorded under requests_mutex_ and
 * answered. The fault flags are atomics checked each time a frame is handled or a reply is sent.
 */
#include "sim/TerminalSimulator.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <random>
#include <system_error>

#include "serial/PortMap.h"
#include "terminal/FrameCodec.h"
#include "ui/Timing.h"

namespace sim {

namespace {

using Clock = ModuleEmulator::Clock;

constexpr std::uint8_t kVersionCommand = 0xFD;
constexpr std::uint8_t kSerialNumberCommand = 0xA1;
constexpr std::uint8_t kPassThroughCommand = 0x71;

// Views the text's bytes as unsigned without copying them, so the span must not outlive the text.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Turns a deadline into a poll time-out: -1 waits forever when nothing is due, and a passed
// deadline gives 0. Otherwise one millisecond is added so truncation does not wake poll just short
// of the deadline, with a cap of 60 s. Example: 2.4 ms left truncates to 2, giving 3.
int PollTimeout(Clock::time_point deadline) {
  if (deadline == Clock::time_point::max()) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(std::min<long long>(left.count() + 1, 60000));
}

}  // namespace

// One plugged-in period: a thread serving the pty's master until it is told to stop.
class TerminalSimulator::Session {
 public:
  Session(TerminalSimulator& sim, int master_fd)
      : sim_(sim), master_(master_fd), stop_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // The eventfd is checked before the thread starts, so a failed constructor never leaves a
    // running thread behind.
    if (stop_fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    thread_ = std::thread([this] { Run(); });
  }

  ~Session() {
    const std::uint64_t one = 1;
    // Writing one makes the eventfd readable, which wakes poll so that Run returns. The write is
    // retried on EINTR so that join cannot wait forever.
    while (::write(stop_fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
    ::close(stop_fd_);
  }

 private:
  void Run() {
    ::pthread_setname_np(::pthread_self(), "terminal-sim");
    // The stop descriptor comes first and is checked first, so a stop request wins over line data
    // that arrives in the same wake-up.
    std::array<pollfd, 2> fds{{{stop_fd_, POLLIN, 0}, {master_, POLLIN, 0}}};
    std::array<char, 512> buffer{};
    for (;;) {
      const int ready = ::poll(fds.data(), fds.size(), PollTimeout(NextDeadline()));
      if (ready < 0 && errno != EINTR) return;
      if (fds[0].revents != 0) return;
      if (fds[1].revents & POLLIN) {
        const ssize_t n = ::read(master_, buffer.data(), buffer.size());
        // A read error other than EINTR or EAGAIN ends the session. A read of zero bytes is
        // ignored.
        if (n < 0 && errno != EINTR && errno != EAGAIN) return;
        if (n > 0) FromLine(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
      } else if (fds[1].revents & (POLLERR | POLLNVAL)) {
        return;
      }
      // Runs after every wake-up, whether by data or by time-out, so module output and the end of
      // a pass-through are checked each time.
      OnTime();
    }
  }

  bool ModuleOwnsLine(Clock::time_point now) const {
    // In direct mode the module always owns the line. Otherwise it owns the line only before the
    // pass-through deadline, which is min() when no pass-through is open.
    return sim_.config_.direct || now < pass_through_until_;
  }

  Clock::time_point NextDeadline() const {
    const auto now = Clock::now();
    // While the terminal owns the line nothing is timed, so poll waits only for bytes or a stop.
    if (!ModuleOwnsLine(now)) return Clock::time_point::max();
    auto next = sim_.module_->NextDue();
    // Through a terminal, the session also wakes when the window ends, so the hand-back happens on
    // time even when the module has nothing due.
    if (!sim_.config_.direct) next = std::min(next, pass_through_until_);
    return next;
  }

  void OnTime() {
    const auto now = Clock::now();
    if (ModuleOwnsLine(now)) {
      Write(sim_.module_->Poll(now));
    } else if (pass_through_until_ != Clock::time_point::min()) {
      // The pass-through is over: the terminal listens for frames again.
      pass_through_until_ = Clock::time_point::min();
      // Runs once per window, because pass_through_until_ has just been set back to min().
      receiver_.ResetTerminalReceiver();
    }
  }

  void FromLine(std::string_view bytes) {
    const auto now = Clock::now();
    if (ModuleOwnsLine(now)) {
      Write(sim_.module_->Receive(bytes, now));
      return;
    }
    // Byte by byte, so that no frame is lost behind another in the same read.
    for (const std::uint8_t byte : Bytes(bytes)) {
      // Byte by byte, so that a frame that completes mid-read is handled before the bytes that
      // follow it.
      const auto result = receiver_.DecodeTerminalBytes(std::span(&byte, 1));
      if (result == terminal::TerminalDecodeResult::FrameComplete) OnFrame(receiver_.Content());
    }
  }

  void OnFrame(std::span<const std::uint8_t> content) {
    const auto fields = terminal::SplitTerminalFrame(content);
    // Content that does not split into fields is neither recorded nor answered.
    if (!fields) return;
    const bool crc_valid = terminal::FrameCrcValid(content);
    {
      std::scoped_lock lock(sim_.requests_mutex_);
      // Every frame that splits is recorded, whatever its address or CRC, before the checks that
      // decide whether to answer it.
      sim_.requests_.push_back({fields->address, fields->command, crc_valid});
    }
    // A bad CRC, another address or silent mode means the frame is recorded but not answered.
    if (!crc_valid || fields->address != sim_.config_.address || sim_.silent_) return;
    Answer(fields->command);
  }

  void Answer(std::uint8_t command) {
    switch (command) {
      case kSerialNumberCommand:
        if (sim_.serial_supported_) {
          const std::uint32_t n = sim_.config_.serial_number;
          // Sent as three bytes, highest first, and higher bits are dropped. Example: 123456 =
          // 0x01E240 is sent as 01 E2 40.
          const std::array<std::uint8_t, 3> payload{static_cast<std::uint8_t>(n >> 16),
                                                    static_cast<std::uint8_t>(n >> 8),
                                                    static_cast<std::uint8_t>(n)};
          Reply(kSerialNumberCommand, payload);
          return;
        }
        break;
      case kPassThroughCommand:
        if (sim_.wifi_supported_) {
          Reply(kPassThroughCommand, {});
          // The acknowledgement is written before the window opens, and the counter goes up once
          // per hand-over.
          pass_through_until_ = Clock::now() + ui::timing::scaled(sim_.config_.pass_through);
          ++sim_.pass_throughs_;
          return;
        }
        break;
      default:
        break;
    }
    // What a terminal does with a request it does not support: it tells its version.
    Reply(kVersionCommand, Bytes(sim_.config_.version));
  }

  void Reply(std::uint8_t command, std::span<const std::uint8_t> payload) {
    if (sim_.noise_) Write(Noise());
    std::uint8_t address = sim_.config_.address;
    // The reply comes from the next address, wrapping from 255 to 0.
    if (sim_.wrong_address_) address = static_cast<std::uint8_t>(address + 1);
    std::vector<std::uint8_t> frame;
    if (sim_.bad_crc_) {
      std::vector<std::uint8_t> content{address, command};
      content.insert(content.end(), payload.begin(), payload.end());
      // XOR with 0x5A always changes the CRC byte, so it never matches. The content is then
      // wrapped the same way a good frame is.
      content.push_back(static_cast<std::uint8_t>(terminal::FrameCrc8(content) ^ 0x5A));
      frame = terminal::WrapTerminalContent(content);
    } else {
      frame = terminal::EncodeTerminalFrame(address, command, payload);
    }
    Write(std::string(frame.begin(), frame.end()));
  }

  // Stray bytes such as a long cable picks up; frame marks excluded, so they are noise
  // and not a frame's beginning.
  std::string Noise() {
    std::uniform_int_distribution<int> length(1, 8);
    // Each reply gets 1 to 8 bytes of noise, and the value 0xFF is never drawn.
    std::uniform_int_distribution<int> value(0, 0xFE);
    std::string bytes(static_cast<std::size_t>(length(random_)), '\0');
    for (char& ch : bytes) ch = static_cast<char>(value(random_));
    return bytes;
  }

  void Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n < 0) {
        // Any other write error, for example after the master is closed, silently drops the rest
        // of the bytes.
        if (errno != EINTR && errno != EAGAIN) return;
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, 10);
        continue;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  TerminalSimulator& sim_;
  int master_;
  int stop_fd_;
  terminal::TerminalFrameReceiver receiver_;
  Clock::time_point pass_through_until_ = Clock::time_point::min();
  // A fixed seed, so the noise is the same on every run.
  std::minstd_rand random_{12345};
  std::thread thread_;
};

TerminalSimulator::TerminalSimulator(TerminalConfig config, std::unique_ptr<ModuleEmulator> module)
    : config_(std::move(config)),
      module_(module ? std::move(module) : std::make_unique<EchoModule>()),
      port_(config_.ports_directory.empty() ? serial::PortsDirectory() : config_.ports_directory,
            config_.com_number, config_.description) {
  // Any failure to make the pty, start the session or publish the port propagates out of the
  // constructor.
  Replug();
}

TerminalSimulator::~TerminalSimulator() { Unplug(); }

void TerminalSimulator::StartSession() {
  session_ = std::make_unique<Session>(*this, pty_->master_fd());
}

void TerminalSimulator::StopSession() { session_.reset(); }

void TerminalSimulator::Unplug() {
  std::scoped_lock lock(plug_mutex_);
  if (!pty_) return;
  // Joining the thread first means the master descriptor it reads is not closed while the thread
  // is still using it.
  StopSession();
  // The line dies first, then the device node goes, as with a cable pulled out.
  pty_->close();
  pty_.reset();
  port_.Withdraw();
}

void TerminalSimulator::Replug() {
  std::scoped_lock lock(plug_mutex_);
  // Replug does nothing while plugged, just as Unplug does nothing while unplugged.
  if (pty_) return;
  pty_ = std::make_unique<PseudoTerminal>();
  StartSession();
  try {
    port_.Publish(pty_->slave_path());
  } catch (...) {
    StopSession();
    pty_.reset();
    throw;
  }
}

bool TerminalSimulator::plugged() const {
  std::scoped_lock lock(plug_mutex_);
  return pty_ != nullptr;
}

std::string TerminalSimulator::device() const {
  std::scoped_lock lock(plug_mutex_);
  return pty_ ? pty_->slave_path() : std::string();
}

std::vector<ReceivedRequest> TerminalSimulator::requests() const {
  std::scoped_lock lock(requests_mutex_);
  // Returns a copy, so callers can read it without holding the lock while the session keeps
  // recording.
  return requests_;
}

std::size_t TerminalSimulator::request_count() const {
  std::scoped_lock lock(requests_mutex_);
  return requests_.size();
}

}  // namespace sim
