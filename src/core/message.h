#pragma once

#include <cstdint>

// A message of the game's windows: its kind and two parameters, as the window procedure gets it.
struct Message {
  uint32_t kind = 0;
  uintptr_t first = 0;
  intptr_t second = 0;
};

// The kinds the game uses; the values are those of the desktop the game was first made for.
enum MessageKind : uint32_t {
  kMsgDestroy = 0x0002,
  kMsgMove = 0x0003,
  kMsgSetFocus = 0x0007,
  kMsgKillFocus = 0x0008,
  kMsgPaint = 0x000F,
  kMsgClose = 0x0010,
  kMsgKeyDown = 0x0100,
  kMsgKeyUp = 0x0101,
  kMsgCommand = 0x0111,
  kMsgTimer = 0x0113,
  kMsgMouseMove = 0x0200,
  kMsgLeftButtonDown = 0x0201,
  kMsgLeftButtonUp = 0x0202,
  kMsgRightButtonDown = 0x0204,
  kMsgRightButtonUp = 0x0205,
  kMsgCaptureLost = 0x0215,
  // Files were dropped on the main window; it hands them out through takeDroppedFile().
  kMsgDropFiles = 0x0233,
};

// The first parameter of mouse messages: the buttons and modifier keys held.
constexpr uintptr_t kMouseLeftHeld = 0x0001;
constexpr uintptr_t kMouseRightHeld = 0x0002;
constexpr uintptr_t kMouseShiftHeld = 0x0004;
constexpr uintptr_t kMouseControlHeld = 0x0008;

// The second parameter of key messages: a repeat count of 1 in the low word, and this bit when
// the key was already down (auto-repeat).
constexpr intptr_t kKeyWasDown = intptr_t{1} << 30;

// The commands and notifications of the button protocol: a command to a button carries the
// command in the first parameter and its value in the second; a notification to the button's
// parent carries the button's id in the low and the notification in the high word of the first
// parameter, and the button in the second.
enum ButtonCommand : uint32_t {
  kButtonSetColour = 4000,
  kButtonGetColour = 4001,
  kButtonIdle = 4002,
  kButtonEntering = 4003,
  kButtonHovering = 4004,
  kButtonLeaving = 4005,
  kButtonDown = 4006,
  kButtonUp = 4007,
  kButtonClicked = 4008,
  kButtonTooltipShown = 4028,
  kButtonEnable = 4029,
  kButtonSetPicture = 4031,
};

// A point in client coordinates packed into the second parameter of a mouse message: x in the
// low and y in the high 16 bits. The halves are read back as signed values: while a button is
// held the pointer stays with the pressed window, and a drag past its left or top edge gives
// negative coordinates, which read as unsigned halves would lie tens of thousands of pixels away.
constexpr intptr_t packPoint(int x, int y) {
  return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                               static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}
constexpr int pointX(intptr_t packed) {
  return static_cast<int16_t>(static_cast<uint16_t>(packed & 0xFFFF));
}
constexpr int pointY(intptr_t packed) {
  return static_cast<int16_t>(static_cast<uint16_t>((packed >> 16) & 0xFFFF));
}

constexpr uintptr_t commandParameter(uint32_t id, uint32_t notification) {
  return (id & 0xFFFF) | (notification & 0xFFFF) << 16;
}
constexpr uint32_t commandId(uintptr_t first) {
  return static_cast<uint32_t>(first & 0xFFFF);
}
constexpr uint32_t commandNotification(uintptr_t first) {
  return static_cast<uint32_t>((first >> 16) & 0xFFFF);
}
