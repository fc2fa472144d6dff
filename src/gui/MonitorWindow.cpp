/*
 * Builds the resizable serial monitor window: the save row on top, extended with the view's
 * switches and clear command, over a plain-text view bound to the model's log control. The view
 * uses the "Terminal" font where installed, otherwise the system fixed font.
 */
#include "gui/MonitorWindow.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/Binders.h"
#include "gui/SaveRow.h"

namespace gui {

namespace {

QFont monitorFont() {
  QFont font = QFontDatabase::families().contains(QStringLiteral("Terminal"))
                   ? QFont(QStringLiteral("Terminal"))
                   : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(MonitorWindow::kFontPointSize);
  return font;
}

}  // namespace

MonitorWindow::MonitorWindow(monitor::SerialMonitor& model, QWidget& mainWindow, QWidget& anchor)
    : SecondaryWindow(mainWindow, anchor, Size::Resizable),
      tools_(makeSaveRow(model.MonitorSave, *this, QStringLiteral("monitor-%1.txt"))),
      text_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("COMM_PortMonitorForm"));
  tools_->setObjectName(QStringLiteral("MonitorTools"));
  // The save row's layout is taken as a horizontal box, and the four widgets go in at positions 0
  // to 3, so they keep this order ahead of the save button.
  auto* row = static_cast<QHBoxLayout*>(tools_->layout());
  // The view's switches and commands go before the save button.
  int at = 0;
  row->insertWidget(at++, makeWidget(model.MonitorTimeStamps, tools_));
  row->insertWidget(at++, makeWidget(model.MonitorHex, tools_));
  row->insertWidget(at++, makeWidget(model.MonitorPause, tools_));
  row->insertWidget(at++, makeWidget(model.MonitorClear, tools_));

  // The view is named after its control by hand, since it is bound with bind() rather than made
  // with makeWidget().
  text_->setObjectName(QString::fromStdString(model.COMM_PortMonitorRichEdit.name()));
  text_->setFont(monitorFont());
  text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  binder_ = bind(model.COMM_PortMonitorRichEdit, *text_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tools_);
  layout->addWidget(text_, 1);

  follow(model.Window);
}

}  // namespace gui
