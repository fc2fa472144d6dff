// A loose connector: the virtual port appears and vanishes fifty times in a second or
// two, while polling or while a read runs. Afterwards the port is open, the operation is
// abandoned without a result, every reader of the storm has ended, nothing spins, and a
// read works.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "support/FaultFixture.h"

namespace {

using namespace std::chrono_literals;

// Plugs and unplugs from its own thread. After each cycle it waits, bounded, for the UI
// thread to serve a posted task, so a handler stuck in a deadlock shows as a stall
// instead of a hung test.
class Storm {
 public:
  static constexpr int kCycles = 50;

  Storm(ui::Host& host, sim::TerminalSimulator& terminal)
      : host_(host), terminal_(terminal), thread_([this] { Run(); }) {}
  ~Storm() { thread_.join(); }

  bool finished() const { return finished_.load(); }
  bool stalled() const { return stalled_.load(); }

 private:
  void Run() {
    for (int cycle = 0; cycle < kCycles && !stalled_; ++cycle) {
      terminal_.Unplug();
      std::this_thread::sleep_for(10ms);
      terminal_.Replug();
      std::this_thread::sleep_for(10ms);
      if (!Served()) stalled_ = true;
    }
    finished_ = true;
  }

  bool Served() {
    auto served = std::make_shared<bool>(false);
    host_.post([this, served] {
      std::scoped_lock lock(mutex_);
      *served = true;
      cv_.notify_all();
    });
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, test::FaultTest::kPatience, [&] { return *served; });
  }

  ui::Host& host_;
  sim::TerminalSimulator& terminal_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::atomic<bool> finished_{false};
  std::atomic<bool> stalled_{false};
  std::thread thread_;
};

struct StormCase {
  const char* name;
  bool during_read;
};

void PrintTo(const StormCase& c, std::ostream* out) { *out << c.name; }

class HotPlugStormTest : public test::FaultTest, public ::testing::WithParamInterface<StormCase> {};

TEST_P(HotPlugStormTest, PortEndsOpenWithNothingLeftBehind) {
  StartTerminal();
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  const int threads_with_port = test::ThreadCount();
  auto& engine = form->engine;
  const auto& c = form->controls;
  int changes = 0;
  host.set_device_change_handler([&] {
    ++changes;
    form->ports.HandleDeviceChange();
  });

  ASSERT_NO_FATAL_FAILURE(StartPolling());
  if (GetParam().during_read) {
    ASSERT_NO_FATAL_FAILURE(PressRead());
    ASSERT_TRUE(RunUntil([&] { return engine.ProgressTicks.load() != 0; }));
  }
  {
    Storm storm(host, *terminal);
    ASSERT_TRUE(RunUntil([&] { return storm.finished(); }));
    EXPECT_FALSE(storm.stalled());
  }
  EXPECT_GT(changes, 0);

  // The last change finds the port present and opens it; one reader, no more.
  ASSERT_TRUE(RunUntil([&] { return PortShownOpen() && !form->ports.DeviceChangeBusy; }));
  ExpectThreadsSettleAt(threads_with_port);
  ExpectNoSpin();
  EXPECT_TRUE(PortShownOpen());
  ExpectWorkerIdle();
  EXPECT_EQ(engine.ProgressTicks.load(), 0);
  EXPECT_EQ(engine.CurrentOperation.load(), wifi::kNoOperation);
  EXPECT_EQ(c.WiFiMessage.text(), "");
  EXPECT_EQ(c.WiFiModuleType.text(), "");
  EXPECT_FALSE(c.ReadButton.enabled());
  EXPECT_FALSE(form->poll.PollActive);
  EXPECT_EQ(c.RequestAddress.text(), "Начать опрос");
  EXPECT_TRUE(c.RequestAddress.enabled());

  ASSERT_NO_FATAL_FAILURE(ExpectReadWorks());
  EXPECT_EQ(test::ThreadCount(), threads_with_port);
}

INSTANTIATE_TEST_SUITE_P(Moments, HotPlugStormTest,
                         ::testing::Values(StormCase{"WhilePolling", false}, StormCase{"DuringARead", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
