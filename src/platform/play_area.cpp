#include "platform/play_area.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "platform/frame_painter.h"

PlayArea::PlayArea(QWidget* parent) : MessageWidget(parent, kControlId) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

int PlayArea::screenDepth() const {
  if (m_depthOverride) return m_depthOverride;
  const QScreen* s = screen();
  return s ? s->depth() : 32;
}

void PlayArea::showFrame(const QImage& frame) {
  m_frame = frame;
  if (!isVisible()) return;
  // A frame presented from inside another paint (a paused main window repainting) waits for
  // the next paint pass: Qt paints one widget at a time.
  if (insidePaint()) {
    update();
    return;
  }
  m_presenting = true;
  repaint();
  m_presenting = false;
}

void PlayArea::forgetFrame() {
  m_frame = QImage();
}

void PlayArea::paintEvent(QPaintEvent* event) {
  PaintScope scope;
  {
    QPainter painter(this);
    if (m_frame.isNull()) {
      painter.fillRect(rect(), Qt::black);
    } else {
      paintFrame(painter, m_frame, event->region());
    }
  }
  if (!m_presenting) dispatch(Message{kMsgPaint, 0, 0});
}
