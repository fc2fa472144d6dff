// The terminal simulator as the program sees it from the slave side of its line.

#include "sim/TerminalSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "support/ScopedRuntimeDir.h"
#include "terminal/FrameCodec.h"
#include "ui/Timing.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The program's end of the line, opened through the published link.
class Line {
 public:
  // O_NOCTTY keeps the line from becoming the test process's controlling terminal. Raw mode stops
  // the line discipline from echoing or translating bytes such as \r and \n, so frames pass
  // unchanged.
  explicit Line(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("open " + path);
    termios t{};
    ::tcgetattr(fd_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd_, TCSANOW, &t);
  }
  ~Line() { ::close(fd_); }

  // An ASSERT inside a void method returns from Send only. A short write fails the test, but the
  // caller goes on.
  void Send(const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void Send(const std::string& text) { Send(std::vector<std::uint8_t>(text.begin(), text.end())); }

  // The next complete frame's content, or empty when none comes in a generous time.
  std::vector<std::uint8_t> NextFrame() {
    // A fresh receiver for each call, so no half frame carries over between calls. Bytes are read
    // one at a time, so anything after the completed frame stays unread on the line.
    terminal::TerminalFrameReceiver receiver;
    // One deadline for the whole frame, not for each byte. A frame still incomplete after 10 s
    // gives an empty result.
    const auto end = Clock::now() + 10s;
    while (Clock::now() < end) {
      std::uint8_t byte = 0;
      if (!ReadByte(byte, end)) break;
      if (receiver.DecodeTerminalBytes(std::span(&byte, 1)) ==
          terminal::TerminalDecodeResult::FrameComplete) {
        // The content includes the address, the command, any payload and the trailing checksum
        // byte, which is why tests compare against reply.back().
        const auto content = receiver.Content();
        return {content.begin(), content.end()};
      }
    }
    return {};
  }

  // Stops early at the deadline, so a string shorter than n means the line fell quiet.
  std::string ReadText(std::size_t n) {
    std::string out;
    const auto end = Clock::now() + 10s;
    std::uint8_t byte = 0;
    while (out.size() < n && ReadByte(byte, end)) out.push_back(static_cast<char>(byte));
    return out;
  }

 private:
  // Returns false when the deadline has passed, when poll times out or fails, or when read does
  // not return exactly one byte.
  bool ReadByte(std::uint8_t& byte, Clock::time_point end) {
    pollfd p{fd_, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    // The time left is checked first because a negative timeout would make poll wait with no
    // limit.
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    return ::read(fd_, &byte, 1) == 1;
  }

  int fd_;
};

// A request frame with no payload, built by the same codec the program uses.
std::vector<std::uint8_t> Request(std::uint8_t address, std::uint8_t command) {
  return terminal::EncodeTerminalFrame(address, command);
}

class TerminalSimulatorTest : public ::testing::Test {
 protected:
  // The timing speedup persists beyond each test, so it is put back to 1 in TearDown to keep other
  // tests at normal speed.
  void SetUp() override { ui::timing::set_speedup(10); }
  void TearDown() override { ui::timing::set_speedup(1); }

  sim::TerminalConfig Config() {
    sim::TerminalConfig config;
    config.com_number = 160;
    config.address = 3;
    config.version = "V9";
    // Comes back in the 0xA1 reply as the three bytes 0x01, 0xE2, 0x40.
    config.serial_number = 0x01E240;
    config.pass_through = 2000ms;
    return config;
  }

  // Held as a member so it lasts for the whole test, while the simulators publish their links.
  test::ScopedRuntimeDir runtime_dir;
};

// Publishing means a COM160 link to the current device plus a description file. Unplug removes
// both and empties device(). Replug publishes again, and the new link carries requests.
TEST_F(TerminalSimulatorTest, PublishesItselfAsABridgeAndWithdrawsOnUnplug) {
  const std::string dir = serial::PortsDirectory();
  sim::TerminalSimulator terminal(Config());
  const std::string first = terminal.device();
  EXPECT_EQ(std::filesystem::read_symlink(dir + "/COM160").string(), first);
  std::ifstream description(dir + "/COM160.description");
  std::string line;
  std::getline(description, line);
  EXPECT_EQ(line, "ZELPO-K USB to UART Bridge Controller");

  terminal.Unplug();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir + "/COM160")));
  EXPECT_FALSE(std::filesystem::exists(dir + "/COM160.description"));
  EXPECT_TRUE(terminal.device().empty());

  terminal.Replug();
  // Compared with device() after the replug, since the device can differ from the first one.
  EXPECT_EQ(std::filesystem::read_symlink(dir + "/COM160").string(), terminal.device());
  Line line2(dir + "/COM160");
  line2.Send(Request(3, 0xFD));
  const auto reply = line2.NextFrame();
  ASSERT_GE(reply.size(), 3u);
  EXPECT_EQ(reply[1], 0xFD);
}

