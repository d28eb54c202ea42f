#pragma once

#include <cstdint>
#include <vector>

#include "puzzle/byte_sink.h"
#include "saves/saved_puzzle.h"
#include "saves/saved_puzzle_writer.h"

// A saved puzzle of a regular grid: straight corners on the grid nodes, a small knob on every
// cut, every piece its own group at a place that depends on its index. Each piece's edges are
// what the cutter would give it in the cut orientation.
inline SavedPuzzle gridPuzzle(int columns, int rows, uint32_t thumbnailWidth = 200,
                              uint32_t thumbnailHeight = 150) {
  SavedPuzzle puzzle;
  puzzle.picturePath = "pictures/scene.kvf";
  puzzle.thumbnailWidth = thumbnailWidth;
  puzzle.thumbnailHeight = thumbnailHeight;
  puzzle.thumbnailPitch = 2 * thumbnailWidth;
  puzzle.thumbnail.resize(static_cast<size_t>(puzzle.thumbnailPitch) * thumbnailHeight);
  for (size_t i = 0; i < puzzle.thumbnail.size(); ++i)
    puzzle.thumbnail[i] = static_cast<uint8_t>(i / 400);
  puzzle.columns = columns;
  puzzle.rows = rows;
  puzzle.rotationAllowed = 1;
  puzzle.clockShown = 1;
  puzzle.elapsedMs = 123456789012ull;
  float w = 1.0f / columns, h = 1.0f / rows;
  for (int i = 0; i < columns * rows; ++i) {
    int c = i % columns, r = i / columns;
    SavedPiece piece;
    piece.index = i;
    float left = c * w, top = r * h, right = (c + 1) * w, bottom = (r + 1) * h;
    float corners[8] = {left, top, right, top, right, bottom, left, bottom};
    std::copy(corners, corners + 8, piece.corners);
    int neighbours[4] = {i - columns, i + 1, i + columns, i - 1};
    bool border[4] = {r == 0, c == columns - 1, r == rows - 1, c == 0};
    for (int s = 0; s < 4; ++s) {
      EdgeSpec& edge = piece.edges[s];
      if (border[s]) {
        edge.neighbour = i;
        continue;
      }
      edge.neighbour = neighbours[s];
      // The knob of a cut sticks out of the piece to the right or below.
      edge.sign = (s == 1 || s == 2) ? 1 : -1;
      if (s == 1 || s == 3) {
        float x = s == 1 ? right : left;
        float mid = (top + bottom) / 2;
        float unit = w / 12;
        float headBox[4] = {x, mid - 2 * unit, x + 4 * unit, mid + 2 * unit};
        float neck[4] = {x - unit, mid - unit, 0, mid + unit};
        std::copy(headBox, headBox + 4, edge.headBox);
        std::copy(neck, neck + 4, edge.neck);
      } else {
        float y = s == 2 ? bottom : top;
        float mid = (left + right) / 2;
        float unit = h / 12;
        float headBox[4] = {mid - 2 * unit, y, mid + 2 * unit, y + 4 * unit};
        float neck[4] = {mid - unit, y - unit, mid + unit, 0};
        std::copy(headBox, headBox + 4, edge.headBox);
        std::copy(neck, neck + 4, edge.neck);
      }
    }
    SavedGroup group;
    group.xFraction = 0.05f + 0.8f * c / columns;
    group.yFraction = 0.05f + 0.8f * r / rows;
    group.orientation = static_cast<uint32_t>(i % 4);
    group.pieces.push_back(piece);
    puzzle.groups.push_back(group);
  }
  return puzzle;
}

class VectorSink : public ByteSink {
 public:
  bool write(const void* data, size_t size) override {
    const uint8_t* first = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + size);
    return true;
  }
  std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> logicalBytes(const SavedPuzzle& puzzle) {
  VectorSink sink;
  writeSavedPuzzle(sink, puzzle);
  return sink.bytes;
}

// Byte offsets into logicalBytes of a puzzle whose groups have the sizes given.
inline size_t headerSize(const SavedPuzzle& puzzle) {
  return 4 + puzzle.picturePath.size() + 1 + 12 +
         static_cast<size_t>(puzzle.thumbnailPitch) * puzzle.thumbnailHeight + 8 + 8 + 8 + 4;
}
inline size_t groupOffset(const SavedPuzzle& puzzle, size_t group) {
  size_t at = headerSize(puzzle);
  for (size_t g = 0; g < group; ++g)
    at += 16 + 200 * puzzle.groups[g].pieces.size();
  return at;
}
inline size_t pieceOffset(const SavedPuzzle& puzzle, size_t group, size_t piece) {
  return groupOffset(puzzle, group) + 16 + 200 * piece;
}
