#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "core/pixel.h"
#include "puzzle/piece.h"
#include "puzzle/piece_record.h"

// Pieces and buffers for the piece tests, built by hand so that every stored cell is known.

// A stored mask of random outside, outline and inside cells, in runs of 1 to 20 equal cells so
// that whole blocks of one value occur as well as mixed ones.
inline std::vector<uint8_t> randomMask(int storedWidth, int storedHeight, std::mt19937& rng) {
  std::vector<uint8_t> cells(static_cast<size_t>(storedWidth) * storedHeight);
  constexpr uint8_t kValues[] = {kOutside, kOutline, kInside, kInside};
  for (size_t i = 0; i < cells.size();) {
    const uint8_t value = kValues[rng() % 4];
    for (size_t run = 1 + rng() % 20; run > 0 && i < cells.size(); --run)
      cells[i++] = value;
  }
  return cells;
}

// A single-piece group whose record lies at (x, y) in the given orientation, its stored mask
// storedWidth x storedHeight in the cut orientation.
inline Piece* makePiece(int x, int y, int storedWidth, int storedHeight, const std::vector<uint8_t>& cells,
                        int orientation = 0, int homeX = 0, int homeY = 0, int index = 0) {
  auto* piece = new Piece;
  auto* record = new PieceRecord;
  record->x = x;
  record->y = y;
  record->homeX = homeX;
  record->homeY = homeY;
  record->orientation = orientation;
  record->width = (orientation & 1) ? storedHeight : storedWidth;
  record->height = (orientation & 1) ? storedWidth : storedHeight;
  record->index = index;
  record->mask = new uint8_t[cells.size()];
  std::memcpy(record->mask, cells.data(), cells.size());
  piece->geometry = record;
  piece->groupCount = 1;
  piece->SelectRoutines();
  piece->RecomputeGroupBox();
  return piece;
}

// Appends group tail to group head as a join does.
inline void appendGroup(Piece* head, Piece* tail) {
  Piece* last = head;
  while (last->next)
    last = last->next;
  last->next = tail;
  head->groupCount += tail->groupCount;
  head->RecomputeGroupBox();
}

// Board position of stored cell (r, c) of a record, straight from the orientation table.
inline void boardPosition(const PieceRecord& record, int orientation, int r, int c, int& bx, int& by) {
  const int w = record.width;
  const int h = record.height;
  switch (orientation & 3) {
    case 0:
      bx = record.x + c, by = record.y + r;
      break;
    case 1:
      bx = record.x + w - 1 - r, by = record.y + c;
      break;
    case 2:
      bx = record.x + w - 1 - c, by = record.y + h - 1 - r;
      break;
    default:
      bx = record.x + r, by = record.y + h - 1 - c;
      break;
  }
}

// A 16-bit image whose rows are padded beyond their width, so that code stepping rows by the
// width instead of the pitch shows up, with the padding filled with a marker.
struct Image16 {
  static constexpr Pixel16 kPadding = 0xA5A5;
  std::vector<uint8_t> bytes;
  PixelBuffer buffer;

  Image16(int width, int height, int padPixels = 3) {
    buffer.width = width;
    buffer.height = height;
    buffer.pitch = 2 * (width + padPixels);
    bytes.resize(static_cast<size_t>(buffer.pitch) * height);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      std::memcpy(&bytes[i], &kPadding, 2);
    buffer.pixels = bytes.data();
  }
  Pixel16& at(int x, int y) { return buffer.row16(y)[x]; }
  Pixel16 at(int x, int y) const { return buffer.row16(y)[x]; }
  void fill(Pixel16 value) {
    for (int y = 0; y < buffer.height; ++y)
      for (int x = 0; x < buffer.width; ++x)
        at(x, y) = value;
  }
  bool paddingIntact() const {
    for (int y = 0; y < buffer.height; ++y)
      for (int x = buffer.width; x < buffer.pitch / 2; ++x)
        if (buffer.row16(y)[x] != kPadding) return false;
    return true;
  }
};
