// A loose connector: the virtual port appears and vanishes fifty times in a second or
// two, while polling or while a read runs. Afterwards the port is open, the operation is
// abandoned without a result, every reader of the storm has ended, nothing spins, and a
// read works.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "support/FaultFixture.h"
#include "support/PlugStorm.h"

namespace {

using namespace std::chrono_literals;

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
    test::PlugStorm storm(host, *terminal, 10ms, test::FaultTest::kPatience);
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
