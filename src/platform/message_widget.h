#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>

#include "core/message.h"

class QTimer;

// The window layer of the platform backend: the game's windows are widgets that turn their Qt
// events into messages (core/message.h) and hand each to their window procedure; send is a direct
// call, post a queued Qt event delivered in order after the current message.
//
// A window of the game: a widget that turns its Qt events into messages and hands each to its
// window procedure. The main window, the toolbar strip and the play area share one procedure,
// which the application sets; the skinned buttons override windowProcedure with their own.
//
// Messages that come from the event loop (input, paint, timer ticks, posted messages) first
// pass the loop hook, then the procedure; sent messages go straight to the procedure.
class MessageWidget : public QWidget {
 public:
  using Procedure = std::function<intptr_t(MessageWidget& window, const Message& message)>;
  using LoopHook = std::function<void(MessageWidget& window, const Message& message)>;

  MessageWidget(QWidget* parent, int controlId);
  ~MessageWidget() override;

  int controlId() const { return m_controlId; }

  // The procedure of the game's window class, shared by every widget that does not override it.
  static void setSharedProcedure(Procedure procedure);
  // Runs before every message the loop dispatches (the game stores the cursor position here).
  static void setLoopHook(LoopHook hook);

  // A direct call of the window's procedure.
  static intptr_t sendMessage(MessageWidget* window, const Message& message);
  // Queues the message; it arrives after the current one, in the order of posting.
  static void postMessage(MessageWidget* window, const Message& message);
  // Ends the event loop with this code once the current message is done.
  static void postQuitMessage(int code);

  // What a message gets without the game's own handling: a close destroys the window.
  intptr_t defaultProcedure(const Message& message);

  // Timer id every period milliseconds (precise, never queued twice: late ticks merge).
  void setTimer(uintptr_t id, int periodMs);
  void stopTimer(uintptr_t id);

  // Every pointer message goes to this window until released; the window losing it gets
  // kMsgCaptureLost.
  void setCapture();
  static void releaseCapture();
  static MessageWidget* capture() { return s_capture; }

  // True while some window of the game handles a paint request.
  static bool insidePaint() { return s_paintDepth > 0; }

  // Sends kMsgDestroy once and hides the window.
  void destroyWindow();
  bool isDestroyed() const { return m_destroyed; }

 protected:
  virtual intptr_t windowProcedure(const Message& message);
  // Through the loop hook to the procedure.
  intptr_t dispatch(const Message& message);

  struct PaintScope {
    PaintScope() { ++s_paintDepth; }
    ~PaintScope() { --s_paintDepth; }
  };

  bool event(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  static intptr_t mouseParameters(QMouseEvent* event, Message* message);

  int m_controlId;
  bool m_destroyed = false;
  std::map<uintptr_t, QTimer*> m_timers;

  static Procedure s_procedure;
  static LoopHook s_loopHook;
  static MessageWidget* s_capture;
  static int s_paintDepth;
};
