// The command line when its line is lost in the middle of a read (the far end hung up):
// it ends at once with exit status 3 and says that the port was lost, naming it.

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <chrono>

#include "cli/CliRun.h"
#include "cli/ExitCodes.h"
#include "sim/modules/Esp8266Module.h"
#include "sim/modules/FaultModules.h"
#include "support/FaultFixture.h"

namespace {

class PortLostCli : public test::FaultTest {
 protected:
  void SetUp() override {
    test::FaultTest::SetUp();
    ui::timing::set_speedup(2);
  }
};

TEST_F(PortLostCli, TheCommandLineExitsThreeSayingThePortWasLost) {
  auto owned = std::make_unique<sim::FaultyModule>(std::make_unique<sim::Esp8266Module>(),
                                                   sim::FaultyModule::Fault::Silent, "AT+GMR\r\n");
  sim::FaultyModule& module = *owned;
  StartTerminal(std::move(owned), true);
  auto run = std::async(std::launch::async, [] {
    return test::RunCli({"read", "--port", "COM" + std::to_string(kPort), "--speed", "19200",
                         "--direct"});
  });
  // The command line's session is the UI thread here; this one only watches the module.
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (!module.faulty() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(module.faulty()) << "the trigger never came";
  terminal->Unplug();
  ASSERT_EQ(run.wait_for(kPatience), std::future_status::ready);
  const test::CliResult r = run.get();
  EXPECT_EQ(r.code, cli::kExitPort) << r.err;
  EXPECT_NE(r.err.find("the port was lost during the read"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Порт COM" + std::to_string(kPort) + " потерян"), std::string::npos) << r.err;
}

}  // namespace
