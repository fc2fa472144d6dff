/*
 * Tests serial::TComPort against a real pseudo-terminal. The fixture publishes the pty's slave
 * under a COM number in a scoped ports directory, makes a port for that number and records every
 * OnReadPacket call, noting whether it ran on the UI thread. Deliveries go through the host, so
 * tests advance them with RunUntil or run_for, and CountingHost lets a test see a delivery queued
 * without running the loop. Covered here are byte order and packet shape, suspend and resume,
 * writes from two threads, exclusive open, termios settings and their restore on Close, unplug and
 * replug, the one-shot empty packet, renumbering, and ending the port while a delivery is pending
 * or from inside its own handler.
 */
#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "serial/ComPort.h"
#include "serial/CustomBitRate.h"
#include "sim/PseudoTerminal.h"
#include "support/ScopedPortsDirectory.h"
#include "ui/HeadlessHost.h"

namespace {

using namespace std::chrono_literals;
using serial::TBaudRate;
using serial::TByteSize;
using serial::TParity;
using serial::TStopbits;

// The COM number the pty is published under; kCom + 1 serves as a second name, either for the same
// device or for another pty.
constexpr int kCom = 7;
constexpr auto kPatience = 10s;  // an upper bound for things that take milliseconds

// A HeadlessHost that counts what is posted to it, so a test can see a delivery waiting
// for the UI thread without running the loop.
class CountingHost : public ui::HeadlessHost {
 public:
  // The count goes up before forwarding, so a test polling `posted` from its own thread sees the
  // rise as soon as the reader queues a task. The counter is atomic because the reader thread
  // posts.
  void post(Task task) override {
    ++posted;
    HeadlessHost::post(std::move(task));
  }
  std::atomic<int> posted{0};
};

// One OnReadPacket call, copied: `buffer` holds the whole span the port passed, while `size` is
// how many of its bytes are valid (1 for a received byte, 0 for the empty packet).
struct Packet {
  std::vector<std::uint8_t> buffer;
  std::int32_t size;
  std::uint32_t err_code;
  bool on_ui_thread;
};

// Returns `rounds` × 256 bytes, each pass running 0 to 255 in order. For example, 8 rounds gives
// 2048 bytes.
std::string AllByteValues(int rounds) {
  std::string bytes;
  for (int r = 0; r < rounds; ++r) {
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  }
  return bytes;
}

class ComPortPty : public ::testing::Test {
 protected:
  ComPortPty() {
    // The number has to be published before MakePort, because SetComNumber resolves kCom through
    // the ports directory.
    ports.Publish(kCom, pty.slave_path());
    port = MakePort(kCom);
  }

  std::unique_ptr<serial::TComPort> MakePort(int number) {
    auto p = std::make_unique<serial::TComPort>(host);
    p->ComProp.BaudRate = TBaudRate::br115200;
    p->ComProp.ByteSize = TByteSize::bs8;
    p->OnReadPacket = [this](std::span<const std::uint8_t> buffer, std::int32_t size,
                             std::uint32_t err_code) {
      // The whole span is copied, not just `size` bytes, so tests can check the buffer's length
      // against InBufSize.
      packets.push_back({{buffer.begin(), buffer.end()}, size, err_code, host.on_ui_thread()});
      if (on_packet) on_packet();
    };
    p->SetComNumber(number);
    return p;
  }

  void OpenActive() {
    ASSERT_TRUE(port->Connect()) << port->LastOpenErrorText();
    // Connect leaves the reader suspended (see SuspendedReaderDeliversNothingUntilResumed), so
    // reading has to be switched on afterwards.
    port->SetReadActive(true);
  }

  // The bytes of all one-byte packets, in the order delivered.
  std::string Received() const {
    std::string bytes;
    // Only size-1 packets count, so empty packets add nothing to the received bytes.
    for (const Packet& p : packets) {
      if (p.size == 1) bytes.push_back(static_cast<char>(p.buffer[0]));
    }
    return bytes;
  }

  // Runs the loop until the condition holds; a ticking timer makes it look again even
  // when the change comes from another thread without posting anything.
  bool RunUntil(const std::function<bool()>& condition) {
    const auto ticker = host.start_timer(1ms, [] {});
    const bool met = host.run_until(condition, kPatience);
    // The ticker is stopped whether or not the condition was met, so no timer outlives the call.
    host.stop_timer(ticker);
    return met;
  }

  bool RunUntilReceived(std::size_t n) {
    return RunUntil([&] { return Received().size() >= n; });
  }

