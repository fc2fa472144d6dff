// The table of module families: which families each hook reaches, and in which order.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/WorkerRig.h"
#include "wifi/DriverTable.h"

namespace {

using support::CallLog;
using support::TestDriver;

// Records each page hook as "name:Hook" in the shared CallLog, so one log holds driver and page
// calls interleaved in the order they were made.
class RecordingPage : public wifi::ModulePage {
 public:
  RecordingPage(std::string name, CallLog& log) : name_(std::move(name)), log_(log) {}
  void InitPage() override { log_.add(name_ + ":InitPage"); }
  void ClearPage() override { log_.add(name_ + ":ClearPage"); }
  void ShowPage() override { log_.add(name_ + ":ShowPage"); }
  void LockPage() override { log_.add(name_ + ":LockPage"); }
  void UnlockPage() override { log_.add(name_ + ":UnlockPage"); }
  void PresetPage() override { log_.add(name_ + ":PresetPage"); }
  void CollectPage() override { log_.add(name_ + ":CollectPage"); }

 private:
  std::string name_;
  // Held by reference, so the log must outlive the page.
  CallLog& log_;
};

// Registers one recording driver and one recording page for each family code. Members are built in
// declaration order, so log exists before the drivers and pages that keep references to it, and is
// destroyed after them.
struct Families {
  CallLog log;
  std::array<TestDriver, 5> drivers{TestDriver{"XB24", wifi::kXB24, log},
                                    TestDriver{"ESP8266", wifi::kESP8266, log},
                                    TestDriver{"SPWF", wifi::kSPWF, log},
                                    TestDriver{"NINA-W", wifi::kNINA_W, log},
                                    TestDriver{"BW16", wifi::kBW16, log}};
  std::array<RecordingPage, 5> pages{RecordingPage{"XB24", log}, RecordingPage{"ESP8266", log},
                                     RecordingPage{"SPWF", log}, RecordingPage{"NINA-W", log},
                                     RecordingPage{"BW16", log}};
  wifi::DriverTable table;

