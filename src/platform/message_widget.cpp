#include "platform/message_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "platform/virtual_key.h"

namespace {

const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessage : public QEvent {
 public:
  explicit PostedMessage(const Message& message) : QEvent(kPostedMessageEvent), m_message(message) {}
  const Message& message() const { return m_message; }

 private:
  Message m_message;
};

}  // namespace

void WindowSystem::releaseCapture() {
  MessageWidget* holder = m_capture;
  if (!holder) return;
  m_capture = nullptr;
  holder->releaseMouse();
  holder->windowProcedure(Message{kMsgCaptureLost, 0, 0});
}

MessageWidget::MessageWidget(QWidget* parent, int controlId, WindowSystem& windows)
    : QWidget(parent), m_controlId(controlId), m_windows(windows) {
  setMouseTracking(true);
}

MessageWidget::~MessageWidget() {
  if (m_windows.m_capture == this) m_windows.m_capture = nullptr;
}

intptr_t MessageWidget::sendMessage(MessageWidget* window, const Message& message) {
  return window ? window->windowProcedure(message) : 0;
}

void MessageWidget::postMessage(MessageWidget* window, const Message& message) {
  if (window) QCoreApplication::postEvent(window, new PostedMessage(message));
}

void MessageWidget::postQuitMessage(int code) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

intptr_t MessageWidget::windowProcedure(const Message& message) {
  if (m_windows.m_procedure) return m_windows.m_procedure(*this, message);
  return defaultProcedure(message);
}

intptr_t MessageWidget::defaultProcedure(const Message& message) {
  if (message.kind == kMsgClose) destroyWindow();
  return 0;
}

intptr_t MessageWidget::dispatch(const Message& message) {
  if (m_windows.m_loopHook) m_windows.m_loopHook(*this, message);
  return windowProcedure(message);
}

void MessageWidget::destroyWindow() {
  if (m_destroyed) return;
  m_destroyed = true;
  for (auto& [id, timer] : m_timers)
    timer->stop();
  windowProcedure(Message{kMsgDestroy, 0, 0});
  hide();
}

void MessageWidget::setTimer(uintptr_t id, int periodMs) {
  QTimer*& timer = m_timers[id];
  if (!timer) {
    timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id] { dispatch(Message{kMsgTimer, id, 0}); });
  }
  timer->start(periodMs);
}

void MessageWidget::stopTimer(uintptr_t id) {
  auto it = m_timers.find(id);
  if (it == m_timers.end()) return;
  it->second->stop();
  it->second->deleteLater();
  m_timers.erase(it);
}

void MessageWidget::setCapture() {
  if (m_windows.m_capture == this) return;
  // A window under a modal dialog takes no capture: the grab would keep the pointer from the
  // dialog. A pointer event queued before the dialog opened can still reach a widget there.
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal != window()) return;
  MessageWidget* previous = m_windows.m_capture;
  m_windows.m_capture = this;
  if (previous) {
    previous->releaseMouse();
    previous->windowProcedure(Message{kMsgCaptureLost, 0, reinterpret_cast<intptr_t>(this)});
  }
  grabMouse();
}

bool MessageWidget::event(QEvent* event) {
  if (event->type() == kPostedMessageEvent) {
    dispatch(static_cast<PostedMessage*>(event)->message());
    return true;
  }
  // A modal dialog over this window would get no pointer input while a widget of the blocked
  // window holds the capture, and the holder is sent nothing until the dialog closes.
  MessageWidget* holder = m_windows.m_capture;
  if (event->type() == QEvent::WindowBlocked && holder && holder->window() == this) {
    releaseCapture();
  }
  return QWidget::event(event);
}

intptr_t MessageWidget::mouseParameters(QMouseEvent* event, Message* message) {
  uintptr_t held = 0;
  if (event->buttons() & Qt::LeftButton) held |= kMouseLeftHeld;
  if (event->buttons() & Qt::RightButton) held |= kMouseRightHeld;
  if (event->modifiers() & Qt::ShiftModifier) held |= kMouseShiftHeld;
  if (event->modifiers() & Qt::ControlModifier) held |= kMouseControlHeld;
  const QPoint p = event->position().toPoint();
  message->first = held;
  message->second = packPoint(p.x(), p.y());
  return message->second;
}

void MessageWidget::mouseMoveEvent(QMouseEvent* event) {
  Message message{kMsgMouseMove, 0, 0};
  mouseParameters(event, &message);
  dispatch(message);
}

// A press or release of the left or right button as its message; the middle and other buttons
// mean nothing to the game.
void MessageWidget::dispatchButton(QMouseEvent* event, uint32_t leftKind, uint32_t rightKind) {
  Message message{0, 0, 0};
  if (event->button() == Qt::LeftButton) {
    message.kind = leftKind;
  } else if (event->button() == Qt::RightButton) {
    message.kind = rightKind;
  } else {
    return;
  }
  mouseParameters(event, &message);
  dispatch(message);
}

void MessageWidget::mousePressEvent(QMouseEvent* event) {
  dispatchButton(event, kMsgLeftButtonDown, kMsgRightButtonDown);
}

// The game knows no double clicks. Qt turns the second of two quick presses into a double-click
// event and sends no press for it, so that event is the second press; without it two quick
// clicks on a latching button would toggle it once and two right clicks turn a piece a quarter.
void MessageWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
}

void MessageWidget::mouseReleaseEvent(QMouseEvent* event) {
  dispatchButton(event, kMsgLeftButtonUp, kMsgRightButtonUp);
}

void MessageWidget::keyPressEvent(QKeyEvent* event) {
  const uint32_t key = virtualKeyFromQt(event->key(), event->modifiers() & Qt::KeypadModifier);
  if (key == 0) return QWidget::keyPressEvent(event);
  dispatch(Message{kMsgKeyDown, key, 1 | (event->isAutoRepeat() ? kKeyWasDown : 0)});
}

void MessageWidget::keyReleaseEvent(QKeyEvent* event) {
  const uint32_t key = virtualKeyFromQt(event->key(), event->modifiers() & Qt::KeypadModifier);
  // A held key repeats its key-down only.
  if (key == 0 || event->isAutoRepeat()) return QWidget::keyReleaseEvent(event);
  dispatch(Message{kMsgKeyUp, key, 1 | kKeyWasDown});
}

void MessageWidget::paintEvent(QPaintEvent*) {
  PaintScope scope(m_windows);
  dispatch(Message{kMsgPaint, 0, 0});
}

void MessageWidget::closeEvent(QCloseEvent* event) {
  // The procedure decides: the default one destroys the window.
  event->ignore();
  dispatch(Message{kMsgClose, 0, 0});
}
