#include "platform/play_area.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "platform/frame_painter.h"
#include "platform/shm_presenter.h"

PlayArea::PlayArea(QWidget* parent, WindowSystem& windows) : MessageWidget(parent, kControlId, windows) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

PlayArea::~PlayArea() = default;

// Tried once, with the second frame shown on screen: the first goes up through Qt at once,
// without the connection and the window of the presenter's own to wait for. The play area then
// becomes a window of its own that Qt leaves to it.
bool PlayArea::startPresenter() {
  if (m_presenterTried) return m_presenter != nullptr;
  if (m_framesShown++ == 0) return false;
  m_presenterTried = true;
  // The image goes up pixel for pixel: a desktop that scales windows (a high-density screen)
  // leaves the scaling to Qt's painting.
  if (QGuiApplication::platformName() != QLatin1String("xcb") || screenDepth() < 24 ||
      devicePixelRatio() != 1)
    return false;
  m_presenter = ShmPresenter::create();
  if (!m_presenter) return false;
  setAttribute(Qt::WA_PaintOnScreen);
  setAttribute(Qt::WA_NoSystemBackground);
  winId();
  return true;
}

// The server refused a frame: Qt paints from here on.
void PlayArea::stopPresenter() {
  m_presenter.reset();
  setAttribute(Qt::WA_PaintOnScreen, false);
  update();
}

QPaintEngine* PlayArea::paintEngine() const {
  return m_presenter ? nullptr : MessageWidget::paintEngine();
}

int PlayArea::screenDepth() const {
  if (m_depthOverride) return m_depthOverride;
  const QScreen* s = screen();
  return s ? s->depth() : 32;
}

void PlayArea::showFrame(const QImage& frame) {
  m_frame = frame;
  if (!isVisible()) return;
  // Moved onto a screen that scales it, the window is painted by Qt from then on.
  if (m_presenter && devicePixelRatio() != 1) stopPresenter();
  if (frame.format() == QImage::Format_RGB16 && startPresenter()) {
    if (m_presenter->present(static_cast<uint32_t>(winId()), m_frame, m_frame.rect())) return;
    stopPresenter();
    return;
  }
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
  PaintScope scope(windows());
  if (m_presenter) {
    if (!m_frame.isNull() && !m_presenter->present(static_cast<uint32_t>(winId()), m_frame, event->rect()))
      stopPresenter();
  } else {
    QPainter painter(this);
    if (m_frame.isNull()) {
      painter.fillRect(rect(), Qt::black);
    } else {
      paintFrame(painter, m_frame, event->region());
    }
  }
  if (!m_presenting) dispatch(Message{kMsgPaint, 0, 0});
}