// The request for address 4 gets no answer but is still counted, so three requests are recorded
// for two replies.
TEST_F(TerminalSimulatorTest, AnswersRequestsAtItsAddressOnly) {
  sim::TerminalSimulator terminal(Config());
  Line line(terminal.device());

  line.Send(Request(4, 0xFD));  // another terminal's request: no answer
  line.Send(Request(3, 0xA1));
  const auto serial = line.NextFrame();
  ASSERT_TRUE(terminal::FrameCrcValid(serial));
  // The serial number 0x01E240 arrives big-endian as 0x01, 0xE2, 0x40, followed by the checksum.
  EXPECT_EQ(serial, (std::vector<std::uint8_t>{3, 0xA1, 0x01, 0xE2, 0x40, serial.back()}));

  line.Send(Request(3, 0xFD));
  const auto version = line.NextFrame();
  EXPECT_EQ(version, (std::vector<std::uint8_t>{3, 0xFD, 'V', '9', version.back()}));
  EXPECT_EQ(terminal.request_count(), 3u);
}

TEST_F(TerminalSimulatorTest, PassThroughHandsTheLineToTheModuleForAWhile) {
  sim::TerminalSimulator terminal(Config());
  Line line(terminal.device());

  // The 0x71 request is acknowledged, then the line belongs to the module for the pass-through
  // time. This module echoes what it gets.
  line.Send(Request(3, 0x71));
  const auto ack = line.NextFrame();
  ASSERT_GE(ack.size(), 3u);
  EXPECT_EQ(ack[1], 0x71);
  line.Send("AT\r\n");
  EXPECT_EQ(line.ReadText(4), "AT\r\n");  // the echoing module answered
  EXPECT_EQ(terminal.pass_throughs(), 1);

  // Once the pass-through is over, frames are the terminal's again: a version reply, not
  // the module's echo of the request.
  const std::vector<std::uint8_t> version_head{3, 0xFD, 'V', '9'};
  bool answered = false;
  // Asks again about every 20 ms, up to 200 times. While the pass-through lasts, the echoed
  // request comes back without the version text, so only a five-byte reply starting 3, 0xFD, 'V',
  // '9' shows the terminal has the line again.
  for (int i = 0; i < 200 && !answered; ++i) {
    std::this_thread::sleep_for(20ms);
    line.Send(Request(3, 0xFD));
    const auto reply = line.NextFrame();
    answered = reply.size() == 5 && std::equal(version_head.begin(), version_head.end(), reply.begin());
  }
  EXPECT_TRUE(answered);
}

// Without Wi-Fi support, 0x71 is answered with a version reply and no pass-through is counted.
TEST_F(TerminalSimulatorTest, WithoutWiFiThePassThroughGetsTheVersion) {
  sim::TerminalSimulator terminal(Config());
  terminal.set_wifi_supported(false);
  Line line(terminal.device());
  line.Send(Request(3, 0x71));
  const auto reply = line.NextFrame();
  EXPECT_EQ(reply, (std::vector<std::uint8_t>{3, 0xFD, 'V', '9', reply.back()}));
  EXPECT_EQ(terminal.pass_throughs(), 0);
}

// In direct mode the line goes straight to the module. The request comes back byte for byte as the
// module's echo, and the terminal counts no requests.
TEST_F(TerminalSimulatorTest, DirectModePutsTheModuleOnTheLine) {
  auto config = Config();
  config.direct = true;
  sim::TerminalSimulator terminal(config);
  Line line(terminal.device());
  const auto frame = Request(3, 0xFD);
  line.Send(frame);
  EXPECT_EQ(line.ReadText(frame.size()), std::string(frame.begin(), frame.end()));
  EXPECT_EQ(terminal.request_count(), 0u);
}

}  // namespace
