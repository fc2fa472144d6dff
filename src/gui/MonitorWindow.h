#pragma once

#include "gui/SecondaryWindow.h"
#include "monitor/SerialMonitor.h"

class QPlainTextEdit;
class QWidget;

namespace gui {

class TextLogBinder;

// The serial exchange monitor: the Wi-Fi side of the traffic, green what was sent and
// red what came back, one line per line of the dialogue, under a small tool row (time
// stamps, hex, pause, clear, save). It follows the model's `Window` control.
class MonitorWindow : public SecondaryWindow {
  Q_OBJECT

 public:
  static constexpr int kDesignFontPointSize = 8;
  static constexpr int kFontPointSize = kDesignFontPointSize * 14 / 10;  // fraction dropped

  // `mainWindow` gives the size, `anchor` (a widget of the main window) the place.
  MonitorWindow(monitor::SerialMonitor& model, QWidget& mainWindow, QWidget& anchor);

  QPlainTextEdit& textView() const { return *text_; }
  TextLogBinder& textBinder() const { return *binder_; }
  QWidget& toolRow() const { return *tools_; }

 private:
  QWidget* tools_;
  QPlainTextEdit* text_;
  TextLogBinder* binder_;
};

}  // namespace gui
