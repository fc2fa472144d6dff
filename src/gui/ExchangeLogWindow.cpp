#include "gui/ExchangeLogWindow.h"

#include <QPlainTextEdit>

#include "gui/Binders.h"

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
      from_(makeMemo(model.WIFI_ModulesFromMemo, this)),
      to_(makeMemo(model.WIFI_ModulesToMemo, this)) {
  setObjectName(QStringLiteral("WIFI_Modules_ConfigVariablesValuesForm"));
  follow(model.Window);
}

void ExchangeLogWindow::placed() {
  // Both memos the full client height, one against each side.
  const int width = this->width() * kMemoWidthPercent / 100;
  from_->setGeometry(0, 0, width, height());
  to_->setGeometry(this->width() - width, 0, width, height());
}

}  // namespace gui
