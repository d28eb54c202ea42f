#pragma once

#include "platform/message_widget.h"

// The top-level window: a fixed client size, a minimise box and no maximise or sizing. Gaining
// and losing the activation arrive as kMsgSetFocus and kMsgKillFocus, moves as kMsgMove.
class MainWindow : public MessageWidget {
 public:
  MainWindow();

  // Fixes the client area (board width by board height plus the toolbar).
  void setClientSize(int width, int height);

 protected:
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
};
