/*
 * Tests gui::QtHost and gui::BeepMerger, with the test's own thread acting as the UI thread and
 * pumping events through processUntil. Worker threads hand work over in two ways: invoke blocks
 * and reports whether the task ran, honouring a stop token, and post keeps each thread's order,
 * even for a task that pumps events itself. Exceptions escaping posted tasks or control handlers
 * go to the overridable showException, and the loop carries on. Repeating and single-shot timers,
 * the yes/no warning box, quit before or inside exec, and beeps from other threads are each
 * checked against the host's observable results.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "QtTestSupport.h"
#include "gui/BeepMerger.h"
#include "gui/QtHost.h"
#include "ui/Controls.h"

namespace {

using gui_test::processUntil;

// Records what would be shown in the exception box instead of opening it.
class RecordingHost : public gui::QtHost {
 public:
  // Messages in the order they reached the display hook.
  std::vector<std::string> shown;

 protected:
  // Overrides the protected display hook so that no modal box blocks the test.
  void showException(const std::string& what) override { shown.push_back(what); }
};

// invoke blocks the worker until the UI thread has run the task and returns true when it did. The
// task must see the test thread's id.
TEST(QtHost, InvokeFromAnotherThreadRunsOnTheUiThreadAndWaits) {
  gui::QtHost host;
  std::thread::id ran_on;
  std::atomic<bool> returned{false};
  std::atomic<bool> result{false};
  std::jthread worker([&] {
    result = host.invoke([&] { ran_on = std::this_thread::get_id(); });
    returned = true;
  });
  ASSERT_TRUE(processUntil([&] { return returned.load(); }));
  EXPECT_TRUE(result.load());
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  EXPECT_TRUE(host.on_ui_thread());
}

// The stop is requested before the test thread pumps any events, so the task is still queued.
// invoke must then return false and never run it.
TEST(QtHost, InvokeCancelledBeforeItRunsNeverRuns) {
  gui::QtHost host;
  std::stop_source stop;
  std::atomic<bool> ran{false};
  std::atomic<bool> returned{false};
  std::atomic<bool> result{true};
  std::jthread worker([&] {
    result = host.invoke([&] { ran = true; }, stop.get_token());
    returned = true;
  });
  // The UI thread does not take the task before it cancels it, as a port closing does.
  stop.request_stop();
  ASSERT_TRUE(processUntil([&] { return returned.load(); }));
  EXPECT_FALSE(result.load());
  EXPECT_FALSE(ran.load());
}

// Three threads post 500 tasks each at the same time. ran is touched only by tasks running on the
// UI thread, so it needs no lock. Threads may interleave, but each thread's sequence numbers must
// appear in the order 0 to 499.
TEST(QtHost, PostedTasksRunInTheOrderEachThreadPostedThem) {
  gui::QtHost host;
  constexpr int kPerThread = 500;
  std::vector<std::pair<int, int>> ran;  // (thread, sequence); UI thread only
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < 3; ++t) {
      threads.emplace_back([&host, &ran, t] {
        for (int i = 0; i < kPerThread; ++i) host.post([&ran, t, i] { ran.emplace_back(t, i); });
      });
    }
  }
  ASSERT_TRUE(processUntil([&] { return ran.size() == 3 * kPerThread; }));
  std::vector<int> next(3, 0);
  for (const auto& [thread, sequence] : ran) {
    EXPECT_EQ(sequence, next[static_cast<std::size_t>(thread)]) << "thread " << thread;
    next[static_cast<std::size_t>(thread)] = sequence + 1;
  }
}

// A pumps events in its middle. That nested pump runs B, C and also D, which C posted during it,
// before A resumes.
TEST(QtHost, ATaskThatLetsEventsRunSeesTheLaterTasksInOrder) {
  gui::QtHost host;
  std::vector<std::string> ran;
  host.post([&] {
    ran.push_back("A begins");
    host.process_events();
    ran.push_back("A ends");
  });
  host.post([&] { ran.push_back("B"); });
  host.post([&] {
    ran.push_back("C");
    host.post([&] { ran.push_back("D"); });
  });
  ASSERT_TRUE(processUntil([&] { return ran.size() == 5; }));
  // Like the toolkit's message pump: everything pending runs, in the order posted.
  EXPECT_EQ(ran, (std::vector<std::string>{"A begins", "B", "C", "D", "A ends"}));
}

// The click runs its handler synchronously, so its message is recorded before the posted task's.
// The task posted after the throwing one must still run.
TEST(QtHost, ExceptionEscapingAHandlerIsShownAndTheLoopGoesOn) {
  RecordingHost host;
  bool later_task_ran = false;
  host.post([] { throw std::runtime_error("сбой обработчика"); });
  host.post([&] { later_task_ran = true; });
  ui::Button button("Button");
  button.on_click = [] { throw std::logic_error("click failed"); };
  button.click();  // the model's own handlers report through the same display

  ASSERT_TRUE(processUntil([&] { return later_task_ran && host.shown.size() == 2; }));
  EXPECT_EQ(host.shown[0], "click failed");
  EXPECT_EQ(host.shown[1], "сбой обработчика");
}

TEST(QtHost, TimerTicksUntilStoppedFromItsOwnTick) {
  gui::QtHost host;
  int ticks = 0;
  ui::Host::TimerId id = 0;
  // id is captured by reference because it is only assigned after start_timer returns. The
  // callback stops the timer from inside its third tick.
  id = host.start_timer(std::chrono::milliseconds(1), [&] {
    if (++ticks == 3) host.stop_timer(id);
  });
  ASSERT_TRUE(processUntil([&] { return ticks == 3; }));
  // Let a later timer fire: a timer that did not stop would have ticked by then.
  bool later_fired = false;
  // A 20 ms timer firing later leaves the stopped 1 ms timer ample time for a fourth tick had it
  // kept running.
  const int later = host.start_timer(std::chrono::milliseconds(20), [&] { later_fired = true; });
  ASSERT_TRUE(processUntil([&] { return later_fired; }));
  host.stop_timer(later);
  EXPECT_EQ(ticks, 3);
}

// The 5 ms single shot fires once, no earlier than 5 ms, and starts a nested single shot from
// inside its callback. The 1 ms shot stopped at once never fires, and a 30 ms shot afterwards
// shows that nothing repeats.
TEST(QtHost, SingleShotRunsOnceAndAStoppedOneNever) {
  gui::QtHost host;
  int once = 0;
  bool stopped_ran = false;
  bool nested_ran = false;
  const auto started = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration after{};
  host.start_single_shot(std::chrono::milliseconds(5), [&] {
    ++once;
    after = std::chrono::steady_clock::now() - started;
    host.start_single_shot(std::chrono::milliseconds(1), [&] { nested_ran = true; });
  });
  const auto stopped = host.start_single_shot(std::chrono::milliseconds(1), [&] { stopped_ran = true; });
  host.stop_timer(stopped);
  ASSERT_TRUE(processUntil([&] { return nested_ran; }));
  // A later timer: a single shot that ticked again would have done so by then.
  bool later_fired = false;
  host.start_single_shot(std::chrono::milliseconds(30), [&] { later_fired = true; });
  ASSERT_TRUE(processUntil([&] { return later_fired; }));
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(stopped_ran);
  EXPECT_GE(after, std::chrono::milliseconds(5));
}

TEST(QtHost, AskYesNoIsAWarningWithNoAsDefault) {
  struct Case {
    QMessageBox::StandardButton press;  // NoButton: the Escape key
    bool expected;
  };
  const Case cases[] = {{QMessageBox::Yes, true}, {QMessageBox::No, false},
                        {QMessageBox::NoButton, false}};
  // For each of Yes, No and Escape, a fresh host and a 1 ms polling timer answer the box that
  // ask_yes_no opens. Escape must count as No, and No must be the default button.
  for (const auto& c : cases) {
    gui::QtHost host;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption, text;
    QAbstractButton* default_button = nullptr;
    QAbstractButton* no_button = nullptr;
    QTimer answer;
    answer.setInterval(1);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // ask_yes_no blocks the test thread in the box's own loop, so the timer keeps polling until
      // the modal box exists.
      if (box == nullptr) return;
      answer.stop();
      icon = box->icon();
      caption = box->windowTitle();
      text = box->text();
      default_button = box->defaultButton();
      no_button = box->button(QMessageBox::No);
      if (c.press == QMessageBox::NoButton) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
      } else {
        box->button(c.press)->click();
      }
    });
    answer.start();
    const bool yes = host.ask_yes_no("ВЫ УВЕРЕНЫ?", "ВНИМАНИЕ!!!");
    EXPECT_EQ(yes, c.expected) << "button " << c.press;
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(caption, QStringLiteral("ВНИМАНИЕ!!!"));
    EXPECT_EQ(text, QStringLiteral("ВЫ УВЕРЕНЫ?"));
    ASSERT_NE(no_button, nullptr);
    EXPECT_EQ(default_button, no_button);
  }
}

// quit must make exec return 0 whether it was asked before exec, asked before exec with events
// pumped in between, or asked from a task running inside the loop.
TEST(QtHost, QuitEndsTheLoopWhenAskedForBeforeOrWhileItRuns) {
  enum class When { BeforeLoop, BeforeLoopThenEvents, InsideLoop };
  for (const When when : {When::BeforeLoop, When::BeforeLoopThenEvents, When::InsideLoop}) {
    gui::QtHost host;
    // Bounds a failing case: without it a lost quit would hang the test.
    QObject guard;
    QTimer::singleShot(10000, &guard, [] { QCoreApplication::exit(1); });
    switch (when) {
      case When::BeforeLoop:
        host.quit();
        break;
      case When::BeforeLoopThenEvents:
        host.quit();
        host.process_events();  // takes the queued request before the loop exists
        break;
      case When::InsideLoop:
        host.post([&host] { host.quit(); });
        break;
    }
    EXPECT_EQ(host.exec(), 0) << "case " << static_cast<int>(when);
  }
}

// The worker's beep must reach the UI thread. beepsRequested counts every request, and
// beepsSounded counts only those that actually sounded.
TEST(QtHost, BeepFromAnotherThreadReachesTheUiThread) {
  gui::QtHost host;
  std::jthread([&] { host.beep(); }).join();
  ASSERT_TRUE(processUntil([&] { return host.beepsRequested() == 1; }));
  EXPECT_EQ(host.beepsSounded(), 1);  // the first beep always sounds
}

// Trace: 0 sounds, and 10 and 49 fall within 50 ms of it. 50 sounds, and so does 120. 160 is 40 ms
// after 120, so it is merged. 171 is 51 ms after 120, so it sounds. A beep exactly 50 ms after the
// last sounded one sounds.
TEST(BeepMerger, BeepsCloserThanTheGapSoundOnce) {
  using std::chrono::milliseconds;
  struct Case {
    int at_ms;
    bool sounds;
  };
  // Measured from the last beep that sounded, not the last one asked for.
  const Case cases[] = {{0, true},   {10, false},  {49, false}, {50, true},
                        {120, true}, {160, false}, {171, true}};
  gui::BeepMerger merger;
  // Only the differences between time points matter, so any fixed origin serves.
  const auto start = gui::BeepMerger::Clock::time_point{} + std::chrono::hours(1);
  for (const auto& c : cases) {
    EXPECT_EQ(merger.soundNow(start + milliseconds(c.at_ms)), c.sounds) << "at " << c.at_ms;
  }
}

}  // namespace
