#pragma once

#include "platform/message_widget.h"

class QImage;

// The base of the skinned buttons: a child window with its own procedure. Paint requests, ticks,
// commands, pointer moves, left-button presses and capture loss reach handleMessage; a
// subclass draws during kMsgPaint with drawCanvas and reports to its parent with notifyParent.
class ButtonWidget : public MessageWidget {
 public:
  ButtonWidget(QWidget* parent, int controlId, WindowSystem& windows);

  // Sends the parent a command: this button's id in the low word, the notification in the high
  // word, the button itself as the second parameter.
  intptr_t notifyParent(uint32_t notification);
  // Posts the parent a command message with these parameters.
  void postToParent(uintptr_t first, intptr_t second);
  // Asks for a paint request without erasing first.
  void invalidate() { update(); }

 protected:
  // Everything the button does not take goes to the default procedure.
  virtual intptr_t handleMessage(const Message& message) { return defaultProcedure(message); }
  // Copies 32-bit 0x00RRGGBB pixels to the window at (0, 0); only while handling kMsgPaint.
  void drawCanvas(const QImage& canvas);

  intptr_t windowProcedure(const Message& message) final { return handleMessage(message); }
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_inPaint = false;
};
