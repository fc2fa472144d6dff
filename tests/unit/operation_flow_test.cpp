/*
 * Checks how the main window runs a Wi-Fi read, write or reset from button click to finish. A
 * click sets the shared engine state. Each `TickOperation` call then advances the seconds label,
 * moves worker wait states on when their ticks run out, and on the last tick shows the result,
 * beeps and gives the buttons back. Each test builds a fresh `Flow`. It writes engine and worker
 * fields directly where the worker would have set them, calls `TickOperation` by hand, then reads
 * labels, colours, button states, beeps and the host's questions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakePortSource.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "ui/HeadlessHost.h"

namespace {

using testing_support::FakePortSource;

// The window with its worker never resumed: the test plays the worker's part by setting
// the shared state, and drives the main timer's operation tick by hand.
struct Flow {
  Flow() {
    // Direct handling admits an operation at once on its button, without going through the
    // terminal's pass-through.
    settings.ComPortNumber = 200;  // outside the port map: no real device is touched
    settings.WIFI_ModuleDirectHandling = 1;
    // The fake source is given empty data, so no port is listed.
    form = std::make_unique<app::MainForm>(host, settings, std::make_unique<FakePortSource>(
                                                               std::make_shared<FakePortSource::Data>()));
  }
  app::MainControls& c() { return form->controls; }
  wifi::EngineState& engine() { return form->engine; }

  ui::HeadlessHost host;
  app::TProgramSettings settings;
  std::unique_ptr<app::MainForm> form;
};

// A read gets a budget of 100 ticks. The label is recorded only when its text changes, so each
// whole second appears once. Once `ModuleFound` is set at tick 45, the count carries the "AT: "
// prefix. When the budget is spent, the text goes empty, the label hides and the operation is
// cleared.
TEST(OperationFlow, SecondsCountDownInWholeSecondsAndHideAtTheEnd) {
  Flow f;
  f.c().ReadButton.set_enabled(true);
  f.c().ReadButton.click();
  EXPECT_EQ(f.engine().ProgressTicks.load(), 100);  // direct handling: admitted at once
  EXPECT_TRUE(f.c().SecundCounter.visible());
  EXPECT_EQ(f.engine().CurrentOperation.load(), wifi::kRead);
  f.engine().SetWorkerState(25);  // the worker idles until the budget is spent

  std::vector<std::string> shown;
  for (int tick = 0; tick < 100; ++tick) {
    if (tick == 45) f.form->worker().ModuleFound = 1;
    f.form->TickOperation();
    if (shown.empty() || shown.back() != f.c().SecundCounter.text()) {
      shown.push_back(f.c().SecundCounter.text());
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"", "9", "8", "7", "6", "AT: 5", "AT: 4",
                                             "AT: 3", "AT: 2", "AT: 1", ""}));
  EXPECT_FALSE(f.c().SecundCounter.visible());
  EXPECT_EQ(f.engine().ProgressTicks.load(), 0);
  EXPECT_EQ(f.engine().CurrentOperation.load(), wifi::kNoOperation);
}

// Each row ends one operation in a single tick and checks the status text, which buttons come back
// and the single beep. The write-side buttons come back only after a success. The access-point
// refusal changes the text only for a successful write on the `kXB24` family.
TEST(OperationFlow, FinishShowsTheResultAndGivesTheControlsBack) {
  struct Case {
    int operation;
    bool ok;
    int module;
    bool ap_refused;
    const char* status;
    bool write_side_enabled;
  };
  const Case cases[] = {
      {wifi::kRead, true, wifi::kESP8266, false, "  Параметры Wi-Fi прочитаны", true},
      {wifi::kRead, false, wifi::kESP8266, false, "  Ошибка чтения параметров Wi-Fi", false},
      {wifi::kWrite, true, wifi::kXB24, false, "  Параметры Wi-Fi записаны", true},
      {wifi::kWrite, true, wifi::kXB24, true,
       "  Тип сети \"Access Point\" (точка доступа) невозможен", true},
      // Another family's write is never refused for the XB24 page's network type.
      {wifi::kWrite, true, wifi::kNINA_W, true, "  Параметры Wi-Fi записаны", true},
      {wifi::kWrite, false, wifi::kXB24, true, "  Ошибка записи параметров Wi-Fi", false},
      {wifi::kReset, true, wifi::kBW16, false, "  Параметры Wi-Fi сброшены", true},
      {wifi::kReset, false, wifi::kBW16, false, "  Ошибка сброса параметров Wi-Fi", false},
  };
  for (const auto& tc : cases) {
    Flow f;
    // The refusal check is replaced by the row's flag. `tc` is captured by reference, which holds
    // because the lambda is used only within this iteration.
    f.form->flow.Xb24AccessPointRefused = [&] { return tc.ap_refused; };
    f.form->poll.WiFiPassThroughSupported = true;
    f.engine().CurrentOperation = static_cast<std::uint8_t>(tc.operation);
    f.engine().ModuleType = static_cast<std::int8_t>(tc.module);
    f.engine().OperationSucceeded = tc.ok;
    // One tick left, so the next `TickOperation` is the last one and runs the finish.
    f.engine().ProgressTicks = 1;
    // Cleared so the count below is the finish's beep alone.
    f.host.reset_beeps();
    f.form->TickOperation();
    EXPECT_EQ(f.c().WiFiMessage.text(), tc.status) << tc.operation << tc.ok;
    EXPECT_TRUE(f.c().ReadButton.enabled());
    EXPECT_TRUE(f.c().ReSetWiFiButton.enabled());  // direct handling
    EXPECT_EQ(f.c().WriteButton.enabled(), tc.write_side_enabled);
    EXPECT_EQ(f.c().SetZelpo_K_Button.enabled(), tc.write_side_enabled);
    EXPECT_EQ(f.host.beeps(), 1);
    EXPECT_EQ(f.engine().CurrentOperation.load(), wifi::kNoOperation);
  }
}

// State 2 with `WaitTicks` of 2 stays put on the first tick, showing its stage text in lime. It
// moves to state 3 on the second tick, clearing `StageEntered`. Afterwards, state 18 with
// `EscapeSent` at 0 is checked for its text and red seconds.
TEST(OperationFlow, WaitStatesMoveOnWhenTheirTimeIsUpWithTheirStageText) {
  Flow f;
  f.engine().CurrentOperation = wifi::kRead;
  f.engine().ProgressTicks = 100;
  f.engine().WaitTicks = 2;
  f.engine().SetWorkerState(2);
  f.form->worker().StageEntered = 1;
  f.form->worker().StageChanged = 1;
  f.form->TickOperation();
  EXPECT_EQ(f.c().WiFiMessage.text(), "  Чтение параметров Wi-Fi: поиск ESP8266");
  EXPECT_EQ(f.c().WiFiMessage.colour(), ui::colour::Lime);
  EXPECT_EQ(f.engine().WorkerState.load(), 2);
  // The wait is spent, so the worker state advances and the stage's entered flag is cleared for
  // the next one.
  f.form->TickOperation();
  EXPECT_EQ(f.engine().WorkerState.load(), 3);
  EXPECT_EQ(f.form->worker().StageEntered.load(), 0);

  // A failed escape shows in red, and the seconds turn red after it.
  f.form->worker().EscapeSent = 0;
  f.form->worker().StageChanged = 1;
  f.engine().WaitTicks = 5;
  f.engine().SetWorkerState(18);
  f.form->TickOperation();
  EXPECT_EQ(f.c().WiFiMessage.text(), "  Чтение параметров Wi-Fi: после реж. AT");
  EXPECT_EQ(f.c().SecundCounter.colour(), ui::colour::Red);
}

// State 23, waiting on a reply with one tick left, moves to 24 on the first tick. On the second
// tick it drops the wait and sets `AbortWait`, so a worker blocked on a reply would give it up.
TEST(OperationFlow, CollectionEndAbortsAStuckReplyWait) {
  Flow f;
  f.engine().CurrentOperation = wifi::kWrite;
  f.engine().ProgressTicks = 100;
  f.engine().WaitTicks = 1;
  f.engine().SetWorkerState(23);
  f.form->worker().AwaitingReply = 1;
  f.form->TickOperation();
  EXPECT_EQ(f.engine().WorkerState.load(), 24);
  f.form->TickOperation();
  EXPECT_EQ(f.form->worker().AwaitingReply.load(), 0);
  EXPECT_EQ(f.form->worker().AbortWait.load(), 1);
  // The restart lines are recorded for the exchange log even with no port to send them.
  const std::string sent(f.form->worker().ExchangeText.data(),
                         f.form->worker().ExchangeTextLength);
  EXPECT_EQ(sent, "AT+CWAUTOCONN=1\r\nAT+RST\r\n");
}

// The first click has no answer queued, which the host treats as no. Nothing starts, and the
// button stays enabled. A queued yes on the second click starts the reset, shows its text and
// disables the button.
TEST(OperationButtons, ResetAsksFirstAndNoChangesNothing) {
  Flow f;
  f.form->FormShow();
  f.c().ReSetWiFiButton.set_enabled(true);
  f.c().ReSetWiFiButton.click();
  ASSERT_EQ(f.host.questions().size(), 1u);
  EXPECT_EQ(f.host.questions()[0].text, "ВЫ УВЕРЕНЫ?");
  EXPECT_EQ(f.host.questions()[0].caption, "ВНИМАНИЕ!!!");
  EXPECT_EQ(f.engine().CurrentOperation.load(), wifi::kNoOperation);
  EXPECT_TRUE(f.c().ReSetWiFiButton.enabled());
  EXPECT_EQ(f.engine().ProgressTicks.load(), 0);

  f.host.queue_answer(true);
  f.c().ReSetWiFiButton.click();
  EXPECT_EQ(f.engine().CurrentOperation.load(), wifi::kReset);
  EXPECT_EQ(f.c().WiFiMessage.text(), "  Сброс параметров Wi-Fi");
  EXPECT_FALSE(f.c().ReSetWiFiButton.enabled());
}

TEST(OperationButtons, ThroughTheTerminalTheNextPollAsksForThePassThrough) {
  Flow f;
  // Changed after the form is built, so the test relies on the click reading the setting at click
  // time.
  f.settings.WIFI_ModuleDirectHandling = 0;
  f.form->poll.PollRequest = terminal::kSerialNumberRequest;
  f.c().ReadButton.set_enabled(true);
  f.c().ReadButton.click();
  // Through the terminal the click starts no countdown. It swaps the next poll request for the
  // pass-through read and keeps the request it replaced in `SavedPollRequest`, so it can be
  // restored.
  EXPECT_EQ(f.engine().ProgressTicks.load(), 0);
  EXPECT_EQ(f.form->poll.PendingWiFiRequest, terminal::kReadPassThrough);
  EXPECT_EQ(f.form->poll.PollRequest, terminal::kReadPassThrough);
  EXPECT_EQ(f.form->poll.SavedPollRequest, terminal::kSerialNumberRequest);
  EXPECT_FALSE(f.c().RequestAddress.enabled());
}

}  // namespace
