// The XB24 emulator as the configurator meets it: command mode by a guarded "+++", the
// parameters queried and set in the module's formats, saving, applying and restoring.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "sim/modules/GuardedEscape.h"
#include "sim/modules/Xb24Module.h"

namespace {

using namespace std::chrono_literals;
using Clock = sim::ModuleEmulator::Clock;

// The fixture keeps its own clock and hands explicit time points to the module, so guard times and
// time-outs are tested without sleeping; now is declared before module because the module is built
// from it.
class Xb24ModuleTest : public ::testing::Test {
 protected:
  // "+++" after a guard time of silence, answered after another one.
  void EnterCommandMode() {
    // Adding 10 ms to the guard time keeps each wait strictly longer than the guard, so the
    // silence before and after the escape both count.
    const auto guard = sim::GuardedEscape::GuardTime();
    now += guard + 10ms;
    ASSERT_EQ(module.Receive("+++", now), "");
    // Halfway through the trailing guard time the module must still be silent: "OK" only comes
    // once a whole guard time has passed with no byte.
    ASSERT_EQ(module.Poll(now + guard / 2), "");
    now += guard + 10ms;
    ASSERT_EQ(module.Poll(now), "OK\r");
    ASSERT_TRUE(module.in_command_mode());
  }
  // Each call moves the clock 1 ms on, so every line gets a later time point and stays far inside
  // the command mode time-out.
  std::string Send(const std::string& bytes) {
    now += 1ms;
    return module.Receive(bytes, now);
  }

  Clock::time_point now = Clock::now();
  sim::Xb24Module module{now};
};

// The module's start time counts as its last byte, so "+++" half a guard time later breaks the
// silence before it and is taken as data.
TEST_F(Xb24ModuleTest, EscapeNeedsSilenceBeforeAndAfter) {
  const auto guard = sim::GuardedEscape::GuardTime();
  // Too soon after the last byte: plain data.
  EXPECT_EQ(module.Receive("+++", now + guard / 2), "");
  EXPECT_EQ(module.Poll(now + guard * 3), "");
  // A byte inside the trailing guard time spoils it too.
  now += guard * 4;
  EXPECT_EQ(module.Receive("+++", now), "");
  // A byte half a guard time after the escape breaks the trailing silence, so polling at twice the
  // guard gives no "OK".
  EXPECT_EQ(module.Receive("x", now + guard / 2), "");
  EXPECT_EQ(module.Poll(now + guard * 2), "");
  EXPECT_FALSE(module.in_command_mode());
  now += guard * 3;
  EnterCommandMode();
}

TEST_F(Xb24ModuleTest, AnswersQueriesAndSetsInTheModulesFormats) {
  EnterCommandMode();
  // Numbers go as hex without leading zeros: "00ff" reads back as "FF", while "10000" (five
  // digits) and "12G" fail. Addresses must be four parts of 0 to 255. Lowercase commands are
  // accepted.
  const std::pair<const char*, const char*> dialogue[] = {
      {"ATSH\r", "13\r"},
      {"ATSL\r", "A240B7C8\r"},
      {"ATDE\r", "2616\r"},
      {"ATDL\r", "255.255.255.255\r"},
      {"ATNI\r", " \r"},
      {"ATID\r", "OK\r"},  // no SSID yet
      {"ATDE 00ff\r", "OK\r"},
      {"atde\r", "FF\r"},
      {"ATDE 10000\r", "ERROR\r"},
      {"ATDE 12G\r", "ERROR\r"},
      {"ATMY 192.168.1.50\r", "OK\r"},
      {"ATMY\r", "192.168.1.50\r"},
      {"ATMY 192.168.1\r", "ERROR\r"},
      {"ATMY 192.168.1.256\r", "ERROR\r"},
      {"ATCH FF\r", "OK\r"},
      {"ATCH F\r", "ERROR\r"},
      {"ATAH 3\r", "ERROR\r"},
      {"ATID Склад 2\r", "OK\r"},
      {"ATID\r", "Склад 2\r"},
      {"ATNI 123456789012345678901\r", "ERROR\r"},
      {"ATPK velotrandem4k\r", "OK\r"},
      {"ATPK\r", "OK\r"},  // write-only
      {"ATSH 1\r", "ERROR\r"},
      {"ATXX\r", "ERROR\r"},
      {"ATID a,b\r", "OK\rERROR\r"},  // a comma ends the command: "b" is another one
      {"ATWR 1\r", "ERROR\r"},
  };
  for (const auto& [line, answer] : dialogue) EXPECT_EQ(Send(line), answer) << line;
  // The key is stored even though querying it answers only "OK".
  EXPECT_EQ(module.Current("PK"), "velotrandem4k");
  // Only "a" reached the ID, because the comma ended that command.
  EXPECT_EQ(module.Current("ID"), "a");
}

// Setting changes only the current value; ATWR saves it and ATAC applies it. ATRE restores the
// current values, and the saved ones follow only after another ATWR.
TEST_F(Xb24ModuleTest, SavesAppliesAndRestoresFactoryValues) {
  EnterCommandMode();
  EXPECT_EQ(Send("ATID zelpo-k\r"), "OK\r");
  EXPECT_EQ(module.Saved("ID"), "");
  EXPECT_EQ(module.Applied("ID"), "");
  EXPECT_EQ(Send("ATWR\r"), "OK\r");
  EXPECT_EQ(module.Saved("ID"), "zelpo-k");
  EXPECT_EQ(Send("ATAC\r"), "OK\r");
  EXPECT_EQ(module.Applied("ID"), "zelpo-k");

  EXPECT_EQ(Send("ATRE\r"), "OK\r");
  EXPECT_EQ(Send("ATID\r"), "OK\r");
  EXPECT_EQ(module.Saved("ID"), "zelpo-k");  // until saved again
  // Two commands in one reception are answered in order; ATCN then leaves command mode, so the
  // next line is data and gets no answer.
  EXPECT_EQ(Send("ATWR\rATCN\r"), "OK\rOK\r");
  EXPECT_EQ(module.Saved("ID"), "");
  EXPECT_FALSE(module.in_command_mode());
  EXPECT_EQ(Send("ATID\r"), "");  // data now
}

TEST_F(Xb24ModuleTest, FirmwareWithoutAccessPointModeRefusesAtce) {
  EnterCommandMode();
  EXPECT_EQ(Send("ATCE 1\r"), "OK\r");
  EXPECT_EQ(Send("ATCE\r"), "1\r");
  // Access point support can be switched off while running, and from then on both the query and
  // the set of CE are refused.
  module.set_access_point_supported(false);
  EXPECT_EQ(Send("ATCE\r"), "ERROR\r");
  EXPECT_EQ(Send("ATCE 1\r"), "ERROR\r");
}

TEST_F(Xb24ModuleTest, LeavesCommandModeAfterItsTimeOut) {
  EnterCommandMode();
  EXPECT_EQ(Send("AT\r"), "OK\r");
  // The time-out runs from the last command, so the next due time is that command's time plus the
  // time-out, and polling exactly at it leaves command mode.
  EXPECT_EQ(module.NextDue(), now + sim::Xb24Module::CommandModeTimeout());
  EXPECT_EQ(module.Poll(module.NextDue()), "");
  EXPECT_FALSE(module.in_command_mode());
}

}  // namespace
