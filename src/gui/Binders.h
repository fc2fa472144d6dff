#pragma once

// One binder per kind of model control. A binder keeps one widget in step with its
// control (text, colour, enabled, visible, hint, bold and the kind's own state) and turns
// what the operator does with the widget into the control's user_* calls, which raise the
// model's events. Programmatic changes never come back as events.
//
// A binder is a child of its widget and goes with it; its model connections go with it.
// The model controls must outlive the widgets bound to them.

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>
#include <string>
#include <vector>

#include "ui/Controls.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;

namespace gui {

class MaskCharacterStyle;

// 0x00BBGGRR as a Qt colour.
QColor toQColor(ui::Colour colour);
QString toQString(const std::string& utf8);

class WidgetBinder : public QObject {
  Q_OBJECT

 public:
  ~WidgetBinder() override;

 protected:
  WidgetBinder(ui::Control& control, QWidget& widget);

  // Subscribes to the control and brings the widget in step: the last step of every
  // derived constructor, when refresh() already reaches the derived kind.
  void start();
  void keep(ui::Signal<>::Connection connection);

  // Brings the widget in step with the control.
  virtual void refresh();
  // The control's colour on the widget; the default paints a label-like background.
  virtual void applyColour(ui::Colour colour);

  ui::Control& control_;
  QWidget& widget_;

 private:
  std::vector<ui::Signal<>::Connection> connections_;
};

class LabelBinder : public WidgetBinder {
  Q_OBJECT
 public:
  LabelBinder(ui::Label& label, QLabel& widget);

 private:
  void refresh() override;
  QLabel& label_;
};

class GroupBinder : public WidgetBinder {
  Q_OBJECT
 public:
  GroupBinder(ui::Group& group, QGroupBox& widget);

 private:
  void refresh() override;
  ui::Group& group_;
  QGroupBox& box_;
};

class ButtonBinder : public WidgetBinder {
  Q_OBJECT
 public:
  ButtonBinder(ui::Button& button, QPushButton& widget);

 private:
  void refresh() override;
  void applyColour(ui::Colour colour) override;
  QPushButton& button_;
};

class EditBinder : public WidgetBinder {
  Q_OBJECT
 public:
  EditBinder(ui::Edit& edit, QLineEdit& widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh() override;
  void showMask(char32_t mask);
  void applyColour(ui::Colour colour) override;
  ui::Edit& edit_;
  QLineEdit& line_;
  MaskCharacterStyle* mask_style_ = nullptr;  // a child of the field
};

class ComboBoxBinder : public WidgetBinder {
  Q_OBJECT
 public:
  ComboBoxBinder(ui::ComboBox& box, QComboBox& widget);

 private:
  void refresh() override;
  void applyColour(ui::Colour colour) override;
  ui::ComboBox& box_;
  QComboBox& combo_;
};

class CheckBoxBinder : public WidgetBinder {
  Q_OBJECT
 public:
  CheckBoxBinder(ui::CheckBox& box, QCheckBox& widget);

 private:
  void refresh() override;
  ui::CheckBox& box_;
  QCheckBox& check_;
};

// The pages themselves are the window's; the binder names them, selects one and owns the
// popup menu built from the control's menu items.
class TabSetBinder : public WidgetBinder {
  Q_OBJECT
 public:
  TabSetBinder(ui::TabSet& tabs, QTabWidget& widget);
  QMenu* popupMenu() const { return menu_; }

 private:
  void refresh() override;
  void applyColour(ui::Colour) override {}
  void buildPopupMenu();
  ui::TabSet& tabs_;
  QTabWidget& tab_widget_;
  QMenu* menu_ = nullptr;
};

// Coloured lines, appended in bursts: appends are gathered and drawn at most once per
// kFlushInterval, one block per line, and the widget keeps no more lines than the log. A
// flood is drawn kLinesPerFlush at a time, so that the window keeps answering; lines the
// log has dropped meanwhile are never drawn. The view follows the end unless the operator
// has scrolled away from it.
class TextLogBinder : public WidgetBinder {
  Q_OBJECT
 public:
  static constexpr int kFlushIntervalMs = 50;
  static constexpr std::size_t kLinesPerFlush = 1000;
  TextLogBinder(ui::TextLog& log, QPlainTextEdit& widget);
  // Draws entries not drawn yet, up to kLinesPerFlush of them; true when none are left.
  bool flush();

 private:
  void applyColour(ui::Colour colour) override;
  void onAppended();
  void onReplaced();
  void onCleared();
  ui::TextLog& log_;
  QPlainTextEdit& text_;
  QTimer* flush_timer_;
  std::size_t drawn_ = 0;  // counted as the log counts, trimmed entries included
  bool last_changed_ = false;
  bool empty_ = true;
};

class MemoBinder : public WidgetBinder {
  Q_OBJECT
 public:
  MemoBinder(ui::Memo& memo, QPlainTextEdit& widget);

 private:
  void refresh() override;
  void applyColour(ui::Colour colour) override;
  ui::Memo& memo_;
  QPlainTextEdit& plain_;
};

// A popup-menu entry: "-" makes it a separator.
class ActionBinder : public QObject {
  Q_OBJECT
 public:
  ActionBinder(ui::MenuItem& item, QAction& action);

 private:
  void refresh();
  ui::MenuItem& item_;
  QAction& action_;
  ui::Signal<>::Connection connection_;
};

LabelBinder* bind(ui::Label& control, QLabel& widget);
GroupBinder* bind(ui::Group& control, QGroupBox& widget);
ButtonBinder* bind(ui::Button& control, QPushButton& widget);
EditBinder* bind(ui::Edit& control, QLineEdit& widget);
ComboBoxBinder* bind(ui::ComboBox& control, QComboBox& widget);
CheckBoxBinder* bind(ui::CheckBox& control, QCheckBox& widget);
TabSetBinder* bind(ui::TabSet& control, QTabWidget& widget);
TextLogBinder* bind(ui::TextLog& control, QPlainTextEdit& widget);
MemoBinder* bind(ui::Memo& control, QPlainTextEdit& widget);
ActionBinder* bind(ui::MenuItem& control, QAction& action);

// A new widget of the control's kind, named after the control, in `parent`, bound.
QLabel* makeWidget(ui::Label& control, QWidget* parent);
QGroupBox* makeWidget(ui::Group& control, QWidget* parent);
QPushButton* makeWidget(ui::Button& control, QWidget* parent);
QLineEdit* makeWidget(ui::Edit& control, QWidget* parent);
QComboBox* makeWidget(ui::ComboBox& control, QWidget* parent);
QCheckBox* makeWidget(ui::CheckBox& control, QWidget* parent);
// One empty page widget per page of the control, for the window to fill.
QTabWidget* makeWidget(ui::TabSet& control, QWidget* parent);
QPlainTextEdit* makeWidget(ui::TextLog& control, QWidget* parent);
QPlainTextEdit* makeWidget(ui::Memo& control, QWidget* parent);

}  // namespace gui
