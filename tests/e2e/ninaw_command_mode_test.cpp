// A NINA-W in command mode, as it is factory-fresh and after every factory reset: "+++"
// is plain input there and gets no answer, so detection asks for the model instead. Its
// read, write and reset then run as usual, the page shows its identity, and the program's
// own reset leaves a module the next read still finds.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "modules/ninaw/NinaWPage.h"
#include "sim/modules/NinaWModule.h"
#include "support/FaultFixture.h"

namespace {

using modules::ninaw::NinaWPage;

constexpr int kSpeedup = 4;

// A terminal's module that starts in command mode.
sim::NinaWConfiguration InCommandMode() {
  auto c = sim::NinaWConfiguration::InTerminal();
  c.start_mode = "0";
  c.host_name = "Crane-7";
  c.access_point.ssid = "Crane-7";
  return c;
}

class NinaWCommandModeTest : public test::FaultTest {
 protected:
  void SetUp() override {
    test::FaultTest::SetUp();
    ui::timing::set_speedup(kSpeedup);
  }

  void Start(sim::NinaWConfiguration configuration) {
    auto owned = std::make_unique<sim::NinaWModule>(sim::ModuleEmulator::Clock::now(),
                                                    std::move(configuration));
    module = owned.get();
    StartTerminal(std::move(owned), true);
    ASSERT_NO_FATAL_FAILURE(OpenForm());
    page = dynamic_cast<NinaWPage*>(form->drivers.Page(wifi::kNINA_W));
    ASSERT_NE(page, nullptr);
  }

  sim::NinaWModule* module = nullptr;  // owned by the terminal
  NinaWPage* page = nullptr;
};

TEST_F(NinaWCommandModeTest, IsFoundReadAndShowsItsIdentity) {
  ASSERT_NO_FATAL_FAILURE(Start(InCommandMode()));
  ASSERT_TRUE(module->in_command_mode());
  ASSERT_EQ(Operate(form->controls.ReadButton), kRead);
  EXPECT_EQ(form->controls.WiFiModuleType.text(), "NINA-W");
  EXPECT_EQ(page->NINA_W_MakerID.text(), "u-blox");
  EXPECT_EQ(page->NINA_W_ModelID.text(), "NINA-W102");
  EXPECT_EQ(page->NINA_W_SoftwareID.text(), "2.1.0-017");
  EXPECT_EQ(page->NINA_W_MacAddress.text(), "D4CA6EFD0A32");
  EXPECT_EQ(page->NINA_W_AP_SSID.text(), "Crane-7");
}

TEST_F(NinaWCommandModeTest, AWriteRunsWithoutTheEscape) {
  ASSERT_NO_FATAL_FAILURE(Start(InCommandMode()));
  ASSERT_EQ(Operate(form->controls.ReadButton), kRead);
  page->NINA_W_AP_SSID.user_edit("Crane-8");
  page->NINA_W_STA_SecurityKey.user_edit("store-pass-2");
  page->NINA_W_AP_SecurityKey.user_edit("ap-pass-99");
  ASSERT_EQ(Operate(form->controls.WriteButton), kWritten);
  EXPECT_EQ(module->stored().access_point.ssid, "Crane-8");
}

TEST_F(NinaWCommandModeTest, TheProgramsOwnResetLeavesAModuleTheNextReadFinds) {
  // In data mode, as the terminals keep it: found by the escape first.
  auto in_terminal = InCommandMode();
  in_terminal.start_mode = "1";
  ASSERT_NO_FATAL_FAILURE(Start(in_terminal));
  ASSERT_EQ(Operate(form->controls.ReadButton), kRead);
  host.queue_answer(true);
  ASSERT_EQ(Operate(form->controls.ReSetWiFiButton), kReset);
  ASSERT_TRUE(RunUntil([&] { return module->running() == sim::NinaWConfiguration::Factory(); }));
  ASSERT_TRUE(module->in_command_mode());

  ASSERT_EQ(Operate(form->controls.ReadButton), kRead);
  EXPECT_EQ(form->controls.WiFiModuleType.text(), "NINA-W");
  EXPECT_EQ(page->NINA_W_ModelID.text(), "NINA-W102");
}

}  // namespace
