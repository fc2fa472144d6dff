/*
 * Ties each ui model control to a Qt widget through a binder whose QObject parent is the widget.
 * The binder copies the control's state onto the widget each time the control signals a change,
 * and passes the operator's clicks, edits, selections, keys and focus back to the control's click
 * and user_* methods. WidgetBinder applies enabled, visible, hint, bold and colour; each subclass
 * wires its own widget signals in its constructor and then calls start for the model connections
 * and the first refresh. TextLogBinder draws log entries in timed batches instead of on every
 * append.
 */
#include "gui/Binders.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>

#include "gui/MaskCharacterStyle.h"

namespace gui {

// Red is the low byte, green the next, blue the third: 0x0000FF gives (255, 0, 0).
QColor toQColor(ui::Colour colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

// The std::string is read as UTF-8.
QString toQString(const std::string& utf8) { return QString::fromStdString(utf8); }

namespace {

// Black on light colours, white on dark ones, whatever the desktop theme's text colour.
QColor textOn(const QColor& background) {
  // Lightness runs 0 to 255; a mid grey of exactly 128 still counts as light and gets black text.
  return background.lightness() >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

// Paints `colour` into the background roles; ui::colour::Default gives the toolkit's
// colours back (the binders are the only ones to set these palettes).
void paint(QWidget& widget, ui::Colour colour, std::initializer_list<QPalette::ColorRole> fills,
           QPalette::ColorRole text, bool autoFill) {
  // An empty QPalette with auto-fill off drops whatever colour an earlier call painted.
  if (colour == ui::colour::Default) {
    widget.setAutoFillBackground(false);
    widget.setPalette(QPalette());
    return;
  }
  const QColor background = toQColor(colour);
  // Starting from the widget's own palette keeps every role not listed in fills.
  QPalette palette = widget.palette();
  for (const auto role : fills) palette.setColor(role, background);
  palette.setColor(text, textOn(background));
  widget.setPalette(palette);
  // Only the WidgetBinder default passes true here; every other binder passes false.
  widget.setAutoFillBackground(autoFill);
}

void applyVisible(QWidget& widget, bool visible) {
  // When isHidden() already equals !visible the widget is as asked and nothing is called.
  if (widget.isHidden() != visible) return;
  // A binder never pops a widget up as a window of its own.
  if (visible && widget.isWindow()) return;
  widget.setVisible(visible);
}

void applyBold(QWidget& widget, bool bold) {
  if (widget.font().bold() == bold) return;
  QFont font = widget.font();
  font.setBold(bold);
  widget.setFont(font);
}

// The character the operator's toolkit reports for a key: CR for Enter.
std::optional<char32_t> keyChar(const QKeyEvent& key) {
  // Enter and Return both give CR whatever text the event carries; any other key gives the first
  // code point of its text, and none when it has no text, as for Shift alone.
  if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return U'\r';
  const auto ucs4 = key.text().toUcs4();
  if (ucs4.isEmpty()) return std::nullopt;
  return static_cast<char32_t>(ucs4.front());
}

// Focus that only passes through a popup or another window is not the operator leaving
// or entering the field.
bool movesFocus(const QFocusEvent& focus) {
  switch (focus.reason()) {
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::MenuBarFocusReason:
      return false;
    default:
      return true;
  }
}

// One reserve for the whole vector avoids regrowth while appending.
QStringList toQStrings(const std::vector<std::string>& texts) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(texts.size()));
  for (const auto& text : texts) list.append(toQString(text));
  return list;
}

template <typename Widget, typename Control>
Widget* makeBound(Control& control, QWidget* parent) {
  // The widget takes the control's name as its object name; bind then attaches a binder parented
  // to it.
  auto* widget = new Widget(parent);
  widget->setObjectName(toQString(control.name()));
  bind(control, *widget);
  return widget;
}

}  // namespace

// --- common -------------------------------------------------------------------------

WidgetBinder::WidgetBinder(ui::Control& control, QWidget& widget)
    : QObject(&widget), control_(control), widget_(widget) {}

WidgetBinder::~WidgetBinder() = default;

// Each subclass calls this at the end of its own constructor: refresh is virtual, so calling it
// from the WidgetBinder constructor would run only the base version.
void WidgetBinder::start() {
  // A focus request from the model arrives as OtherFocusReason, which movesFocus counts as a real
  // move, so an edit still gets its user_focus_in.
  keep(control_.changed.connect([this] { refresh(); }));
  keep(control_.focus_requested.connect([this] { widget_.setFocus(Qt::OtherFocusReason); }));
  refresh();
}

// The connections are held in connections_ for as long as the binder lives.
void WidgetBinder::keep(ui::Signal<>::Connection connection) {
  connections_.push_back(std::move(connection));
}

void WidgetBinder::refresh() {
  // Runs on every change of the control; applyColour is virtual so each widget kind paints its own
  // palette roles.
  widget_.setEnabled(control_.enabled());
  applyVisible(widget_, control_.visible());
  widget_.setToolTip(toQString(control_.hint()));
  applyBold(widget_, control_.bold());
  applyColour(control_.colour());
}

void WidgetBinder::applyColour(ui::Colour colour) {
  paint(widget_, colour, {QPalette::Window}, QPalette::WindowText, true);
}

// --- Label --------------------------------------------------------------------------

LabelBinder::LabelBinder(ui::Label& label, QLabel& widget)
    : WidgetBinder(label, widget), label_(widget) {
  // Plain text format keeps a control's text from being read as rich-text markup.
  label_.setTextFormat(Qt::PlainText);
  start();
}

void LabelBinder::refresh() {
  WidgetBinder::refresh();
  label_.setText(toQString(control_.text()));
}

// --- Group --------------------------------------------------------------------------

GroupBinder::GroupBinder(ui::Group& group, QGroupBox& widget)
    : WidgetBinder(group, widget), group_(group), box_(widget) {
  start();
}

void GroupBinder::refresh() {
  WidgetBinder::refresh();
  box_.setTitle(toQString(group_.text()));
  // The wait cursor shows over the box while the group reports busy, and is removed as soon as it
  // stops.
  if (group_.busy_cursor()) {
    box_.setCursor(Qt::WaitCursor);
  } else {
    box_.unsetCursor();
  }
}

// --- Button -------------------------------------------------------------------------

ButtonBinder::ButtonBinder(ui::Button& button, QPushButton& widget)
    : WidgetBinder(button, widget), button_(widget) {
  // The model button is captured by reference, so it has to outlive the widget.
  connect(&button_, &QPushButton::clicked, this, [&button] { button.click(); });
  start();
}

void ButtonBinder::refresh() {
  WidgetBinder::refresh();
  button_.setText(toQString(control_.text()));
}

void ButtonBinder::applyColour(ui::Colour colour) {
  paint(button_, colour, {QPalette::Button}, QPalette::ButtonText, false);
}

// --- Edit ---------------------------------------------------------------------------

EditBinder::EditBinder(ui::Edit& edit, QLineEdit& widget)
    : WidgetBinder(edit, widget), edit_(edit), line_(widget) {
  // textEdited fires only for the operator's typing, not for the setText in refresh, so text set
  // by the model is never echoed back as a user edit.
  connect(&line_, &QLineEdit::textEdited, this,
          [this](const QString& text) { edit_.user_edit(text.toStdString()); });
  // The filter sees focus and key events before the field handles them.
  line_.installEventFilter(this);
  start();
}

void EditBinder::refresh() {
  WidgetBinder::refresh();
  showMask(edit_.password_char());
  // Only a real change: setText moves the caret, which would disturb the typing.
  const QString text = toQString(edit_.text());
  if (line_.text() != text) line_.setText(text);
}

void EditBinder::showMask(char32_t mask) {
  // A new style is made only when a mask appears or changes; a zero mask keeps the old style and
  // only switches the echo mode back to Normal.
  if (mask != 0 && (mask_style_ == nullptr || mask_style_->mask() != mask)) {
    auto* const previous = mask_style_;
    mask_style_ = new MaskCharacterStyle(mask);
    mask_style_->setParent(&line_);  // the field's style lives as long as the field
    line_.setStyle(mask_style_);
    // The old style is deleted only after the field has switched to the new one.
    delete previous;
  }
  line_.setEchoMode(mask != 0 ? QLineEdit::Password : QLineEdit::Normal);
}

void EditBinder::applyColour(ui::Colour colour) {
  paint(line_, colour, {QPalette::Base}, QPalette::Text, false);
}

bool EditBinder::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &line_) return false;
  switch (event->type()) {
    case QEvent::FocusIn:
      if (movesFocus(*static_cast<QFocusEvent*>(event))) edit_.user_focus_in();
      break;
    case QEvent::FocusOut:
      if (movesFocus(*static_cast<QFocusEvent*>(event))) edit_.user_focus_out();
      break;
    case QEvent::KeyPress:
      // Before the field takes the key, as the operator's toolkit raises it.
      if (const auto key = keyChar(*static_cast<QKeyEvent*>(event)); key && edit_.on_key_press) {
        // The character is copied into the lambda, so the handler does not rely on the event
        // object after the filter returns.
        ui::raise([this, c = *key] { edit_.on_key_press(c); });
      }
      break;
    case QEvent::KeyRelease: {
      const auto& release = *static_cast<QKeyEvent*>(event);
      // Auto-repeat releases are skipped, so a held key gives one key-up; a key with no character
      // reports 0.
      if (release.isAutoRepeat() || !edit_.on_key_up) break;
      ui::raise([this, c = keyChar(release).value_or(0)] { edit_.on_key_up(c); });
      break;
    }
    default:
      break;
  }
  return false;  // the field still handles the event itself
}