  test_support::ScopedPortsDirectory ports;
  sim::PseudoTerminal pty;
  CountingHost host;
  std::vector<Packet> packets;
  std::function<void()> on_packet;
  std::unique_ptr<serial::TComPort> port;
};

TEST_F(ComPortPty, ReceivedBytesArriveInOrderOnePerPacketOnTheUiThread) {
  OpenActive();
  const std::string sent = AllByteValues(8);  // raw: CR, LF, ^C, XON, XOFF, 0xFF pass as they are
  std::mt19937 random(7);
  for (std::size_t at = 0; at < sent.size();) {
    // Chunks of 1 to 300 bytes, clipped at the end. The fixed seed of 7 cuts the data the same way
    // on every run.
    const std::size_t chunk = std::min<std::size_t>(sent.size() - at, 1 + random() % 300);
    ASSERT_TRUE(pty.write(std::string_view(sent).substr(at, chunk)));
    at += chunk;
  }
  ASSERT_TRUE(RunUntilReceived(sent.size()));
  EXPECT_EQ(Received(), sent);
  // One packet per byte: 2048 bytes give 2048 packets.
  ASSERT_EQ(packets.size(), sent.size());
  for (const Packet& p : packets) {
    ASSERT_EQ(p.size, 1);
    ASSERT_EQ(p.buffer.size(), port->InBufSize());  // the whole packet buffer
    ASSERT_EQ(p.err_code, 0u);                       // a pty has no line errors
    ASSERT_TRUE(p.on_ui_thread);
  }
}

TEST_F(ComPortPty, SuspendedReaderDeliversNothingUntilResumed) {
  ASSERT_TRUE(pty.write("stale"));  // before the open: not for this port
  ASSERT_TRUE(port->Connect());
  EXPECT_FALSE(port->GetReadActive());
  ASSERT_TRUE(pty.write("hello"));
  // 100 ms gives a suspended reader time to deliver, so an empty list shows that it held back.
  host.run_for(100ms);
  EXPECT_TRUE(packets.empty());
  port->SetReadActive(true);
  EXPECT_TRUE(port->GetReadActive());
  ASSERT_TRUE(RunUntilReceived(5));
  // The equality also shows that "stale" was never delivered.
  EXPECT_EQ(Received(), "hello");
}

TEST_F(ComPortPty, WriteBufferSendsEveryByteFromTheUiThreadAndTheWorker) {
  OpenActive();
  const std::string line = "AT+BLEMAC?\r\n";
  // WriteBuffer takes a 16-bit length; the 25600 bytes used below still fit.
  ASSERT_TRUE(port->WriteBuffer(line.data(), static_cast<std::uint16_t>(line.size())));
  EXPECT_EQ(pty.read_exactly(line.size(), kPatience), line);

  // More than the pty takes at once, so the writer has to wait for room.
  const std::string big = AllByteValues(100);
  bool written = false;
  // The write runs on a worker so this thread can drain the master at the same time; with nothing
  // reading, the writer could not finish.
  std::thread worker([&] {
    written = port->WriteBuffer(big.data(), static_cast<std::uint16_t>(big.size()));
  });
  const std::string arrived = pty.read_exactly(big.size(), kPatience);
  worker.join();
  EXPECT_TRUE(written);
  EXPECT_EQ(arrived, big);
}

TEST_F(ComPortPty, TheSameTtyCannotBeOpenedTwice) {
  OpenActive();
  // Under the same number and under another name for the same device.
  ports.Publish(kCom + 1, pty.slave_path());
  // Busy is expected both under the same number and under a second number that names the same
  // slave path.
  for (const int number : {kCom, kCom + 1}) {
    auto second = MakePort(number);
    EXPECT_FALSE(second->Connect());
    EXPECT_EQ(second->LastOpenError(), serial::OpenError::Busy);
    EXPECT_FALSE(second->LastOpenErrorText().empty());
  }
  port->Close();
  auto second = MakePort(kCom + 1);
  // Once the first port is closed, the device opens again, even under the other number.
  EXPECT_TRUE(second->Connect()) << second->LastOpenErrorText();
}

TEST_F(ComPortPty, SettingsReachTheTtyAndCloseRestoresItsOwn) {
  termios before{};
  ASSERT_EQ(tcgetattr(pty.master_fd(), &before), 0);  // the master reports the slave's settings
  struct Case {
    TBaudRate rate;
    TParity parity;
    TStopbits stop;
    tcflag_t parity_bits;  // PARODD | CMSPAR; a pty itself keeps CS8 without PARENB
    bool cstopb;
  };
  // Each row names the c_cflag bits expected for its settings. For example, 1.5 stop bits map to
  // CSTOPB set, the same as 2 stop bits.
  const Case cases[] = {
      {TBaudRate::br115200, TParity::ptNONE, TStopbits::sb1BITS, 0, false},
      {TBaudRate::br14400, TParity::ptODD, TStopbits::sb2BITS, PARODD, true},
      {TBaudRate::br56000, TParity::ptMARK, TStopbits::sb1BITS, PARODD | CMSPAR, false},
      {TBaudRate::br110, TParity::ptSPACE, TStopbits::sb1HALFBITS, CMSPAR, true},
  };
  ASSERT_TRUE(port->Connect());
  for (const Case& c : cases) {
    SCOPED_TRACE(serial::BaudRateValue(c.rate));
    port->ComProp.BaudRate = c.rate;
    port->ComProp.Parity = c.parity;
    port->ComProp.Stopbits = c.stop;
    port->ApplyComSettings();
    termios now{};
    ASSERT_EQ(tcgetattr(pty.master_fd(), &now), 0);
    EXPECT_EQ(serial::CurrentBitRate(pty.master_fd()), serial::BaudRateValue(c.rate));
    EXPECT_EQ(now.c_cflag & (PARODD | CMSPAR), c.parity_bits);
    EXPECT_EQ((now.c_cflag & CSTOPB) != 0, c.cstopb);
    // Modem lines are ignored and the receiver is on; hardware flow control stays off.
    EXPECT_EQ(now.c_cflag & (CLOCAL | CREAD | CRTSCTS), tcflag_t(CLOCAL | CREAD));
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(now.c_iflag & (IXON | IXOFF | ICRNL), 0u);
  }
  port->Close();
  termios after{};
  ASSERT_EQ(tcgetattr(pty.master_fd(), &after), 0);
  // Close puts back the termios settings that were in place before the open.
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
}

// The parameter says whether the reader was running or suspended when the line went away.
class ComPortUnplug : public ComPortPty, public ::testing::WithParamInterface<bool> {};

TEST_P(ComPortUnplug, LostLineEndsTheReaderAndThePortCanBeOpenedAgain) {
  const bool active = GetParam();
  ASSERT_TRUE(port->Connect());
  port->SetReadActive(active);
  const std::string sent = AllByteValues(12);
  if (active) {
    ASSERT_TRUE(pty.write("first"));
    ASSERT_TRUE(RunUntilReceived(5));
    // 3072 bytes are still in flight when the pty closes below.
    ASSERT_TRUE(pty.write(sent));  // then unplugged while these are being delivered
  }
  pty.close();
  // The port notices the loss by itself, without anyone calling Close.
  ASSERT_TRUE(RunUntil([&] { return !port->GetConnected(); }));
  EXPECT_FALSE(port->GetReadActive());
  const char probe = 'x';
  // Writing fails once the connection is gone.
  EXPECT_FALSE(port->WriteBuffer(&probe, 1));
  port->Close();
  const std::string received = Received();
  // Any delivery still queued is given 50 ms to run; nothing may arrive after Close.
  host.run_for(50ms);
  EXPECT_EQ(Received(), received) << "delivered after Close";
  if (active) {
    // What arrived must be a prefix of what was sent: the tail may be lost, but nothing is
    // reordered or invented.
    EXPECT_EQ(received, ("first" + sent).substr(0, received.size()));
  }

  // Plugged in again (a new tty under the same number): the port opens and reads.
  sim::PseudoTerminal again;
  ports.Publish(kCom, again.slave_path());
  // Cleared so that Received reflects only the new tty.
  packets.clear();
  OpenActive();
  ASSERT_TRUE(again.write("back"));
  ASSERT_TRUE(RunUntilReceived(4));
  EXPECT_EQ(Received(), "back");
}

INSTANTIATE_TEST_SUITE_P(Reader, ComPortUnplug, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Running" : "Suspended"; });

TEST_F(ComPortPty, PutClearEventsGivesOneEmptyPacketAfterTheNextIdlePeriod) {
  port->TimeReceiveByte = 20;
  OpenActive();
  ASSERT_TRUE(pty.write("ab"));
  ASSERT_TRUE(RunUntilReceived(2));
  // A one-shot request: the flag clears itself once the empty packet has gone out.
  port->SetPutClearEvents(true);
  const auto empty_packets = [&] {
    return std::count_if(packets.begin(), packets.end(), [](const Packet& p) { return p.size == 0; });
  };
  ASSERT_TRUE(RunUntil([&] { return empty_packets() == 1; }));
  EXPECT_FALSE(port->GetPutClearEvents());
  host.run_for(200ms);  // ten idle periods more
  EXPECT_EQ(empty_packets(), 1);
  // Two packets for "ab" and one empty packet.
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[2].size, 0);
  EXPECT_EQ(packets[2].buffer.size(), port->InBufSize());
}

TEST_F(ComPortPty, SetComNumberWithTheSameNumberKeepsThePortAsItIs) {
  OpenActive();
  // Setting the same number keeps the open connection, so the reader stays active.
  port->SetComNumber(kCom);
  EXPECT_TRUE(port->GetConnected());
  EXPECT_TRUE(port->GetReadActive()) << "reopened: a new reader starts suspended";
  ASSERT_TRUE(pty.write("still"));
  ASSERT_TRUE(RunUntilReceived(5));
  EXPECT_EQ(Received(), "still");
}

TEST_F(ComPortPty, SetComNumberWhileOpenMovesToTheOtherPort) {
  sim::PseudoTerminal other;
  ports.Publish(kCom + 1, other.slave_path());
  OpenActive();
  // Moving to another number reopens the port there with the reader suspended and lets go of the
  // first tty.
  port->SetComNumber(kCom + 1);
  EXPECT_TRUE(port->GetConnected());
  EXPECT_FALSE(port->GetReadActive());
  auto old_port = MakePort(kCom);
  EXPECT_TRUE(old_port->Connect()) << "the first tty is still held";
  port->SetReadActive(true);
  ASSERT_TRUE(other.write("new"));
  ASSERT_TRUE(RunUntilReceived(3));
  EXPECT_EQ(Received(), "new");
}

enum class Ending { Close, Destroy };

// gtest calls this to print an Ending in failure messages and test names.
void PrintTo(Ending ending, std::ostream* out) { *out << (ending == Ending::Close ? "Close" : "Destroy"); }

class ComPortClosing : public ComPortPty, public ::testing::WithParamInterface<Ending> {
 protected:
  void End() {
    if (GetParam() == Ending::Close) {
      port->Close();
      EXPECT_FALSE(port->GetConnected());
    } else {
      // Destruction goes through the unique_ptr, so port is null afterwards.
      port.reset();
    }
  }
};

TEST_P(ComPortClosing, WhileTheReaderWaitsForTheUiThread) {
  OpenActive();
  const int posted_before = host.posted.load();
  ASSERT_TRUE(pty.write("xyz"));
  // The loop is not run: the reader's delivery waits in the queue.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // Polls the post count without running the loop, bounded by kPatience, until the reader's
  // delivery is queued.
  while (host.posted.load() == posted_before && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_GT(host.posted.load(), posted_before);
  End();  // must return although the reader is blocked in its delivery
  ASSERT_TRUE(pty.write("more"));
  // The queued delivery gets its chance to run here; packets must stay empty.
  host.run_for(100ms);
  EXPECT_TRUE(packets.empty());
}

TEST_P(ComPortClosing, FromItsOwnPacketHandler) {
  ASSERT_TRUE(port->Connect());
  // 200 bytes are waiting, but the handler ends the port on the first one, so exactly one packet
  // is allowed.
  ASSERT_TRUE(pty.write(std::string(200, 'q')));
  on_packet = [this] { End(); };
  port->SetReadActive(true);
  ASSERT_TRUE(RunUntilReceived(1));
  host.run_for(100ms);
  EXPECT_EQ(packets.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Port, ComPortClosing, ::testing::Values(Ending::Close, Ending::Destroy),
                         [](const auto& info) {
                           return info.param == Ending::Close ? "Closed" : "Destroyed";
                         });

TEST_F(ComPortPty, SuspendedFromItsHandlerTheRestWaitsForTheResume) {
  ASSERT_TRUE(port->Connect());
  const std::string sent = AllByteValues(1);
  ASSERT_TRUE(pty.write(sent));
  on_packet = [this] {
    // Suspends on the first packet only. After the resume, the remaining 255 bytes arrive in
    // order.
    if (packets.size() == 1) port->SetReadActive(false);
  };
  port->SetReadActive(true);
  ASSERT_TRUE(RunUntilReceived(1));
  host.run_for(100ms);
  EXPECT_EQ(packets.size(), 1u);
  port->SetReadActive(true);
  ASSERT_TRUE(RunUntilReceived(sent.size()));
  EXPECT_EQ(Received(), sent);
}

}  // namespace
