#pragma once

#include <QRect>
#include <QSize>

namespace gui {

// Where a secondary window goes when it is shown: 90 % of the main window's width and
// 75 % of its height (integer arithmetic), its top level with the top of `anchor` and
// centred across it. `anchor` is in screen coordinates.
inline QRect placeOver(const QSize& mainWindow, const QRect& anchor) {
  const int width = mainWindow.width() * 90 / 100;
  const int height = mainWindow.height() * 75 / 100;
  const int left = anchor.left() + anchor.width() / 2 - width / 2;
  return QRect(left, anchor.top(), width, height);
}

// The rectangle moved (not resized) so that as much of it as fits is on the screen:
// placed over a widget near the screen's edge, a window would otherwise hang off it.
inline QRect keepOnScreen(QRect place, const QRect& screen) {
  if (place.right() > screen.right()) place.moveRight(screen.right());
  if (place.bottom() > screen.bottom()) place.moveBottom(screen.bottom());
  if (place.left() < screen.left()) place.moveLeft(screen.left());
  if (place.top() < screen.top()) place.moveTop(screen.top());
  return place;
}

}  // namespace gui
