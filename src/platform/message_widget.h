#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>

#include "core/message.h"

class MessageWidget;
class QTimer;

// What the game's windows share: the procedure of their window class, the hook the event loop
// runs first, the pointer's capture and whether a paint request is being handled. The
// application owns the one of the program, and each window is made in it: the display has one
// pointer, so at most one window holds the capture.
class WindowSystem {
 public:
  using Procedure = std::function<intptr_t(MessageWidget& window, const Message& message)>;
  using LoopHook = std::function<void(MessageWidget& window, const Message& message)>;

  WindowSystem() = default;
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  // The procedure of the game's window class, shared by every widget that does not override it.
  void setSharedProcedure(Procedure procedure) { m_procedure = std::move(procedure); }
  // Runs before every message the loop dispatches (the game stores the cursor position here).
  void setLoopHook(LoopHook hook) { m_loopHook = std::move(hook); }

  // The window every pointer message goes to, or null; releasing sends it kMsgCaptureLost.
  MessageWidget* capture() const { return m_capture; }
  void releaseCapture();

  // True while some window of the game handles a paint request.
  bool insidePaint() const { return m_paintDepth > 0; }

 private:
  friend class MessageWidget;

  Procedure m_procedure;
  LoopHook m_loopHook;
  MessageWidget* m_capture = nullptr;
  int m_paintDepth = 0;
};

// The window layer of the platform backend: the game's windows are widgets that turn their Qt
// events into messages (core/message.h) and hand each to their window procedure; send is a direct
// call, post a queued Qt event delivered in order after the current message.
//
// A window of the game: a widget that turns its Qt events into messages and hands each to its
// window procedure. The main window, the toolbar strip and the play area share one procedure,
// which the application sets on the window system; the skinned buttons override windowProcedure
// with their own.
//
// Messages that come from the event loop (input, paint, timer ticks, posted messages) first
// pass the loop hook, then the procedure; sent messages go straight to the procedure.
class MessageWidget : public QWidget {
 public:
  using Procedure = WindowSystem::Procedure;
  using LoopHook = WindowSystem::LoopHook;

  MessageWidget(QWidget* parent, int controlId, WindowSystem& windows);
  ~MessageWidget() override;

  int controlId() const { return m_controlId; }
  WindowSystem& windows() const { return m_windows; }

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
  void releaseCapture() { m_windows.releaseCapture(); }
  MessageWidget* capture() const { return m_windows.capture(); }

  bool insidePaint() const { return m_windows.insidePaint(); }

  // Sends kMsgDestroy once and hides the window.
  void destroyWindow();
  bool isDestroyed() const { return m_destroyed; }

 protected:
  virtual intptr_t windowProcedure(const Message& message);
  // Through the loop hook to the procedure.
  intptr_t dispatch(const Message& message);

  struct PaintScope {
    explicit PaintScope(WindowSystem& windows) : depth(windows.m_paintDepth) { ++depth; }
    ~PaintScope() { --depth; }
    int& depth;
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
  friend class WindowSystem;

  static intptr_t mouseParameters(QMouseEvent* event, Message* message);
  void dispatchButton(QMouseEvent* event, uint32_t leftKind, uint32_t rightKind);

  int m_controlId;
  WindowSystem& m_windows;
  bool m_destroyed = false;
  std::map<uintptr_t, QTimer*> m_timers;
};
