/*
 * Tests the placement of secondary windows and how two of them follow their models. `placeOver`
 * sizes a window to 90 % by 75 % of the main window and centres it horizontally on the anchor
 * button at the anchor's top, and `keepOnScreen` then shifts that rectangle onto the available
 * screen. `MonitorWindow` and `ExchangeLogWindow` are built hidden over a `MainRig`. They show and
 * hide as their model's `Window.set_visible` says, and they report a close or a lost activation
 * back to that control.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

#include "QtTestSupport.h"
#include "gui/ExchangeLogWindow.h"
#include "gui/MonitorWindow.h"
#include "gui/Placement.h"
#include "gui/QtHost.h"
#include "monitor/ExchangeLog.h"
#include "monitor/SerialMonitor.h"

namespace {

using gui_test::processUntil;

// Traced for 1000 x 600: the size is 900 x 450, the anchor centre is 400 + 50 = 450, and x is 450
// − 450 = 0. For 650 x 598, 585 x 448.5 truncates to 448 and x is 945 − 292. For 333 x 101, both
// 299.7 and 75.75 and the half-width 149.5 truncate.
TEST(Placement, NinetyBySeventyFivePerCentCentredOverTheAnchor) {
  struct Case {
    QSize main;
    QRect anchor;
    QRect expected;
  };
  const Case cases[] = {
      {{1000, 600}, {400, 120, 100, 24}, {0, 120, 900, 450}},
      {{650, 598}, {900, 250, 90, 26}, {945 - 292, 250, 585, 448}},
      {{333, 101}, {0, 0, 11, 11}, {5 - 149, 0, 299, 75}},  // fractions dropped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gui::placeOver(c.main, c.anchor), c.expected)
        << c.main.width() << "x" << c.main.height();
  }
}

// An overhang is undone by moving, so 1000 + 500 past 1280 gives x = 780 and 900 + 400 past 1024
// gives y = 624. When the width exceeds the screen, x is pinned to the left edge.
TEST(Placement, KeepOnScreenMovesWithoutResizing) {
  const QRect screen(0, 0, 1280, 1024);
  struct Case {
    QRect place;
    QRect expected;
  };
  const Case cases[] = {
      {{100, 100, 500, 400}, {100, 100, 500, 400}},
      {{1000, 100, 500, 400}, {780, 100, 500, 400}},
      {{-40, 900, 500, 400}, {0, 624, 500, 400}},
      {{-40, -10, 1400, 400}, {0, 0, 1400, 400}},  // wider than the screen: left edge shown
  };
  for (const auto& c : cases) EXPECT_EQ(gui::keepOnScreen(c.place, screen), c.expected);
}

// A main window with one button to place the secondary windows over.
struct MainRig {
  // The 1000 x 600 size fixes the 900 x 450 that the window tests expect. The window is shown so
  // that `mapToGlobal` gives real screen coordinates for the anchor.
  MainRig() {
    auto* layout = new QVBoxLayout(&main);
    layout->addWidget(anchor);
    layout->addStretch(1);
    main.resize(1000, 600);
    main.move(100, 80);
    main.show();
  }
  // This is the anchor's global rectangle, which is what `placeOver` takes.
  QRect anchorOnScreen() const { return QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()); }
  QWidget main;
  // This is declared after `main`, so the parent exists when the button is created, and `main`
  // deletes it as its child.
  QPushButton* anchor = new QPushButton(QStringLiteral("Начать опрос"), &main);
};

TEST(MonitorWindow, ShowsTheTrafficInAnElevenPointFixedFontOverTheAnchor) {
  gui::QtHost host;
  monitor::SerialMonitor model(host);
  MainRig rig;
  gui::MonitorWindow window(model, rig.main, *rig.anchor);
  EXPECT_EQ(window.windowTitle(),
            QStringLiteral("\"Зелпо-К\" Wi-Fi конфигуратор — монитор COMM-порта"));
  EXPECT_EQ(window.toolTip(), QStringLiteral("Обмен по COMM-порту"));
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.textView().font().pointSize(), 11);
  EXPECT_TRUE(QFontInfo(window.textView().font()).fixedPitch());

  EXPECT_FALSE(model.Window.visible());

  model.AppendMonitorText("AT+S.GCFG=nv_wifi_macaddr\r\n", monitor::kSentColour);
  model.Window.set_visible(true);
  EXPECT_TRUE(window.isVisible());
  // The expected geometry is derived from the same two placement functions and the screen that
  // actually holds the main window.
  EXPECT_EQ(window.geometry(),
            gui::keepOnScreen(gui::placeOver(rig.main.size(), rig.anchorOnScreen()),
                              rig.main.screen()->availableGeometry()));
  // The tool row across the top, the text filling the rest.
  const int row = window.toolRow().height();
  EXPECT_GT(row, 0);
  EXPECT_EQ(window.toolRow().geometry(), QRect(0, 0, window.width(), row));
  EXPECT_EQ(window.textView().geometry(), QRect(0, row, window.width(), window.height() - row));
  // Appended text reaches the view through the event loop, hence the wait. CR and LF are shown as
  // visible tags.
  ASSERT_TRUE(processUntil(
      [&] { return window.textView().toPlainText() == "AT+S.GCFG=nv_wifi_macaddr<CR><LF>"; }));
}

TEST(MonitorWindow, LosingTheActivationHidesItAndKeepsTheText) {
  gui::QtHost host;
  monitor::SerialMonitor model(host);
  MainRig rig;
  gui::MonitorWindow window(model, rig.main, *rig.anchor);
  model.Window.set_visible(true);
  // The window must first become active before losing activation can hide it.
  ASSERT_TRUE(processUntil([&] { return window.isActiveWindow(); }));
  model.AppendMonitorText("+++", monitor::kSentColour);
  rig.main.activateWindow();  // the operator clicks the main window
  ASSERT_TRUE(processUntil([&] { return window.isHidden(); }));
  EXPECT_FALSE(model.Window.visible());
  // Text appended while active still arrives after the hide. It stays in the view for the next
  // show.
  ASSERT_TRUE(processUntil([&] { return window.textView().toPlainText() == "+++"; }));
  model.Window.set_visible(true);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.textView().toPlainText(), QStringLiteral("+++"));
}

TEST(ExchangeLogWindow, FollowsTheModelsWindowControl) {
  monitor::ExchangeLog model;
  MainRig rig;
  gui::ExchangeLogWindow window(model, rig.main, *rig.anchor);
  EXPECT_FALSE(model.Window.visible());  // created hidden, and the model knows it
  EXPECT_EQ(window.windowTitle(),
            QStringLiteral("\"Зелпо-К\" Wi-Fi конфигуратор, обмен с модулем Wi-Fi"));

  model.Fill("", "", "");
  model.Window.set_visible(true);
  ASSERT_TRUE(window.isVisible());
  // 1000 x 600 gives 900 x 450 and two memos of 49 % against the sides.
  EXPECT_EQ(window.size(), QSize(900, 450));
  EXPECT_EQ(window.minimumSize(), window.maximumSize());  // not resizable
  // Under the tool row with "Сохранить…".
  const int row = window.toolRow().height();
  EXPECT_GT(row, 0);
  EXPECT_EQ(window.toolRow().geometry(), QRect(0, 0, 900, row));
  // Each memo is 49 % of 900, which is 441 wide, with one flush left and one flush right below the
  // tool row.
  EXPECT_EQ(window.fromView().geometry(), QRect(0, row, 441, 450 - row));
  EXPECT_EQ(window.toView().geometry(), QRect(900 - 441, row, 441, 450 - row));
  EXPECT_TRUE(window.fromView().toPlainText().contains(QStringLiteral("Тип модуля Wi-Fi не определён")));

  window.close();  // the operator closes it: the model hears of it
  EXPECT_FALSE(model.Window.visible());
  model.Window.set_visible(true);
  EXPECT_TRUE(window.isVisible());
  model.Window.set_visible(false);  // the engine clearing the pages
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
