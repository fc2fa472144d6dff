/*
 * Implements the secondary window. The constructor picks the title-bar flags from the size kind.
 * showOverAnchor computes the rectangle with placeOver and keepOnScreen before showing the window.
 * follow ties the window to a ui::Control whose `changed` signal drives refreshFromModel. Losing
 * the activation hides the window, and a hide made by the program writes visible=false back to the
 * model, so the model and the window stay in step.
 */
#include "gui/SecondaryWindow.h"

#include <QApplication>
#include <QEvent>
#include <QHideEvent>
#include <QScreen>

#include "gui/Placement.h"

namespace gui {

namespace {
Qt::WindowFlags secondaryFlags(bool fixed) {
  // Only the close button in the title bar.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint;
  // A fixed window also asks Windows for a frame that cannot be resized.
  if (fixed) flags |= Qt::MSWindowsFixedSizeDialogHint;
  return flags;
}
}  // namespace

SecondaryWindow::SecondaryWindow(QWidget& mainWindow, QWidget& anchor, Size size)
    : QWidget(&mainWindow, secondaryFlags(size == Size::Fixed)),
      main_window_(mainWindow),
      anchor_(anchor),
      size_(size) {}

void SecondaryWindow::showOverAnchor() {
  const QRect anchor(anchor_.mapToGlobal(QPoint(0, 0)), anchor_.size());
  const QRect place = keepOnScreen(placeOver(main_window_.size(), anchor),
                                    anchor_.screen()->availableGeometry());
  // setFixedSize pins a fixed window at the computed size, while a resizable one only gets it as
  // its starting geometry.
  if (size_ == Size::Fixed) {
    setFixedSize(place.size());
    move(place.topLeft());
  } else {
    setGeometry(place);
  }
  placed();
  show();
  raise();
  activateWindow();
}

void SecondaryWindow::follow(ui::Control& window) {
  model_ = &window;
  connection_ = window.changed.connect([this] { refreshFromModel(); });
  // A window that is still hidden makes the model invisible first, so the refresh below only
  // copies the caption and hint and does not show anything.
  if (isHidden()) window.set_visible(false);
  refreshFromModel();
}

void SecondaryWindow::refreshFromModel() {
  setWindowTitle(QString::fromStdString(model_->text()));
  setToolTip(QString::fromStdString(model_->hint()));
  if (model_->visible() && isHidden()) showOverAnchor();
  if (!model_->visible() && !isHidden()) hide();
}

bool SecondaryWindow::ownsActiveWindow() const {
  // Walks from the active window up through its parents, so a dialog parented to this window
  // counts as its own and does not hide it.
  for (const QWidget* w = QApplication::activeWindow(); w != nullptr; w = w->parentWidget()) {
    if (w == this) return true;
  }
  return false;
}

void SecondaryWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A dialog of the window's own (the save dialog) does not close it.
  if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() &&
      !ownsActiveWindow()) {
    hide();
  }
}

void SecondaryWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Hidden by the program (closed, left, or told by the model), not minimised along with
  // the main window.
  if (!event->spontaneous() && model_ != nullptr) model_->set_visible(false);
}

}  // namespace gui