// --- ComboBox -----------------------------------------------------------------------

ComboBoxBinder::ComboBoxBinder(ui::ComboBox& box, QComboBox& widget)
    : WidgetBinder(box, widget), box_(box), combo_(widget) {
  // activated comes only from the operator; index changes made below are not events.
  connect(&combo_, &QComboBox::activated, this, [this](int index) { box_.user_select(index); });
  start();
}

void ComboBoxBinder::refresh() {
  WidgetBinder::refresh();
  // Signals stay blocked while the list is rebuilt and reselected, so these changes emit nothing
  // back.
  const QSignalBlocker quiet(combo_);
  const QStringList items = toQStrings(box_.items());
  // Items are compared one by one and the list is rebuilt only on a difference, since clear() also
  // drops the current item.
  bool same = combo_.count() == items.size();
  for (int i = 0; same && i < combo_.count(); ++i) same = combo_.itemText(i) == items[i];
  if (!same) {
    combo_.clear();
    combo_.addItems(items);
  }
  // Done after any rebuild, since clear() leaves the combo with no current item.
  if (combo_.currentIndex() != box_.selected()) combo_.setCurrentIndex(box_.selected());
}

void ComboBoxBinder::applyColour(ui::Colour colour) {
  // Base and Button both get the colour, as a combo box can paint with either role.
  paint(combo_, colour, {QPalette::Base, QPalette::Button}, QPalette::Text, false);
}

