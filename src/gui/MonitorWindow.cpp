#include "gui/MonitorWindow.h"

#include <QFontDatabase>
#include <QTextEdit>
#include <QVBoxLayout>

#include "gui/Binders.h"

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
    : SecondaryWindow(mainWindow, anchor, Size::Resizable), text_(new QTextEdit(this)) {
  setObjectName(QStringLiteral("COMM_PortMonitorForm"));
  text_->setObjectName(QString::fromStdString(model.COMM_PortMonitorRichEdit.name()));
  text_->setFont(monitorFont());
  text_->setLineWrapMode(QTextEdit::WidgetWidth);
  binder_ = bind(model.COMM_PortMonitorRichEdit, *text_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text_);

  follow(model.Window);
}

}  // namespace gui
