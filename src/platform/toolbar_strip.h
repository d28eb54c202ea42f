#pragma once

#include "platform/message_widget.h"

// The child window along the top of the main window that holds the buttons (control id 2).
class ToolbarStrip : public MessageWidget {
 public:
  static constexpr int kControlId = 2;
  static constexpr int kHeight = 32;

  ToolbarStrip(QWidget* parent, WindowSystem& windows);
};