// --- CheckBox -----------------------------------------------------------------------

CheckBoxBinder::CheckBoxBinder(ui::CheckBox& box, QCheckBox& widget)
    : WidgetBinder(box, widget), box_(box), check_(widget) {
  // clicked comes only from the operator (mouse or space bar); the box has toggled itself.
  connect(&check_, &QCheckBox::clicked, this, [this](bool checked) {
    // clicked carries the new state; user_toggle is called only when that differs from the model,
    // and refresh then shows whatever the model holds after its handlers.
    if (checked != box_.checked()) box_.user_toggle();
    refresh();  // a handler may have put it back
  });
  start();
}

void CheckBoxBinder::refresh() {
  WidgetBinder::refresh();
  check_.setText(toQString(box_.text()));
  // Blocking keeps setChecked from emitting toggled while the widget follows the model.
  const QSignalBlocker quiet(check_);
  check_.setChecked(box_.checked());
}

// --- TabSet -------------------------------------------------------------------------

TabSetBinder::TabSetBinder(ui::TabSet& tabs, QTabWidget& widget)
    : WidgetBinder(tabs, widget), tabs_(tabs), tab_widget_(widget) {
  connect(&tab_widget_, &QTabWidget::currentChanged, this, [this](int index) {
    // The index check skips telling the model about a page it already has active.
    if (index != tabs_.active()) tabs_.user_select(index);
    refresh();  // a handler may have chosen another page
  });
  buildPopupMenu();
  start();
}

