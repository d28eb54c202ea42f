#pragma once

#include <cstdint>

// The play-area messages the game's handlers take, with the values of the window system the
// game was designed around. Mouse positions come from playFlags.cursorX/Y, not the message.
enum GameMessage : uint32_t {
  kKeyDownMessage = 0x0100,  // first parameter: the virtual-key code ('A', 'J', ...)
  kKeyUpMessage = 0x0101,
  kTimerMessage = 0x0113,
  kMouseMoveMessage = 0x0200,
  kLeftDownMessage = 0x0201,
  kLeftUpMessage = 0x0202,
  kRightDownMessage = 0x0204,
  kRightUpMessage = 0x0205,
};
