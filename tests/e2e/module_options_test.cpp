// The simulator's switches for modules that answer as real ones do: each option the
// wifi-module-sim command line offers makes the module behave so.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "sim/modules/ModuleFactory.h"
#include "sim/modules/NinaWModule.h"

namespace {

using namespace std::chrono_literals;
using Clock = sim::ModuleEmulator::Clock;

TEST(ModuleOptions, Esp8266BusyAnswersBusyUntilItsTimeIsUp) {
  sim::ModuleOptions options;
  options.esp8266_busy = 2s;
  const auto module = sim::MakeModule("esp8266", true, options);
  const auto start = Clock::now();
  EXPECT_EQ(module->Receive("AT\r\n", start), "AT\r\r\nbusy p...\r\n");
  // Once the earlier command is over, its own OK comes, and lines run again.
  EXPECT_EQ(module->Poll(start + 3s), "\r\nOK\r\n");
  EXPECT_EQ(module->Receive("AT\r\n", start + 3s), "AT\r\r\n\r\nOK\r\n");
}

TEST(ModuleOptions, Esp8266JoinTimeHoldsTheJoinsAnswer) {
  sim::ModuleOptions options;
  options.esp8266_join = 4s;
  const auto module = sim::MakeModule("esp8266", true, options);
  const auto start = Clock::now();
  module->Receive("AT+CWMODE_CUR=1\r\n", start);
  EXPECT_EQ(module->Receive("AT+CWJAP_CUR=\"net\",\"pass-word\"\r\n", start),
            "AT+CWJAP_CUR=\"net\",\"pass-word\"\r\r\n");
  EXPECT_EQ(module->Receive("AT+RST\r\n", start + 3s), "AT+RST\r\r\nbusy p...\r\n");
  EXPECT_EQ(module->Poll(start + 5s), "WIFI CONNECTED\r\nWIFI GOT IP\r\n\r\nOK\r\n");
}

TEST(ModuleOptions, NinaWInCommandModeIgnoresTheEscapeAndAnswersItsModel) {
  sim::ModuleOptions options;
  options.ninaw_command_mode = true;
  const auto module = sim::MakeModule("nina-w", true, options);
  auto* nina = dynamic_cast<sim::NinaWModule*>(module.get());
  ASSERT_NE(nina, nullptr);
  EXPECT_TRUE(nina->in_command_mode());
  const auto start = Clock::now();
  EXPECT_EQ(module->Receive("+++", start + 2s), "+++");  // echoed as typed, nothing more
  EXPECT_EQ(module->Poll(start + 5s), "");
  EXPECT_EQ(module->Receive("\r\nAT+GMM\r\n", start + 5s),
            "\r\r\nERROR\r\n\nAT+GMM\r\r\n\"NINA-W102\"\r\n\r\nOK\r\n\n");
}

TEST(ModuleOptions, SpwfAnswersItsSsidWithABlankAfterTheColon) {
  sim::ModuleOptions options;
  options.spwf_blank_after_colon = true;
  for (const char* name : {"spwf01", "spwf04"}) {
    const auto module = sim::MakeModule(name, false, options);
    const auto start = Clock::now();
    // The answer comes a few milliseconds later, as a real module's does.
    std::string answer = module->Receive("AT+S.SSIDTXT\r\n", start);
    answer += module->Poll(start + 1s);
    EXPECT_NE(answer.find("Network: ST_SPWF0"), std::string::npos) << name << ": " << answer;
  }
}

}  // namespace