void TabSetBinder::buildPopupMenu() {
  // With no items no menu is made, menu_ stays unset and the context-menu policy is left as it is.
  if (tabs_.popup_menu.empty()) return;
  menu_ = new QMenu(&tab_widget_);
  menu_->setObjectName(toQString(tabs_.name() + "_PopupMenu"));
  menu_->setToolTipsVisible(true);
  for (ui::MenuItem* item : tabs_.popup_menu) {
    auto* action = new QAction(menu_);
    action->setObjectName(toQString(item->name()));
    // Each action's binder is parented to the action, the action to the menu, and the menu to the
    // tab widget.
    bind(*item, *action);
    menu_->addAction(action);
  }
  // A right click anywhere over the tab set, its pages included, unless a control there
  // has a menu of its own.
  tab_widget_.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&tab_widget_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(tab_widget_.mapToGlobal(at)); });
}

void TabSetBinder::refresh() {
  WidgetBinder::refresh();
  // Only pages both sides have are renamed: with 3 widget tabs and 2 model pages, tabs 0 and 1 are
  // set and tab 2 keeps its text.
  const int pages = std::min(tab_widget_.count(), static_cast<int>(tabs_.page_count()));
  for (int i = 0; i < pages; ++i) {
    tab_widget_.setTabText(i, toQString(tabs_.page_name(static_cast<std::size_t>(i))));
  }
  if (tab_widget_.currentIndex() != tabs_.active()) {
    // Blocked so the switch does not come back through currentChanged as a user selection.
    const QSignalBlocker quiet(tab_widget_);
    tab_widget_.setCurrentIndex(tabs_.active());
  }
}

// --- TextLog ------------------------------------------------------------------------

TextLogBinder::TextLogBinder(ui::TextLog& log, QPlainTextEdit& widget)
    : WidgetBinder(log, widget), log_(log), text_(widget), flush_timer_(new QTimer(this)) {
  text_.setReadOnly(true);
  text_.setUndoRedoEnabled(false);  // the log is never undone; the stack would only grow
  // The document drops its oldest blocks beyond the log's limit; for QTextDocument a count of 0
  // means no maximum.
  text_.document()->setMaximumBlockCount(static_cast<int>(log_.limit()));
  flush_timer_->setSingleShot(true);
  // Single-shot: the first append that finds the timer idle schedules one flush, and later appends
  // before it fires cost nothing.
  flush_timer_->setInterval(kFlushIntervalMs);
  connect(flush_timer_, &QTimer::timeout, this, [this] { flush(); });
  keep(log_.appended.connect([this] { onAppended(); }));
  keep(log_.replaced.connect([this] { onReplaced(); }));
  keep(log_.cleared.connect([this] { onCleared(); }));
  start();
  onAppended();  // entries logged before the widget existed
}

void TextLogBinder::applyColour(ui::Colour colour) {
  paint(text_, colour, {QPalette::Base}, QPalette::Text, false);
}

void TextLogBinder::onAppended() {
  // Positions count over the log's whole life: with 5 entries dropped and 10 kept, end is 15, in
  // the same numbering as drawn_.
  const std::size_t end = log_.dropped() + log_.entries().size();
  if (drawn_ < end && !flush_timer_->isActive()) flush_timer_->start();
}

