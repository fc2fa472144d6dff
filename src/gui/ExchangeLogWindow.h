#pragma once

#include "gui/SecondaryWindow.h"
#include "monitor/ExchangeLog.h"

class QPlainTextEdit;

namespace gui {

// The module exchange log: the last module dialogue side by side, what came from the
// module on the left and the lines sent to it on the right, under a row with "Сохранить…".
// A fixed-size window that follows the model's `Window` control.
class ExchangeLogWindow : public SecondaryWindow {
  Q_OBJECT

 public:
  // Each memo's share of the client width, in per cent; the rest is the gap between.
  static constexpr int kMemoWidthPercent = 49;

  ExchangeLogWindow(monitor::ExchangeLog& model, QWidget& mainWindow, QWidget& anchor);

  QPlainTextEdit& fromView() const { return *from_; }
  QPlainTextEdit& toView() const { return *to_; }
  QWidget& toolRow() const { return *tools_; }

 private:
  void placed() override;

  QWidget* tools_;
  QPlainTextEdit* from_;
  QPlainTextEdit* to_;
};

}  // namespace gui
