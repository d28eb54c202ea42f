/*
 * Styles a label as a small bordered popup, measures text in its font and shows it in a screen
 * rectangle. The caller chooses that rectangle; the text does not resize it.
 */
#include "platform/tooltip_popup.h"

#include <QFontMetrics>

TooltipPopup::TooltipPopup(QWidget* owner)
    : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setMargin(0);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, QColor(0, 0, 128));
  p.setColor(QPalette::Window, QColor(255, 255, 192));
  setPalette(p);
  setAutoFillBackground(true);
  resize(0, 0);
}

QSize TooltipPopup::measure(const QString& text) const {
  const QFontMetrics metrics(font());
  // The height is that of one line, whatever the text holds.
  return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void TooltipPopup::showAt(const QRect& screenRect, const QString& text) {
  setText(text);
  setGeometry(screenRect);
  show();
  raise();
}
