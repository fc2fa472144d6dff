/*
 * Tests the Qt main window built over the app::MainForm model. Each test makes a WindowRig, which
 * wires a QtHost, settings aimed at a port number outside the port map, and a FakePortSource into
 * a MainForm, then builds a MainWindow over that form. The tests find widgets by object name and
 * kind. They check that model state changes (text, colour, enabled, visible) reach the bound
 * widgets at once. They check that widget clicks and popup menu actions reach the model, that the
 * monitor window mirrors logged traffic, and that closing the window ends the host's event loop.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <memory>
#include <set>
#include <string>

#include "FakePortSource.h"
#include "QtTestSupport.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "gui/Binders.h"
#include "gui/MainWindow.h"
#include "gui/MonitorWindow.h"
#include "gui/QtHost.h"

namespace {

using gui_test::processUntil;
using testing_support::FakePortSource;

// A port number outside the port map: the window never touches a real device.
constexpr std::int32_t kNoSuchPort = 200;

struct WindowRig {
  WindowRig() {
    settings.ComPortNumber = kNoSuchPort;
    // Setting the direct-handling option explicitly makes every test start from the same value,
    // whatever TProgramSettings defaults to.
    settings.WIFI_ModuleDirectHandling = 0;
    // The form takes ownership of the fake port source, while the rig keeps its own shared handle
    // on the fake's Data.
    form = std::make_unique<app::MainForm>(host, settings,
                                           std::make_unique<FakePortSource>(ports));
    // The window is built over the form by reference, which is why the destructor resets the
    // window before the form.
    window = std::make_unique<gui::MainWindow>(*form);
  }
  ~WindowRig() {
    window.reset();  // before the model it shows
    form.reset();
  }
  // Gives access to the model's control set, which the tests drive directly to see the widgets
  // follow.
  app::MainControls& c() { return form->controls; }
  template <typename Widget>
  Widget* find(const char* name) {
    // Searches every descendant of the window by Qt object name and type, and returns null when no
    // child of that type has the name, so a widget of the wrong kind fails like a missing one.
    return window->findChild<Widget*>(QString::fromUtf8(name));
  }
  QStringList tabTexts(const char* name) {
    QStringList texts;
    auto* tabs = find<QTabWidget>(name);
    // A missing tab widget yields an empty list, so the comparison fails instead of dereferencing
    // null.
    for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) texts << tabs->tabText(i);
    return texts;
  }

  // Declared first so it is built before the form and window that take it by reference, and
  // destroyed after them.
  gui::QtHost host;
  app::TProgramSettings settings;
  std::shared_ptr<FakePortSource::Data> ports = std::make_shared<FakePortSource::Data>();
  std::unique_ptr<app::MainForm> form;
  std::unique_ptr<gui::MainWindow> window;
};

// modulePage(i) must return exactly the i-th page of the module tab widget for each index in
// range. Collecting the pages in a set proves the five are distinct, and the indexes 5 and -1,
// just outside the range, must give null.
TEST(MainWindow, BuildsBothTabsAndTheFiveModulePages) {
  WindowRig rig;
  EXPECT_EQ(rig.window->windowTitle(),
            QStringLiteral("\"Зелпо-К\" Zelpo_K_WIFI_Configurator, версия 3.3, build 01"));
  EXPECT_EQ(rig.tabTexts("MainTab"), (QStringList{"Работа", "Настройка"}));
  EXPECT_EQ(rig.tabTexts("WIFI_ModulesTab"),
            (QStringList{"XB24", "ESP8266", "SPWF0X", "NINA-W", "BW16 Ai-Thinker"}));

  auto* modules = rig.find<QTabWidget>("WIFI_ModulesTab");
  ASSERT_NE(modules, nullptr);
  std::set<QWidget*> pages;
  for (int i = 0; i < gui::MainWindow::kModulePageCount; ++i) {
    QWidget* page = rig.window->modulePage(i);
    ASSERT_NE(page, nullptr) << i;
    EXPECT_EQ(page, modules->widget(i)) << i;
    pages.insert(page);
  }
  EXPECT_EQ(pages.size(), 5u);
  EXPECT_EQ(rig.window->modulePage(5), nullptr);
  EXPECT_EQ(rig.window->modulePage(-1), nullptr);
}

// Each name is looked up with its expected widget type, so this checks the kind of each widget as
// well as its presence.
TEST(MainWindow, EveryControlHasItsWidgetOfItsKind) {
  WindowRig rig;
  for (const char* name :
       {"ComPortTestLabel", "ComPortTest", "ComPortTestUnAvailable", "AutoDetectionLabel",
        "RequestCounter", "SoftVersionLabel", "SoftVersion", "SerialNumberLabel", "SerialNumber",
        "WiFiMessage", "SecundCounter", "WiFiModuleTypeLabel", "WiFiModuleType",
        "ComPortNumberLabel", "ComPortBaudRateLabel", "NastrTerminalNetAdressLabel"}) {
    EXPECT_NE(rig.find<QLabel>(name), nullptr) << name;
  }
  for (const char* name : {"RequestAddress", "ReadButton", "ReSetWiFiButton",
                           "SetZelpo_K_Button", "WriteButton"}) {
    EXPECT_NE(rig.find<QPushButton>(name), nullptr) << name;
  }
  for (const char* name : {"PKG_2_ReadingGroupBox", "WiFi_ParamsGroupBox", "NastrComGroupBox",
                           "NastrTerminalParamsGroupBox", "NastrMiscParamsGroupBox"}) {
    EXPECT_NE(rig.find<QGroupBox>(name), nullptr) << name;
  }
  for (const char* name : {"NastrUSBPortsOnlyCheckBox", "NastrUSBPortsAutoDetectionCheckBox",
                           "NastrKR_210_30WIFI_OnlyCheckBox",
                           "NastrWIFI_ModuleDirectHandlingCheckBox"}) {
    EXPECT_NE(rig.find<QCheckBox>(name), nullptr) << name;
  }
  EXPECT_NE(rig.find<QComboBox>("ComPortNumberBox"), nullptr);
  EXPECT_NE(rig.find<QComboBox>("ComPortBaudRateBox"), nullptr);
  EXPECT_NE(rig.find<QLineEdit>("NastrTerminalNetAddressField"), nullptr);
  // The direct-handling check box sits in its own group.
  EXPECT_EQ(rig.find<QCheckBox>("NastrWIFI_ModuleDirectHandlingCheckBox")->parentWidget(),
            rig.find<QGroupBox>("NastrMiscParamsGroupBox"));
}

// The model hides the misc group box and the test button. Showing the window and switching to the
// settings page must leave them hidden, while the sibling comm group box becomes visible.
TEST(MainWindow, ControlsHiddenInTheModelStayHiddenWhenShown) {
  WindowRig rig;
  rig.window->show();
  ASSERT_FALSE(rig.c().NastrMiscParamsGroupBox.visible());
  // Selecting through the model rather than the tab widget checks that the binding drives the
  // current page.
  rig.c().MainTab.select(app::kSettingsPage);
  EXPECT_TRUE(rig.find<QGroupBox>("NastrComGroupBox")->isVisible());
  EXPECT_FALSE(rig.find<QGroupBox>("NastrMiscParamsGroupBox")->isVisible());
  EXPECT_FALSE(rig.find<QPushButton>("TestButton_1")->isVisible());
}

// FormShown starts false and is set by the first show. The shown window must also be at least
// MainWindow::kWidth wide.
TEST(MainWindow, FirstShowRunsTheModelsFormShow) {
  WindowRig rig;
  EXPECT_FALSE(rig.form->window.FormShown);
  rig.window->show();
  EXPECT_TRUE(rig.form->window.FormShown);
  EXPECT_GE(rig.window->width(), gui::MainWindow::kWidth);
}

// Every model setter must update its widget immediately, with no event processing in between:
// colour Red becomes the label's background of 255,0,0.
TEST(MainWindow, ModelChangesShowInTheBoundWidgets) {
  WindowRig rig;
  auto& message = rig.c().WiFiMessage;
  QLabel* label = rig.find<QLabel>("WiFiMessage");
  message.set_text("  Параметры Wi-Fi прочитаны");
  message.set_colour(ui::colour::Red);
  EXPECT_EQ(label->text(), QStringLiteral("  Параметры Wi-Fi прочитаны"));
  EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 0, 0));

  QPushButton* write = rig.find<QPushButton>("WriteButton");
  rig.c().WriteButton.set_enabled(false);
  EXPECT_FALSE(write->isEnabled());
  rig.c().WriteButton.set_enabled(true);
  EXPECT_TRUE(write->isEnabled());

  // The window is never shown here, so isHidden, which reports the widget's own hidden flag, is
  // checked; isVisible would be false for every widget.
  rig.c().SecundCounter.set_visible(false);
  EXPECT_TRUE(rig.find<QLabel>("SecundCounter")->isHidden());
  rig.c().SecundCounter.set_visible(true);
  EXPECT_FALSE(rig.find<QLabel>("SecundCounter")->isHidden());
}

// Caption labels get a yellow background and value labels a white one, straight from construction.
TEST(MainWindow, FixedLabelsCarryTheirColours) {
  WindowRig rig;
  const QColor yellow(255, 255, 0), white(255, 255, 255);
  for (const char* name : {"ComPortTestLabel", "SoftVersionLabel", "SerialNumberLabel",
                           "WiFiModuleTypeLabel", "AutoDetectionLabel"}) {
    EXPECT_EQ(rig.find<QLabel>(name)->palette().color(QPalette::Window), yellow) << name;
  }
  for (const char* name : {"ComPortTest", "RequestCounter", "SoftVersion", "SerialNumber"}) {
    EXPECT_EQ(rig.find<QLabel>(name)->palette().color(QPalette::Window), white) << name;
  }
}

TEST(MainWindow, ReadButtonClickReachesTheModel) {
  WindowRig rig;
  int clicks = 0;
  rig.c().ReadButton.on_click = [&] { ++clicks; };
  // Enabled first, since QPushButton::click does nothing on a disabled button.
  rig.c().ReadButton.set_enabled(true);
  QPushButton* read = rig.find<QPushButton>("ReadButton");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->text(), QStringLiteral("Прочитать"));
  read->click();
  EXPECT_EQ(clicks, 1);
}

// The binder that owns the module tab's popup must offer seven actions in a fixed order, with
// separators at 1 and 3. Triggering the monitor item shows the monitor window and asks for exactly
// one beep.
TEST(MainWindow, ModulesPopupMenuOpensTheMonitor) {
  WindowRig rig;
  rig.window->show();
  auto* binder = rig.find<QTabWidget>("WIFI_ModulesTab")->findChild<gui::TabSetBinder*>();
  ASSERT_NE(binder, nullptr);
  QMenu* menu = binder->popupMenu();
  ASSERT_NE(menu, nullptr);
  const auto actions = menu->actions();
  ASSERT_EQ(actions.size(), 7);
  EXPECT_EQ(actions[0]->text(), QStringLiteral("Обмен с модулем Wi-Fi"));
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->text(), QStringLiteral("Монитор COMM-порта"));
  EXPECT_TRUE(actions[3]->isSeparator());
  // The check and the profiles wait for a module page: nothing is read yet.
  EXPECT_EQ(actions[4]->text(), QStringLiteral("Проверить запись"));
  EXPECT_EQ(actions[5]->text(), QStringLiteral("Сохранить профиль…"));
  EXPECT_EQ(actions[6]->text(), QStringLiteral("Загрузить профиль…"));
  for (int i = 4; i < 7; ++i) EXPECT_FALSE(actions[i]->isEnabled()) << i;

  EXPECT_FALSE(rig.window->monitorWindow().isVisible());
  // The beep count is taken just before the trigger, so beeps from building and showing the window
  // do not matter.
  const int beeps = rig.host.beepsRequested();
  actions[2]->trigger();
  EXPECT_TRUE(rig.window->monitorWindow().isVisible());
  EXPECT_EQ(rig.host.beepsRequested(), beeps + 1);
}

// The window picks up monitor text asynchronously, so the test pumps events until CR and LF are
// spelled out and each line break has become a new block.
TEST(MainWindow, MonitorShowsTheLoggedTraffic) {
  WindowRig rig;
  rig.form->monitor.AppendMonitorText("AT+BLEMAC?\r\n", monitor::kSentColour);
  rig.form->monitor.AppendMonitorText("ERROR\r\n", monitor::kReceivedColour);
  QPlainTextEdit& text = rig.window->monitorWindow().textView();
  ASSERT_TRUE(processUntil([&] { return text.toPlainText() == "AT+BLEMAC?<CR><LF>\nERROR<CR><LF>"; }));
}

// The close is queued with a zero-delay timer so that it runs only once exec has started the loop.
// The loop must then return 0, not the 1 of the guard's ten-second timeout.
TEST(MainWindow, ClosingTheWindowEndsTheLoop) {
  WindowRig rig;
  rig.window->show();
  // The guard owns the timeout timer, so leaving the test cancels it.
  QObject guard;  // bounds a failing case
  QTimer::singleShot(10000, &guard, [] { QCoreApplication::exit(1); });
  QTimer::singleShot(0, rig.window.get(), [&rig] { rig.window->close(); });
  EXPECT_EQ(rig.host.exec(), 0);
}

}  // namespace
