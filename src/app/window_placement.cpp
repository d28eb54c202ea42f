#include "app/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

QPoint keepOnScreen(QPoint wanted, QSize outer, const QRect& available) {
  auto place = [](int at, int extent, int start, int length) {
    // The far edge first, so that where the window is larger than the area its near edge, the
    // one with the title bar or the toolbar, wins.
    at = std::min(at, start + length - extent);
    return std::max(at, start);
  };
  return QPoint(place(wanted.x(), outer.width(), available.left(), available.width()),
                place(wanted.y(), outer.height(), available.top(), available.height()));
}

QRect availableScreenArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}
