#pragma once

#include <cstdint>

// Mask cell values.
constexpr uint8_t kOutside = 0;
constexpr uint8_t kOutline = 160;
constexpr uint8_t kInside = 255;

// Edge slots in the cut orientation.
enum EdgeSlot { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };

// One edge of a piece, ten 32-bit words. Head box and neck are absolute normalised coordinates,
// so the two pieces that share a cut hold identical copies and their knob and socket coincide.
struct EdgeSpec {
  int32_t neighbour = 0;            // the piece on the other side; the piece's own index for a border
  int32_t sign = 0;                 // 0 border, +1 the knob sticks out of this piece, -1 a socket
  float headBox[4] = {0, 0, 0, 0};  // left, top, right, bottom of the knob's head ellipse
  // Horizontal cut: left x, back y, right x, 0. Vertical cut: back x, top y, 0, bottom y.
  // The back coordinate lies one knob unit behind the cut line, away from the head.
  float neck[4] = {0, 0, 0, 0};
};
static_assert(sizeof(EdgeSpec) == 40);

// One piece's geometry in normalised picture coordinates (the picture is the unit square) and
// its mask at the current picture size.
struct PieceRecord {
  int32_t x = 0, y = 0;           // board position of the mask's top-left pixel
  int32_t homeX = 0, homeY = 0;   // that pixel's position in the picture
  int32_t width = 0, height = 0;  // current size, swapped by each quarter turn
  uint8_t* mask = nullptr;        // stored width x height bytes in the cut orientation, owned
  // The same cells column by column (stored column c's cells at c * stored height), in the
  // mask's own allocation, for drawing a piece in a quarter turn; null when the mask came
  // without them.
  const uint8_t* columnMask = nullptr;
  int32_t orientation = 0;                      // quarter turns clockwise, 0..3
  int32_t index = 0;                            // row * columns + column
  EdgeSpec edges[4];                            // top, right, bottom, left in the cut orientation
  float corners[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // TL x, y; TR x, y; BR x, y; BL x, y

  PieceRecord() = default;
  PieceRecord(const PieceRecord&) = delete;
  PieceRecord& operator=(const PieceRecord&) = delete;
  ~PieceRecord() { delete[] mask; }

  // Takes other's mask with its columns, leaving other without them.
  void takeMask(PieceRecord& other) {
    if (&other == this) return;
    delete[] mask;
    mask = other.mask;
    columnMask = other.columnMask;
    other.mask = nullptr;
    other.columnMask = nullptr;
  }

  // The mask's size as stored, whatever the orientation.
  int32_t storedWidth() const { return (orientation & 1) ? height : width; }
  int32_t storedHeight() const { return (orientation & 1) ? width : height; }
};
