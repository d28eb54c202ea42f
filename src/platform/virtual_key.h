#pragma once

#include <cstdint>

// The game's key codes: letters and digits are their upper-case characters, the rest the codes
// of the desktop the game was first made for.
constexpr uint32_t kKeyBackspace = 0x08;
constexpr uint32_t kKeyTab = 0x09;
constexpr uint32_t kKeyReturn = 0x0D;
constexpr uint32_t kKeyShift = 0x10;
constexpr uint32_t kKeyControl = 0x11;
constexpr uint32_t kKeyAlt = 0x12;
constexpr uint32_t kKeyPause = 0x13;
constexpr uint32_t kKeyEscape = 0x1B;
constexpr uint32_t kKeySpace = 0x20;
constexpr uint32_t kKeyPageUp = 0x21;
constexpr uint32_t kKeyPageDown = 0x22;
constexpr uint32_t kKeyEnd = 0x23;
constexpr uint32_t kKeyHome = 0x24;
constexpr uint32_t kKeyLeft = 0x25;
constexpr uint32_t kKeyUp = 0x26;
constexpr uint32_t kKeyRight = 0x27;
constexpr uint32_t kKeyDown = 0x28;
constexpr uint32_t kKeyInsert = 0x2D;
constexpr uint32_t kKeyDelete = 0x2E;
constexpr uint32_t kKeyF1 = 0x70;

// The code of a Qt key, or 0 for a key the game has no code for. With keypad set, digits and
// arithmetic keys give the codes of the number pad.
uint32_t virtualKeyFromQt(int qtKey, bool keypad);
