/*
 * Checks the headless UI layer: which changes raise a control's handlers or its changed signal,
 * how handler exceptions are reported instead of thrown, and how the headless host runs posted,
 * invoked and timed work on its UI thread. It also checks scripted yes/no answers and beeps,
 * one-shot steps that can be replaced or cancelled, and conversion and character counting of
 * CP1251 text.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "ui/Controls.h"
#include "ui/HeadlessHost.h"
#include "ui/OneShot.h"
#include "ui/Text.h"

namespace {

// Clicks come from the program change and from the user toggle alike; setting the same state again
// raises none, so true, true, toggle gives two.
TEST(Controls, CheckBoxRaisesClickForProgramChangesOnly) {
  ui::CheckBox box("Box");
  int clicks = 0;
  box.on_click = [&] { ++clicks; };
  box.set_checked(true);
  box.set_checked(true);  // no change, no click
  box.user_toggle();
  EXPECT_FALSE(box.checked());
  EXPECT_EQ(clicks, 2);
}

// set_selected raises no change and user_select does; an index out of range leaves selected at -1
// with empty text.
TEST(Controls, ComboBoxSelectionByProgramRaisesNothing) {
  ui::ComboBox box("Box");
  int changes = 0;
  box.on_change = [&] { ++changes; };
  box.set_items({"", "COM1", "COM2"});
  box.set_selected(2);
  EXPECT_EQ(box.selected_text(), "COM2");
  EXPECT_EQ(changes, 0);
  box.user_select(1);
  EXPECT_EQ(changes, 1);
  box.set_selected(7);
  EXPECT_EQ(box.selected(), -1);
  EXPECT_EQ(box.selected_text(), "");
}

TEST(Controls, DisabledButtonIgnoresClicks) {
  ui::Button button("Button", "Прочитать");
  int clicks = 0;
  button.on_click = [&] { ++clicks; };
  button.set_enabled(false);
  button.click();
  button.set_enabled(true);
  button.click();
  EXPECT_EQ(clicks, 1);
}

TEST(Controls, ExceptionInHandlerIsReportedNotPropagated) {
  std::string reported;
  ui::set_exception_reporter([&](const std::string& what) { reported = what; });
  ui::Button button("Button");
  button.on_click = [] { throw std::runtime_error("boom"); };
  EXPECT_NO_THROW(button.click());
  EXPECT_EQ(reported, "boom");
  // The reporter is global, so it is reset to keep later tests unaffected.
  ui::set_exception_reporter(nullptr);
}

// Text and colour changes each fire changed once; setting the same text again fires nothing, nor
// does anything after disconnect.
TEST(Controls, ChangedSignalFiresOnlyOnRealChange) {
  ui::Label label("Label");
  int changes = 0;
  auto connection = label.changed.connect([&] { ++changes; });
  label.set_text("a");
  label.set_text("a");
  label.set_colour(ui::colour::Red);
  EXPECT_EQ(changes, 2);
  connection.disconnect();
  label.set_text("b");
  EXPECT_EQ(changes, 2);
}

// invoke blocks the worker until its task has run on the UI thread and returns true, so it stays
// in order between the two posts.
TEST(HeadlessHost, InvokeFromWorkerRunsOnUiThreadInOrderWithPosts) {
  ui::HeadlessHost host;
  std::vector<int> order;
  std::thread worker([&] {
    host.post([&] { order.push_back(1); });
    EXPECT_TRUE(host.invoke([&] {
      EXPECT_TRUE(host.on_ui_thread());
      order.push_back(2);
    }));
    host.post([&] { order.push_back(3); });
  });
  host.run_until([&] { return order.size() == 3; }, std::chrono::seconds(5));
  worker.join();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(HeadlessHost, CancelledInvokeNeverRuns) {
  ui::HeadlessHost host;
  std::stop_source stop;
  bool ran = false;
  bool result = true;
  std::thread reader([&] { result = host.invoke([&] { ran = true; }, stop.get_token()); });
  // Whether the invoke is already queued or not yet posted, a stop requested on the UI
  // thread before the events run means the task never runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stop.request_stop();
  reader.join();
  host.process_events();
  EXPECT_FALSE(ran);
  // A stopped invoke reports false as well as skipping its task.
  EXPECT_FALSE(result);
}

TEST(HeadlessHost, ScriptedAnswersAndBeeps) {
  ui::HeadlessHost host;
  host.queue_answer(true);
  EXPECT_TRUE(host.ask_yes_no("ВЫ УВЕРЕНЫ?", "ВНИМАНИЕ!!!"));
  // With no queued answer, ask_yes_no answers No; every question is recorded with its caption.
  EXPECT_FALSE(host.ask_yes_no("again", "c"));  // No is the default
  host.beep();
  host.beep();
  EXPECT_EQ(host.beeps(), 2);
  ASSERT_EQ(host.questions().size(), 2u);
  EXPECT_EQ(host.questions()[0].caption, "ВНИМАНИЕ!!!");
}

TEST(HeadlessHost, TimerTicksUntilStopped) {
  ui::HeadlessHost host;
  int ticks = 0;
  ui::Host::TimerId id = 0;
  id = host.start_timer(std::chrono::milliseconds(2), [&] {
    // id is set before the first tick, since ticks run only inside run_for; stopping from within a
    // tick ends further ticks.
    if (++ticks == 3) host.stop_timer(id);
  });
  host.run_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ticks, 3);
}

// One-shot steps: each runs once, not before its delay; a replaced or cancelled one never runs.
TEST(HeadlessHost, OneShotStepsRunOnceAndCancelledOnesNever) {
  using namespace std::chrono_literals;
  ui::HeadlessHost host;
  std::vector<std::string> ran;
  ui::OneShot step;
  ui::OneShot other;
  const auto started = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration first_after{};
  step.start(host, 5ms, [&] { ran.push_back("replaced"); });
  // Starting an already pending OneShot replaces its earlier task.
  step.start(host, 5ms, [&] {
    first_after = std::chrono::steady_clock::now() - started;
    ran.push_back("first");
    // A step may restart its own OneShot from inside its task.
    step.start(host, 2ms, [&] { ran.push_back("second, started by the first"); });
  });
  other.start(host, 1ms, [&] { ran.push_back("cancelled"); });
  other.cancel();
  EXPECT_TRUE(step.pending());
  EXPECT_FALSE(other.pending());
  {
    // Destroying a pending OneShot cancels its task.
    ui::OneShot gone;
    gone.start(host, 1ms, [&] { ran.push_back("its owner ended"); });
  }
  const auto id = host.start_single_shot(1ms, [&] { ran.push_back("stopped"); });
  host.stop_timer(id);
  host.run_for(50ms);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second, started by the first"}));
  EXPECT_GE(first_after, 5ms);
  EXPECT_FALSE(step.pending());
}

TEST(Text, Cp1251RoundTripAndRefusals) {
  const std::string russian = "Номер COM порта: ёЁ№";
  const auto bytes = ui::text::utf8_to_cp1251(russian);
  ASSERT_TRUE(bytes);
  // Each character becomes one byte, so the byte count equals the character count.
  EXPECT_EQ(bytes->size(), ui::text::length(russian));
  EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), 0xCD);  // Н
  EXPECT_EQ(ui::text::cp1251_to_utf8(*bytes), russian);
  // Characters with no CP1251 byte, and a cut UTF-8 sequence, give no result.
  EXPECT_FALSE(ui::text::utf8_to_cp1251("日本"));
  EXPECT_FALSE(ui::text::utf8_to_cp1251("\xC3"));  // cut sequence
  // A byte with no character decodes to the UTF-8 replacement character.
  EXPECT_EQ(ui::text::cp1251_to_utf8("\x98"), "\xEF\xBF\xBD");
}

// length and left count characters, not bytes; left of more than the length gives the whole text.
TEST(Text, LengthAndLeftCountCharacters) {
  EXPECT_EQ(ui::text::length("Сеть"), 4u);
  EXPECT_EQ(ui::text::left("Сеть Wi-Fi", 5), "Сеть ");
  EXPECT_EQ(ui::text::left("ab", 10), "ab");
}

}  // namespace
