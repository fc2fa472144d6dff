#pragma once

#include <QWidget>

#include "ui/Controls.h"

namespace gui {

// A window of the main window's that is hidden until asked for, then placed over one of
// the main window's widgets (gui/Placement.h), and hidden again as soon as it loses the
// activation. Hiding keeps its content.
class SecondaryWindow : public QWidget {
  Q_OBJECT

 public:
  // Places the window over its anchor, shows it and gives it the activation.
  void showOverAnchor();

  // Follows the model's control for this window: its `visible` shows and hides the
  // window, its text and hint are the caption and hint, and a window the operator closes
  // or leaves becomes invisible in the model too. The window starts hidden, so the model
  // is told so.
  void follow(ui::Control& window);

 protected:
  enum class Size { Resizable, Fixed };
  SecondaryWindow(QWidget& mainWindow, QWidget& anchor, Size size);

  // The geometry is set; the window is about to be shown.
  virtual void placed() {}

  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void refreshFromModel();
  bool ownsActiveWindow() const;

  QWidget& main_window_;
  QWidget& anchor_;
  Size size_;
  ui::Control* model_ = nullptr;
  ui::Signal<>::Connection connection_;
};

}  // namespace gui
