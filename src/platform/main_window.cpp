#include "platform/main_window.h"

#include <QEvent>
#include <QMoveEvent>

MainWindow::MainWindow() : MessageWidget(nullptr, 0) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(p);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
}

void MainWindow::setClientSize(int width, int height) {
  setFixedSize(width, height);
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) {
    dispatch(Message{isActiveWindow() ? kMsgSetFocus : kMsgKillFocus, 0, 0});
  }
  MessageWidget::changeEvent(event);
}

void MainWindow::moveEvent(QMoveEvent* event) {
  if (isVisible()) dispatch(Message{kMsgMove, 0, packPoint(event->pos().x(), event->pos().y())});
  MessageWidget::moveEvent(event);
}