void TextLogBinder::onReplaced() {
  // The newest entry grew in place; the flush redraws its block instead of appending a new one.
  last_changed_ = true;
  if (!flush_timer_->isActive()) flush_timer_->start();
}

void TextLogBinder::onCleared() {
  // A pending flush is cancelled and drawn_ reset, so the next flush starts from the log's current
  // first entry.
  flush_timer_->stop();
  drawn_ = 0;
  last_changed_ = false;
  empty_ = true;
  text_.clear();
}

bool TextLogBinder::flush() {
  flush_timer_->stop();
  const auto& entries = log_.entries();
  const std::size_t first = log_.dropped();
  const std::size_t end = first + entries.size();

  QScrollBar& bar = *text_.verticalScrollBar();
  // Read before inserting: the view keeps following the end only if it was at the bottom already.
  const bool followEnd = bar.value() >= bar.maximum();

  // So far behind that nothing drawn would stay: start the view again from the log's
  // first line rather than draw lines only to trim them.
  if (log_.limit() != 0 && end - std::min(drawn_, end) >= log_.limit() && !empty_) {
    text_.clear();
    empty_ = true;
    last_changed_ = false;
  }

  QTextCursor cursor(text_.document());
  cursor.beginEditBlock();
  auto format = [](const ui::TextLog::Entry& entry) {
    QTextCharFormat f;
    if (entry.colour != ui::colour::Default) f.setForeground(toQColor(entry.colour));
    return f;
  };
  // The line drawn last grew since: it is the last block.
  if (std::exchange(last_changed_, false) && !empty_ && drawn_ > first && drawn_ <= end) {
    const auto& entry = entries[drawn_ - 1 - first];
    cursor.movePosition(QTextCursor::End);
    // Selecting from the last block's start to the end makes insertText replace that whole line.
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(toQString(entry.text), format(entry));
  }
  // Lines the log dropped before they were drawn are not drawn at all.
  drawn_ = std::max(drawn_, first);
  // At most kLinesPerFlush lines per tick: 1000 pending lines with a batch of 200 take five ticks,
  // and the window stays responsive in between.
  const std::size_t stop = std::min(end, drawn_ + kLinesPerFlush);
  cursor.movePosition(QTextCursor::End);
  for (; drawn_ < stop; ++drawn_) {
    const auto& entry = entries[drawn_ - first];
    // The first line after a clear goes into the document's existing empty block; each later line
    // opens a new block.
    if (!std::exchange(empty_, false)) cursor.insertBlock();
    cursor.insertText(toQString(entry.text), format(entry));
  }
  cursor.endEditBlock();

  if (followEnd) bar.setValue(bar.maximum());
  // The rest of a flood at the next tick, after whatever else the window has to do.
  if (drawn_ < end) flush_timer_->start();
  return drawn_ >= end;
}

// --- Memo ---------------------------------------------------------------------------

MemoBinder::MemoBinder(ui::Memo& memo, QPlainTextEdit& widget)
    : WidgetBinder(memo, widget), memo_(memo), plain_(widget) {
  start();
}

void MemoBinder::refresh() {
  WidgetBinder::refresh();
  // The widget is rewritten only when the joined text differs, since setPlainText resets the caret
  // and the scroll position.
  QString text = toQStrings(memo_.lines()).join(QLatin1Char('\n'));
  if (plain_.toPlainText() != text) plain_.setPlainText(text);
}

void MemoBinder::applyColour(ui::Colour colour) {
  paint(plain_, colour, {QPalette::Base}, QPalette::Text, false);
}

// --- MenuItem -----------------------------------------------------------------------

ActionBinder::ActionBinder(ui::MenuItem& item, QAction& action)
    : QObject(&action), item_(item), action_(action) {
  // Triggering the action, by menu or shortcut, clicks the model item.
  connect(&action_, &QAction::triggered, this, [this] { item_.click(); });
  // A single connection is kept, as the item's changed signal is the only model signal followed.
  connection_ = item_.changed.connect([this] { refresh(); });
  refresh();
}

