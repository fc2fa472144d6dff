/*
 * Tests for the binders that join the ui model controls to Qt widgets: gui::makeWidget builds a
 * widget under a parent and binds it, and gui::bind joins a model to an existing widget. Each test
 * changes the model and checks the widget, or acts on the widget as the operator would and checks
 * the model and its handlers. Changes made by the program show in the widget without raising the
 * model's events, except the check box click. Text logs are drawn in parts by flush or by the
 * event loop, so those tests flush or wait with processUntil.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "gui/Binders.h"
#include "ui/Controls.h"

namespace {

using gui_test::processUntil;

// sendEvent delivers the event synchronously, so the widget has handled it when this returns, and
// it works without the widget holding the focus.
void sendKey(QWidget& widget, QEvent::Type type, Qt::Key key, const QString& text = {},
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(type, key, modifiers, text);
  QApplication::sendEvent(&widget, &event);
}

// A press followed by a release, both carrying the same text; an empty text stands for a key with
// no character.
void typeKey(QWidget& widget, Qt::Key key, const QString& text = {}) {
  sendKey(widget, QEvent::KeyPress, key, text);
  sendKey(widget, QEvent::KeyRelease, key, text);
}

// The tests read colours from the widget's palette, which is where the binders are expected to put
// them.
QColor backgroundOf(const QWidget& widget, QPalette::ColorRole role) {
  return widget.palette().color(role);
}

// Each case builds a fresh parent and label, applies before to set the state at binding time,
// binds, and checks that the effect is absent before the change and present after it, so a case
// cannot pass on the bound state alone.
TEST(LabelBinder, ModelChangesShowInTheLabel) {
  struct Case {
    const char* what;
    std::function<void(ui::Label&)> change;
    std::function<bool(const QLabel&)> shown;
    std::function<void(ui::Label&)> before = [](ui::Label&) {};  // the state when bound
  };
  const Case cases[] = {
      {"text", [](ui::Label& l) { l.set_text("Не поддерживается"); },
       [](const QLabel& w) { return w.text() == QStringLiteral("Не поддерживается"); }},
      {"colour", [](ui::Label& l) { l.set_colour(ui::colour::Yellow); },
       [](const QLabel& w) {
         // Without autoFillBackground a QLabel does not paint its Window colour, so the test needs
         // both.
         return w.autoFillBackground() && backgroundOf(w, QPalette::Window) == QColor(255, 255, 0);
       }},
      {"red is 0x0000FF", [](ui::Label& l) { l.set_colour(0x0000FF); },
       [](const QLabel& w) { return backgroundOf(w, QPalette::Window) == QColor(255, 0, 0); }},
      {"default colour after one", [](ui::Label& l) { l.set_colour(ui::colour::Default); },
       [](const QLabel& w) {
         // Going back to the default turns the fill off and gives the label its parent's Window
         // colour again; before sets Red first so there is a colour to undo.
         return !w.autoFillBackground() && backgroundOf(w, QPalette::Window) ==
                                               w.parentWidget()->palette().color(QPalette::Window);
       },
       [](ui::Label& l) { l.set_colour(ui::colour::Red); }},
      {"disabled", [](ui::Label& l) { l.set_enabled(false); },
       [](const QLabel& w) { return !w.isEnabled(); }},
      {"hidden", [](ui::Label& l) { l.set_visible(false); },
       [](const QLabel& w) { return w.isHidden(); }},
      {"hint", [](ui::Label& l) { l.set_hint("Осталось секунд"); },
       [](const QLabel& w) { return w.toolTip() == QStringLiteral("Осталось секунд"); }},
      {"bold", [](ui::Label& l) { l.set_bold(true); },
       [](const QLabel& w) { return w.font().bold(); }},
  };
  for (const auto& c : cases) {
    QWidget parent;
    ui::Label label("SecundCounter", "10");
    c.before(label);
    QLabel* widget = gui::makeWidget(label, &parent);
    // ASSERT stops the loop here, because a case that already shows the effect would prove nothing
    // about the change.
    ASSERT_FALSE(c.shown(*widget)) << c.what << " already shown before the change";
    c.change(label);
    EXPECT_TRUE(c.shown(*widget)) << c.what;
  }
}

// The binding takes the state the model already has: name, text, hint, colour and visibility.
TEST(LabelBinder, ShowsTheModelStateItIsBoundTo) {
  QWidget parent;
  ui::Label label("WiFiMessage", "  Чтение параметров Wi-Fi", "Состояние операции с Wi-Fi");
  label.set_colour(ui::colour::Yellow);
  label.set_visible(false);
  QLabel* widget = gui::makeWidget(label, &parent);
  EXPECT_EQ(widget->objectName(), QStringLiteral("WiFiMessage"));
  EXPECT_EQ(widget->text(), QStringLiteral("  Чтение параметров Wi-Fi"));
  EXPECT_EQ(widget->toolTip(), QStringLiteral("Состояние операции с Wi-Fi"));
  EXPECT_EQ(backgroundOf(*widget, QPalette::Window), QColor(255, 255, 0));
  EXPECT_TRUE(widget->isHidden());
  parent.show();
  // A label hidden in the model stays invisible when its parent is shown, and set_visible(true)
  // shows it at once.
  EXPECT_FALSE(widget->isVisible());
  label.set_visible(true);
  EXPECT_TRUE(widget->isVisible());
}

// The binder lives as long as its widget: while the widget exists the model's changed signal has a
// listener, and destroying the widget removes it.
TEST(Binder, GoesWithItsWidgetAndLeavesTheModelClean) {
  ui::Label label("Label");
  auto widget = std::make_unique<QLabel>();
  gui::bind(label, *widget);
  EXPECT_FALSE(label.changed.empty());
  widget.reset();
  EXPECT_TRUE(label.changed.empty());
  label.set_text("no widget to update");  // must not reach the destroyed widget
}

// A busy cursor sets the widget's own cursor to WaitCursor; clearing it removes the cursor, so
// WA_SetCursor is reset and the parent's cursor shows again.
TEST(GroupBinder, BusyCursorAndCaption) {
  QWidget parent;
  ui::Group group("WiFi_ParamsGroupBox", "Wi-Fi терминала");
  QGroupBox* box = gui::makeWidget(group, &parent);
  EXPECT_EQ(box->title(), QStringLiteral("Wi-Fi терминала"));
  EXPECT_FALSE(box->testAttribute(Qt::WA_SetCursor));
  group.set_busy_cursor(true);
  EXPECT_TRUE(box->testAttribute(Qt::WA_SetCursor));
  EXPECT_EQ(box->cursor().shape(), Qt::WaitCursor);
  group.set_busy_cursor(false);
  EXPECT_FALSE(box->testAttribute(Qt::WA_SetCursor));
}

// A model disabled by the program disables the widget, and QPushButton::click does nothing on a
// disabled button, so the handler count stays at 1.
TEST(ButtonBinder, ClickReachesTheHandlerOnlyWhileEnabled) {
  QWidget parent;
  ui::Button button("ReadButton", "Прочитать");
  int clicks = 0;
  button.on_click = [&] { ++clicks; };
  QPushButton* widget = gui::makeWidget(button, &parent);
  EXPECT_EQ(widget->text(), QStringLiteral("Прочитать"));
  widget->click();
  EXPECT_EQ(clicks, 1);
  button.set_enabled(false);
  EXPECT_FALSE(widget->isEnabled());
  widget->click();
  EXPECT_EQ(clicks, 1);
  button.set_text("Остановить опрос");
  EXPECT_EQ(widget->text(), QStringLiteral("Остановить опрос"));
}

// Records every model event as a string in the order raised; a change records the edit's text at
// that moment, which shows whether the model was updated before the handler ran.
struct EditRig {
  EditRig() {
    edit.on_change = [this] { events.push_back("change:" + edit.text()); };
    edit.on_enter = [this] { events.push_back("enter"); };
    edit.on_exit = [this] { events.push_back("exit"); };
    edit.on_key_press = [this](char32_t key) { events.push_back("press:" + describe(key)); };
    edit.on_key_up = [this](char32_t key) { events.push_back("up:" + describe(key)); };
    line = gui::makeWidget(edit, &parent);
  }
  // Carriage return shows as "CR", a key with no character (code 0) as "none", any other as its
  // UTF-8 text.
  static std::string describe(char32_t key) {
    if (key == U'\r') return "CR";
    if (key == 0) return "none";
    return QString::fromUcs4(&key, 1).toStdString();
  }
  QWidget parent;
  ui::Edit edit{"NastrTerminalNetAddressField"};
  QLineEdit* line;
  std::vector<std::string> events;
};

// Each typed character raises press, then change with the new text, then up; Return raises press
// and up but no change, and Shift, having no character, raises only an up with code 0.
TEST(EditBinder, TypingRaisesKeyAndChangeEventsInTheToolkitsOrder) {
  EditRig rig;
  typeKey(*rig.line, Qt::Key_1, QStringLiteral("1"));
  typeKey(*rig.line, Qt::Key_2, QStringLiteral("2"));
  typeKey(*rig.line, Qt::Key_Return, QStringLiteral("\r"));
  typeKey(*rig.line, Qt::Key_Shift);  // no character: a key-up only
  const std::vector<std::string> expected = {
      "press:1", "change:1",  "up:1", "press:2", "change:12", "up:2",
      "press:CR", "up:CR", "up:none"};
  EXPECT_EQ(rig.events, expected);
  EXPECT_EQ(rig.edit.text(), "12");
}

// Each case uses a fresh rig so events cannot carry over. Focus moves by tab, mouse or other
// reasons raise enter or exit, while popups and window activation raise nothing.
TEST(EditBinder, FocusMovesRaiseEnterAndExitButPopupsDoNot) {
  struct Case {
    QEvent::Type type;
    Qt::FocusReason reason;
    const char* expected;  // nullptr: no event
  };
  const Case cases[] = {
      {QEvent::FocusIn, Qt::TabFocusReason, "enter"},
      {QEvent::FocusIn, Qt::MouseFocusReason, "enter"},
      {QEvent::FocusOut, Qt::TabFocusReason, "exit"},
      {QEvent::FocusOut, Qt::OtherFocusReason, "exit"},
      {QEvent::FocusOut, Qt::PopupFocusReason, nullptr},
      {QEvent::FocusOut, Qt::ActiveWindowFocusReason, nullptr},
      {QEvent::FocusIn, Qt::ActiveWindowFocusReason, nullptr},
  };
  for (const auto& c : cases) {
    EditRig rig;
    // A synthetic focus event reaches the widget's handler without the widget needing real focus.
    QFocusEvent focus(c.type, c.reason);
    QApplication::sendEvent(rig.line, &focus);
    const std::vector<std::string> expected =
        c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
    EXPECT_EQ(rig.events, expected) << "event " << c.type << " reason " << c.reason;
  }
}

// Text, colour and password character set by the program raise no model events. A password
// character replaces the style's own mask in the displayed text, and 0 turns masking off.
TEST(EditBinder, ProgramChangesShowWithoutEvents) {
  EditRig rig;
  rig.edit.set_text("159");
  rig.edit.set_colour(ui::colour::Lime);
  rig.edit.set_password_char(U'*');
  EXPECT_EQ(rig.line->text(), QStringLiteral("159"));
  EXPECT_EQ(backgroundOf(*rig.line, QPalette::Base), QColor(0, 255, 0));
  EXPECT_EQ(rig.line->echoMode(), QLineEdit::Password);
  EXPECT_EQ(rig.line->displayText(), QStringLiteral("***"));  // not the style's bullets
  EXPECT_TRUE(rig.events.empty());
  rig.edit.set_password_char(U'#');
  EXPECT_EQ(rig.line->displayText(), QStringLiteral("###"));
  rig.edit.set_password_char(0);
  EXPECT_EQ(rig.line->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(rig.line->displayText(), QStringLiteral("159"));
}

TEST(EditBinder, FocusRequestedByTheModelMovesTheFocus) {
  QWidget window;
  ui::Edit edit("Field");
  ui::Group group("NastrTerminalParamsGroupBox");
  QLineEdit* line = gui::makeWidget(edit, &window);
  QGroupBox* box = gui::makeWidget(group, &window);
  window.show();
  window.activateWindow();
  // Focus is given only in an active window, and activation arrives through the event loop, so the
  // test waits for it.
  ASSERT_TRUE(processUntil([&] { return window.isActiveWindow(); }));
  edit.request_focus();
  EXPECT_TRUE(line->hasFocus());
  // Asking the group for focus takes it from the line edit; both widgets have the same window as
  // parent.
  group.request_focus();  // a group takes the focus away from a field, as on the toolkit
  EXPECT_TRUE(box->hasFocus());
}

// Items and selection set by the program raise no change; the operator's Down key moves to the
// next item and raises exactly one.
TEST(ComboBoxBinder, OperatorSelectionRaisesOnceProgramSelectionNever) {
  QWidget parent;
  ui::ComboBox box("ComPortBaudRateBox");
  int changes = 0;
  box.on_change = [&] { ++changes; };
  QComboBox* combo = gui::makeWidget(box, &parent);

  box.set_items({"4800", "9600", "19200"});
  box.set_selected(1);
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(2), QStringLiteral("19200"));
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(changes, 0);

  typeKey(*combo, Qt::Key_Down);  // the operator picks the next item
  EXPECT_EQ(box.selected(), 2);
  EXPECT_EQ(changes, 1);

  box.set_selected(0);
  // The index falls to -1 without an event, so changes stays at 1.
  box.set_items({"9600"});  // a refill keeps no selection
  EXPECT_EQ(combo->count(), 1);
  EXPECT_EQ(combo->currentIndex(), -1);
  EXPECT_EQ(changes, 1);
}

// The operator's click flips the model and raises on_click once; a set_checked from the program
// also raises one click, and the widget follows without raising another.
TEST(CheckBoxBinder, OperatorClickTogglesTheModelAndRaisesOneClick) {
  QWidget parent;
  ui::CheckBox box("NastrUSBPortsOnlyCheckBox", "Только USB-порты");
  int clicks = 0;
  box.on_click = [&] { ++clicks; };
  QCheckBox* check = gui::makeWidget(box, &parent);
  EXPECT_EQ(check->text(), QStringLiteral("Только USB-порты"));

  check->click();
  EXPECT_TRUE(box.checked());
  EXPECT_EQ(clicks, 1);

  // A change made by the program raises the model's click once (the toolkit's rule) and
  // the widget follows without a second round through the widget.
  box.set_checked(false);
  EXPECT_FALSE(check->isChecked());
  EXPECT_EQ(clicks, 2);
}

// The handler turns the box back off, with reverting guarding against the click that its own
// set_checked raises; after the click both the model and the widget show the reverted state.
TEST(CheckBoxBinder, AHandlerThatPutsTheBoxBackIsShown) {
  QWidget parent;
  ui::CheckBox box("NastrKR_210_30WIFI_OnlyCheckBox");
  bool reverting = false;
  box.on_click = [&] {
    if (reverting || !box.checked()) return;
    reverting = true;
    box.set_checked(false);
    reverting = false;
  };
  QCheckBox* check = gui::makeWidget(box, &parent);
  check->click();
  EXPECT_FALSE(box.checked());
  EXPECT_FALSE(check->isChecked());
}

TEST(TabSetBinder, OperatorSwitchRaisesChangeProgramSelectionDoesNot) {
  ui::TabSet tabs("WIFI_ModulesTab", {"XB24", "ESP8266", "SPWF0X"}, "Модуль Wi-Fi");
  std::vector<int> changes;
  tabs.on_change = [&] { changes.push_back(tabs.active()); };
  std::unique_ptr<QTabWidget> widget(gui::makeWidget(tabs, nullptr));
  ASSERT_EQ(widget->count(), 3);
  EXPECT_EQ(widget->tabText(1), QStringLiteral("ESP8266"));
  EXPECT_EQ(widget->toolTip(), QStringLiteral("Модуль Wi-Fi"));

  // Ctrl+Tab moves to the next page; the handler already sees the new active index, so it records
  // 1.
  sendKey(*widget, QEvent::KeyPress, Qt::Key_Tab, {}, Qt::ControlModifier);  // next page
  EXPECT_EQ(tabs.active(), 1);
  EXPECT_EQ(changes, std::vector<int>{1});

  // Selecting by page name moves the widget but raises no change.
  tabs.select("SPWF0X");
  EXPECT_EQ(widget->currentIndex(), 2);
  EXPECT_EQ(changes, std::vector<int>{1});

  tabs.set_page_name(0, "XB24 (старый)");
  tabs.set_hint("Модуль Wi-Fi: SPWF");
  EXPECT_EQ(widget->tabText(0), QStringLiteral("XB24 (старый)"));
  EXPECT_EQ(widget->toolTip(), QStringLiteral("Модуль Wi-Fi: SPWF"));
}

// The popup menu holds one action per model item, in order, and an item whose text is "-" becomes
// a separator. Triggering an action calls the item's on_click, and the item's enabled state
// follows into its action.
TEST(TabSetBinder, PopupMenuHoldsTheItemsAndTheirClicks) {
  ui::TabSet tabs("WIFI_ModulesTab", {"XB24"});
  ui::MenuItem log("WIFI_Modules_ConfigVariablesView", "Обмен с модулем Wi-Fi",
                   "Информационный обмен с модулем Wi-Fi");
  ui::MenuItem separator("N1", "-");
  ui::MenuItem monitor("COMM_PortMonitor", "Монитор COMM-порта");
  int monitor_clicks = 0;
  monitor.on_click = [&] { ++monitor_clicks; };
  tabs.popup_menu = {&log, &separator, &monitor};
  std::unique_ptr<QTabWidget> widget(gui::makeWidget(tabs, nullptr));

  // The binder is a QObject child of the tab widget, so it can be found there and goes with the
  // widget.
  auto* binder = widget->findChild<gui::TabSetBinder*>();
  ASSERT_NE(binder, nullptr);
  QMenu* menu = binder->popupMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(widget->contextMenuPolicy(), Qt::CustomContextMenu);
  const auto actions = menu->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0]->text(), QStringLiteral("Обмен с модулем Wi-Fi"));
  EXPECT_EQ(actions[0]->toolTip(), QStringLiteral("Информационный обмен с модулем Wi-Fi"));
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_FALSE(actions[0]->isSeparator());
  EXPECT_EQ(actions[2]->text(), QStringLiteral("Монитор COMM-порта"));

  actions[2]->trigger();
  EXPECT_EQ(monitor_clicks, 1);
  monitor.set_enabled(false);
  EXPECT_FALSE(actions[2]->isEnabled());
}

// Builds a shown read-only log view of a fixed size, so a hundred lines overflow it and bring up
// the scroll bar; the log's limit is set before binding.
struct LogRig {
  explicit LogRig(std::size_t limit = 0) {
    log.set_limit(limit);
    view = new QPlainTextEdit(&window);
    binder = gui::bind(log, *view);
    view->setGeometry(0, 0, 300, 120);
    window.resize(300, 120);
    window.show();
  }
  QColor colourAt(int position) const {
    QTextCursor cursor(view->document());
    // A cursor's character format is that of the character before it, so moving one place past
    // position reads the character at position.
    cursor.setPosition(position + 1);  // the format of the character before the cursor
    return cursor.charFormat().foreground().color();
  }
  QWidget window;
  ui::TextLog log{"COMM_PortMonitorRichEdit"};
  QPlainTextEdit* view;
  gui::TextLogBinder* binder;
};

// Appended lines are drawn later by the event loop, hence the wait for three blocks. 0x008000
// shows as (0, 128, 0) and 0x0000FF as red. Positions: the first line has 22 characters plus a
// newline, so the second starts at 23; that one has 21, so the third starts at 45.
TEST(TextLogBinder, LinesShowInTheirColoursInOrder) {
  LogRig rig;
  rig.log.append("AT+CWMODE_CUR?<CR><LF>", 0x008000);
  rig.log.append("+CWMODE_CUR:1<CR><LF>", 0x0000FF);
  rig.log.append("OK<CR><LF>", 0x0000FF);
  ASSERT_TRUE(processUntil([&] { return rig.view->document()->blockCount() == 3; }));
  EXPECT_TRUE(rig.view->isReadOnly());
  EXPECT_EQ(rig.view->toPlainText(),
            QStringLiteral("AT+CWMODE_CUR?<CR><LF>\n+CWMODE_CUR:1<CR><LF>\nOK<CR><LF>"));
  EXPECT_EQ(rig.colourAt(0), QColor(0, 128, 0));   // green: sent
  EXPECT_EQ(rig.colourAt(23), QColor(255, 0, 0));  // red: received
  EXPECT_EQ(rig.colourAt(45), QColor(255, 0, 0));

  // Clearing the log empties the view at once; a later append is drawn right away by an explicit
  // flush.
  rig.log.clear();
  EXPECT_TRUE(rig.view->toPlainText().isEmpty());
  rig.log.append("ATE0<CR><LF>", 0x008000);
  rig.binder->flush();
  EXPECT_EQ(rig.view->toPlainText(), QStringLiteral("ATE0<CR><LF>"));
  EXPECT_EQ(rig.view->document()->blockCount(), 1);
}

// replace_last redraws the last block instead of adding one. A replacement followed by an append
// before one flush still gives the redrawn line plus one new line, with the first line's colour
// kept.
TEST(TextLogBinder, ALineThatGrowsIsRedrawnInPlace) {
  LogRig rig;
  rig.log.append("+UWSC:0,2,", 0x0000FF);
  rig.binder->flush();
  rig.log.replace_last("+UWSC:0,2,\"ssid\"", 0x0000FF);
  rig.binder->flush();
  EXPECT_EQ(rig.view->toPlainText(), QStringLiteral("+UWSC:0,2,\"ssid\""));
  EXPECT_EQ(rig.view->document()->blockCount(), 1);
  // Grown and followed by another line before the next drawing.
  rig.log.replace_last("+UWSC:0,2,\"ssid\"<CR><LF>", 0x0000FF);
  rig.log.append("AT<CR><LF>", 0x008000);
  rig.binder->flush();
  EXPECT_EQ(rig.view->toPlainText(), QStringLiteral("+UWSC:0,2,\"ssid\"<CR><LF>\nAT<CR><LF>"));
  EXPECT_EQ(rig.colourAt(0), QColor(255, 0, 0));
}

// With a limit of 100, 250 lines leave L150 to L249; ten more push out the first ten, so the view
// starts at L160.
TEST(TextLogBinder, KeepsNoMoreLinesThanTheLog) {
  LogRig rig(100);
  for (int i = 0; i < 250; ++i) rig.log.append("L" + std::to_string(i), 0x0000FF);
  rig.binder->flush();
  EXPECT_EQ(rig.view->document()->blockCount(), 100);
  EXPECT_EQ(rig.view->document()->firstBlock().text(), QStringLiteral("L150"));
  EXPECT_EQ(rig.view->document()->lastBlock().text(), QStringLiteral("L249"));
  for (int i = 250; i < 260; ++i) rig.log.append("L" + std::to_string(i), 0x0000FF);
  rig.binder->flush();
  EXPECT_EQ(rig.view->document()->blockCount(), 100);
  EXPECT_EQ(rig.view->document()->firstBlock().text(), QStringLiteral("L160"));
}

// One flush draws at most kLinesPerFlush lines and returns false while lines remain; the event
// loop draws the rest in later parts, and a flush with nothing left returns true.
TEST(TextLogBinder, AFloodIsDrawnAPartAtATime) {
  LogRig rig;
  constexpr int kLines = 2 * static_cast<int>(gui::TextLogBinder::kLinesPerFlush) + 500;
  for (int i = 0; i < kLines; ++i) rig.log.append("L" + std::to_string(i), 0x0000FF);
  EXPECT_FALSE(rig.binder->flush());  // one part now, the window answers in between
  EXPECT_EQ(rig.view->document()->blockCount(), static_cast<int>(gui::TextLogBinder::kLinesPerFlush));
  ASSERT_TRUE(processUntil([&] { return rig.view->document()->blockCount() == kLines; }));
  EXPECT_EQ(rig.view->document()->lastBlock().text(), QString::fromStdString("L" + std::to_string(kLines - 1)));
  EXPECT_TRUE(rig.binder->flush());
}

// After each batch the view scrolls to the end only if it was already at the end.
TEST(TextLogBinder, ViewFollowsTheEndUnlessTheOperatorScrolledUp) {
  LogRig rig;
  QScrollBar& bar = *rig.view->verticalScrollBar();
  auto appendLines = [&](int count) {
    for (int i = 0; i < count; ++i) rig.log.append("AT+CIPSTA_CUR?<CR><LF>", 0x008000);
    rig.binder->flush();
  };
  appendLines(100);
  ASSERT_GT(bar.maximum(), 0);
  EXPECT_EQ(bar.value(), bar.maximum());

  // Scrolled to the top, the bar stays at 0 while lines are added.
  bar.setValue(0);  // the operator reads the beginning
  appendLines(20);
  EXPECT_EQ(bar.value(), 0);

  bar.setValue(bar.maximum());  // back at the end
  const int before = bar.maximum();
  appendLines(20);
  EXPECT_GT(bar.maximum(), before);
  EXPECT_EQ(bar.value(), bar.maximum());
}

// set_lines replaces the whole text with the lines joined by newlines, so three lines hold two
// newlines even after the operator typed over them; clear empties the view.
TEST(MemoBinder, LinesShowAsText) {
  QWidget parent;
  ui::Memo memo("WIFI_ModulesToMemo", "", "Отправлено на модуль Wi-Fi");
  QPlainTextEdit* view = gui::makeWidget(memo, &parent);
  memo.set_lines({"Отправлено на модуль Wi-Fi: ESP8266", "-------------------------------",
                  "ATE0"});
  EXPECT_EQ(view->toPlainText(),
            QStringLiteral("Отправлено на модуль Wi-Fi: ESP8266\n"
                           "-------------------------------\nATE0"));
  EXPECT_EQ(view->toolTip(), QStringLiteral("Отправлено на модуль Wi-Fi"));
  view->setPlainText(QStringLiteral("typed by the operator"));
  memo.set_lines(memo.lines());  // a refill with the same lines wipes what was typed
  EXPECT_EQ(view->toPlainText().count(QLatin1Char('\n')), 2);
  memo.clear();
  EXPECT_TRUE(view->toPlainText().isEmpty());
}

}  // namespace
