#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>

class QWidget;

// The desktop services the game calls directly: message boxes, the default action for a file
// or address, cursors, the pointer, screen metrics, the tick count and sleeping.
class Shell {
 public:
  // The game's cursor resources.
  static constexpr int kArrowCursor = 105;
  static constexpr int kHourglassCursor = 107;
  static constexpr int kMoveCursor = 110;

  // A modal box with the text, the caption and an OK button.
  static void messageBox(QWidget* owner, const QString& text, const QString& caption);

  // Opens a file (a path, relative ones from the current folder) or an address with a scheme
  // ("http://...", "mailto:...") with the desktop's default application. False when it cannot,
  // the case where the result would have been 32 or less.
  static bool openWithDefaultAction(const QString& fileOrAddress);

  // Shows a cursor for the whole program until another is set; returns the one shown before.
  static int setCursor(int cursorId);
  static int currentCursor();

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
};
