#pragma once

#include <QLabel>
#include <QSize>
#include <QString>

// The one tooltip window of the buttons: a frameless popup label with a border, dark blue text
// on light yellow, shown without taking the activation.
class TooltipPopup : public QLabel {
 public:
  // The width and height of the desktop's three-dimensional edge, added twice around the text.
  static constexpr int kEdge = 2;

  explicit TooltipPopup(QWidget* owner);

  // The size of the text in the popup's font.
  QSize measure(const QString& text) const;
  // Shows the text in the screen rectangle.
  void showAt(const QRect& screenRect, const QString& text);
};