  Families() {
    // Codes 0 and 6 fall outside the families (see the test below). So the loop covers codes 1 to
    // 5, and type - 1 indexes the arrays from 0 to 4.
    for (int type = wifi::kXB24; type <= wifi::kBW16; ++type) {
      table.SetDriver(type, &drivers[static_cast<std::size_t>(type - 1)]);
      table.SetPage(type, &pages[static_cast<std::size_t>(type - 1)]);
    }
  }
  // Returns the calls logged so far and empties the log, so each expectation sees only the calls
  // of the step just before it.
  std::vector<std::string> take() {
    auto calls = log.calls();
    log.clear();
    return calls;
  }
};

TEST(DriverTable, EveryFamilyIsCalledInItsFixedOrder) {
  Families f;
  // Runs two passes. The first builds every family's command tables, and the second prepares read
  // then write for each family. Both passes follow the order listed below, not code order.
  f.table.InitDrivers();
  EXPECT_EQ(f.take(), (std::vector<std::string>{
                          "XB24:InitCommandTables", "NINA-W:InitCommandTables",
                          "ESP8266:InitCommandTables", "SPWF:InitCommandTables",
                          "BW16:InitCommandTables", "XB24:PrepareRead", "XB24:PrepareWrite",
                          "NINA-W:PrepareRead", "NINA-W:PrepareWrite", "ESP8266:PrepareRead",
                          "ESP8266:PrepareWrite", "SPWF:PrepareRead", "SPWF:PrepareWrite",
                          "BW16:PrepareRead", "BW16:PrepareWrite"}));
  // Each page hook walks its own fixed order, and InitPages, ClearPages and LockPages differ from
  // each other and from the driver order.
  f.table.InitPages();
  EXPECT_EQ(f.take(), (std::vector<std::string>{"XB24:InitPage", "ESP8266:InitPage",
                                                "BW16:InitPage", "SPWF:InitPage",
                                                "NINA-W:InitPage"}));
  f.table.ClearPages();
  EXPECT_EQ(f.take(), (std::vector<std::string>{"XB24:ClearPage", "ESP8266:ClearPage",
                                                "NINA-W:ClearPage", "BW16:ClearPage",
                                                "SPWF:ClearPage"}));
  f.table.LockPages();
  EXPECT_EQ(f.take(), (std::vector<std::string>{"XB24:LockPage", "ESP8266:LockPage",
                                                "NINA-W:LockPage", "BW16:LockPage",
                                                "SPWF:LockPage"}));
}

TEST(DriverTable, OtherHooksReachTheCurrentFamilyOnly) {
  Families f;
  support::WorkerRig rig;  // a worker to hand to the thread hooks
  auto& w = *rig.worker;
  // Code 3 is the third family, so its recording driver is drivers[2], the one whose verdict is
  // set below.
  const int spwf = wifi::kSPWF;
  f.table.PrepareRead(spwf);
  f.table.PrepareWrite(spwf);
  f.table.ShowPage(spwf);
  f.table.UnlockPage(spwf);
  f.table.PresetPage(spwf);
  f.table.CollectPage(spwf);
  // verdict is what the test driver answers from its reply checks. Setting it false and then true
  // shows the table passes the driver's answer through.
  f.drivers[2].verdict = false;
  EXPECT_FALSE(f.table.ParseReadReplies(spwf, w));
  f.drivers[2].verdict = true;
  EXPECT_TRUE(f.table.CheckWriteReplies(spwf, w));
  EXPECT_TRUE(f.table.CheckResetReplies(spwf, w));
  // Only the one family's entries appear, in call order, so no other driver or page was reached.
  EXPECT_EQ(f.take(), (std::vector<std::string>{
                          "SPWF:PrepareRead", "SPWF:PrepareWrite", "SPWF:ShowPage",
                          "SPWF:UnlockPage", "SPWF:PresetPage", "SPWF:CollectPage",
                          "SPWF:ParseReadReplies", "SPWF:CheckWriteReplies",
                          "SPWF:CheckResetReplies"}));
}

TEST(DriverTable, CodesOutsideTheFamiliesCallNothing) {
  Families f;
  support::WorkerRig rig;
  auto& w = *rig.worker;
  // 0 and 6 lie just outside the five codes, while -1 and 127 check negative and large codes as
  // well.
  for (const int code : {0, 6, -1, 127}) {
    f.table.PrepareRead(code);
    f.table.ShowPage(code);
    f.table.PresetPage(code);
    EXPECT_FALSE(f.table.ParseReadReplies(code, w)) << code;
    EXPECT_FALSE(f.table.CheckWriteReplies(code, w)) << code;
    EXPECT_FALSE(f.table.CheckResetReplies(code, w)) << code;
    // For such a code Driver gives nullptr, and every bool hook above gives false.
    EXPECT_EQ(f.table.Driver(code), nullptr);
  }
  EXPECT_TRUE(f.take().empty());
}

TEST(DriverTable, EmptyEntriesAreSkipped) {
  Families f;
  // Each family loses only one role: the NINA-W family keeps its page and the ESP8266 family keeps
  // its driver.
  f.table.SetDriver(wifi::kNINA_W, nullptr);
  f.table.SetPage(wifi::kESP8266, nullptr);
  f.table.InitDrivers();
  const auto init = f.take();
  // Five families times three calls (command tables, read, write) is 15. Without the NINA-W driver
  // that leaves 12.
  EXPECT_EQ(init.size(), 12u);
  // rfind with position 0 only matches at the start, so this is a starts-with test.
  for (const auto& call : init) EXPECT_EQ(call.rfind("NINA-W", 0), std::string::npos);
  f.table.LockPages();
  // The LockPages order stays as before with the ESP8266 page left out. The NINA-W page still runs
  // although its driver is gone.
  EXPECT_EQ(f.take(), (std::vector<std::string>{"XB24:LockPage", "NINA-W:LockPage",
                                                "BW16:LockPage", "SPWF:LockPage"}));
  support::WorkerRig rig;
  // Without a driver for the family, reply parsing reports false.
  EXPECT_FALSE(f.table.ParseReadReplies(wifi::kNINA_W, *rig.worker));
}

}  // namespace