void ActionBinder::refresh() {
  // A menu item whose text is exactly "-" becomes a separator.
  const bool separator = item_.text() == "-";
  action_.setSeparator(separator);
  // A separator's caption would be drawn as a section title by some styles.
  action_.setText(separator ? QString() : toQString(item_.text()));
  action_.setToolTip(toQString(item_.hint()));
  // The hint serves as both the tool tip, which the tab set's menu shows, and the status tip.
  action_.setStatusTip(toQString(item_.hint()));
  action_.setEnabled(item_.enabled());
  action_.setVisible(item_.visible());
  // Bold is copied each refresh from the item, so setting bold off also takes effect.
  QFont font = action_.font();
  font.setBold(item_.bold());
  action_.setFont(font);
}

// --- entry points -------------------------------------------------------------------

LabelBinder* bind(ui::Label& c, QLabel& w) { return new LabelBinder(c, w); }
// Each binder's QObject parent is the widget or action it binds, so Qt deletes it along with that
// widget or action.
GroupBinder* bind(ui::Group& c, QGroupBox& w) { return new GroupBinder(c, w); }
ButtonBinder* bind(ui::Button& c, QPushButton& w) { return new ButtonBinder(c, w); }
EditBinder* bind(ui::Edit& c, QLineEdit& w) { return new EditBinder(c, w); }
ComboBoxBinder* bind(ui::ComboBox& c, QComboBox& w) { return new ComboBoxBinder(c, w); }
CheckBoxBinder* bind(ui::CheckBox& c, QCheckBox& w) { return new CheckBoxBinder(c, w); }
TabSetBinder* bind(ui::TabSet& c, QTabWidget& w) { return new TabSetBinder(c, w); }
TextLogBinder* bind(ui::TextLog& c, QPlainTextEdit& w) { return new TextLogBinder(c, w); }
MemoBinder* bind(ui::Memo& c, QPlainTextEdit& w) { return new MemoBinder(c, w); }
ActionBinder* bind(ui::MenuItem& c, QAction& a) { return new ActionBinder(c, a); }

QLabel* makeWidget(ui::Label& c, QWidget* parent) { return makeBound<QLabel>(c, parent); }
QGroupBox* makeWidget(ui::Group& c, QWidget* parent) { return makeBound<QGroupBox>(c, parent); }
QPushButton* makeWidget(ui::Button& c, QWidget* parent) {
  return makeBound<QPushButton>(c, parent);
}
QLineEdit* makeWidget(ui::Edit& c, QWidget* parent) { return makeBound<QLineEdit>(c, parent); }
QComboBox* makeWidget(ui::ComboBox& c, QWidget* parent) {
  return makeBound<QComboBox>(c, parent);
}
QCheckBox* makeWidget(ui::CheckBox& c, QWidget* parent) {
  return makeBound<QCheckBox>(c, parent);
}
QPlainTextEdit* makeWidget(ui::TextLog& c, QWidget* parent) {
  return makeBound<QPlainTextEdit>(c, parent);
}
QPlainTextEdit* makeWidget(ui::Memo& c, QWidget* parent) {
  return makeBound<QPlainTextEdit>(c, parent);
}

QTabWidget* makeWidget(ui::TabSet& c, QWidget* parent) {
  // Built by hand instead of through makeBound: one empty, named page is added for each model page
  // (the first named after the tab set plus "_Page0"), and only then is the binder attached.
  auto* tabs = new QTabWidget(parent);
  tabs->setObjectName(toQString(c.name()));
  for (std::size_t i = 0; i < c.page_count(); ++i) {
    auto* page = new QWidget(tabs);
    page->setObjectName(toQString(c.name() + "_Page" + std::to_string(i)));
    tabs->addTab(page, toQString(c.page_name(i)));
  }
  bind(c, *tabs);
  return tabs;
}

}  // namespace gui
