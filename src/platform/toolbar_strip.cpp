#include "platform/toolbar_strip.h"

ToolbarStrip::ToolbarStrip(QWidget* parent) : MessageWidget(parent, kControlId) {
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(p);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
}
