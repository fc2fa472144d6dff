#include "gui/ExchangeLogWindow.h"

#include <QPlainTextEdit>

#include "gui/Binders.h"
#include "gui/SaveRow.h"

namespace gui {

namespace {
QPlainTextEdit* makeMemo(ui::Memo& memo, QWidget* parent) {
  QPlainTextEdit* view = makeWidget(memo, parent);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);  // both scroll bars, lines as they came
  return view;
}
}  // namespace

ExchangeLogWindow::ExchangeLogWindow(monitor::ExchangeLog& model, QWidget& mainWindow,
                                     QWidget& anchor)
    : SecondaryWindow(mainWindow, anchor, Size::Fixed),
      tools_(makeSaveRow(model.ExchangeLogSave, *this, QStringLiteral("exchange-%1.txt"))),
      from_(makeMemo(model.WIFI_ModulesFromMemo, this)),
      to_(makeMemo(model.WIFI_ModulesToMemo, this)) {
  setObjectName(QStringLiteral("WIFI_Modules_ConfigVariablesValuesForm"));
  follow(model.Window);
}

void ExchangeLogWindow::placed() {
  // The tool row across the top; both memos the rest of the client height, one against
  // each side.
  const int row = tools_->sizeHint().height();
  tools_->setGeometry(0, 0, this->width(), row);
  const int width = this->width() * kMemoWidthPercent / 100;
  from_->setGeometry(0, row, width, height() - row);
  to_->setGeometry(this->width() - width, row, width, height() - row);
}

}  // namespace gui
