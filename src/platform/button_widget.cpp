/*
 * Turns Qt paint events into kMsgPaint messages and passes a button's commands to its parent,
 * either sent with a result or posted. m_inPaint is set only around the paint dispatch, and
 * drawCanvas relies on it.
 */
#include "platform/button_widget.h"

#include <QImage>
#include <QPainter>

ButtonWidget::ButtonWidget(QWidget* parent, int controlId, WindowSystem& windows)
    : MessageWidget(parent, controlId, windows) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

intptr_t ButtonWidget::notifyParent(uint32_t notification) {
  auto* parent = dynamic_cast<MessageWidget*>(parentWidget());
  return sendMessage(parent,
                     Message{kMsgCommand, commandParameter(static_cast<uint32_t>(controlId()), notification),
                             reinterpret_cast<intptr_t>(this)});
}

void ButtonWidget::postToParent(uintptr_t first, intptr_t second) {
  postMessage(dynamic_cast<MessageWidget*>(parentWidget()), Message{kMsgCommand, first, second});
}

void ButtonWidget::drawCanvas(const QImage& canvas) {
  // Qt allows a painter on a widget only during its paint event, so a call at another time draws
  // nothing.
  if (!m_inPaint) return;
  QPainter painter(this);
  painter.drawImage(0, 0, canvas);
}

void ButtonWidget::paintEvent(QPaintEvent*) {
  PaintScope scope(windows());
  m_inPaint = true;
  dispatch(Message{kMsgPaint, 0, 0});
  m_inPaint = false;
}
