// The BW16 dialogue's pacer: late pauses are made up by the following ones.

#include <gtest/gtest.h>

#include <chrono>

#include "modules/bw16/Bw16Pacing.h"
#include "ui/Timing.h"

namespace {

using namespace std::chrono_literals;

class Bw16PacerTest : public ::testing::Test {
 protected:
  void TearDown() override { ui::timing::set_speedup(1); }
  modules::bw16::Pacer pacer;
};

TEST_F(Bw16PacerTest, OnTimePausesStayWhole) {
  EXPECT_EQ(pacer.Shorten(1000), 1000);
  pacer.Took(1000, 1, 1000ms);
  pacer.Took(250, 2, 400ms);  // early (a test's sleep that does not sleep) is no credit
  EXPECT_EQ(pacer.Shorten(250), 250);
}

TEST_F(Bw16PacerTest, OverrunComesOffTheNextPausesUntilMadeUp) {
  pacer.Took(1000, 1, 1300ms);
  pacer.Took(250, 2, 520ms);
  EXPECT_DOUBLE_EQ(pacer.debt_ms(), 320);
  EXPECT_EQ(pacer.Shorten(250), 0);
  EXPECT_EQ(pacer.Shorten(1000), 930);
  EXPECT_EQ(pacer.Shorten(1000), 1000);
}

TEST_F(Bw16PacerTest, OverrunCountsInNominalTimeAtAFasterScale) {
  ui::timing::set_speedup(10);
  pacer.Took(1000, 1, 103ms);  // 3 ms late at a tenth of the time: 30 ms of the dialogue's
  EXPECT_EQ(pacer.Shorten(250), 220);
}

}  // namespace
