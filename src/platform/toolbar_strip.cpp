/*
 * Gives the strip a fixed light grey background and keeps keyboard focus off it.
 */
#include "platform/toolbar_strip.h"

ToolbarStrip::ToolbarStrip(QWidget* parent, WindowSystem& windows)
    : MessageWidget(parent, kControlId, windows) {
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(p);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
}
