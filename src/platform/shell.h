#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>

class QObject;
class QWidget;

// The desktop services of the shell backend, over Qt:
// - message boxes;
// - opening a file or an address with the desktop's default action, its outcome reported later;
// - the game's cursors, the pointer's position, the screen's size and the window frame's metrics;
// - the millisecond tick count and sleeping.
// The application answers the game's GameShell with these, the windows and the sound system.
// The application owns the one Shell: the cursor it shows and the opener it runs are its state.
// Qt keeps one override cursor per process, so there is no sense in two.
class Shell {
 public:
  // The game's cursor resources.
  static constexpr int kArrowCursor = 105;
  static constexpr int kHourglassCursor = 107;
  static constexpr int kMoveCursor = 110;

  // A modal box with the text, the caption and an OK button.
  static void messageBox(QWidget* owner, const QString& text, const QString& caption);

  // Asks the desktop's opener to open a file (a path, relative ones from the current folder) or
  // an address with a scheme ("http://...", "mailto:...") with its default application, and
  // returns at once. done, when given, gets the real outcome later on the GUI thread, unless
  // context (when given) has gone by then: true once the opener has exited with status 0; false
  // when it exits otherwise or dies, when this desktop has no opener, and for a file that does
  // not exist, the cases where the result would have been 32 or less. The return value is false
  // only when nothing could be asked at all; done gets that failure as well.
  using OpenOutcome = std::function<void(bool opened)>;
  bool openWithDefaultAction(const QString& fileOrAddress, QObject* context = nullptr, OpenOutcome done = {});
  // The program run as the opener, "xdg-open" unless a test sets another; empty restores it.
  void setOpenerProgram(const QString& program);

  // Shows a cursor for the whole program until another is set; returns the one shown before.
  int setCursor(int cursorId);
  int currentCursor() const { return m_cursor; }

  // The pointer in screen coordinates.
  static QPoint pointerPosition();
  static void setPointerPosition(QPoint screenPoint);

  static QSize screenSize();
  // The frame around a window and its caption, in pixels, as the window manager draws them on
  // the window given (measured once it is shown; a usual frame before that).
  struct FrameMetrics {
    int frameWidth = 3;
    int frameHeight = 3;
    int captionHeight = 20;
  };
  static FrameMetrics frameMetrics(const QWidget* shownWindow);

  // Milliseconds since some start, wrapping at 2^32.
  static uint32_t tickCount();
  static void sleep(int milliseconds);

 private:
  int m_cursor = kArrowCursor;
  QString m_opener = QStringLiteral("xdg-open");
};
