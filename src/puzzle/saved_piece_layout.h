#pragma once

#include <cstddef>

// How a saved group stores each of its pieces, in file order, every field 32 bits
// little-endian: the piece's index, its eight corner coordinates, then per edge the neighbour,
// the sign, the neck and the head box. A 32-bit continuation flag (non-zero when another piece
// of the group follows) comes after each piece, and a 16-byte header before the first.
//
// The one place that gives the order: io is handed each field by reference, so a reader fills
// it (io.i32(int32_t&), io.f32(float&)) and a writer takes it (io.i32(int32_t), io.f32(float)).
// Piece may be the game's live record or a saved piece read back; both name the fields alike.
constexpr size_t kSavedGroupHeaderBytes = 16;
constexpr size_t kSavedPieceBytes = 200;  // the fields below and the continuation flag

template <class FieldIo, class Piece>
void savedPieceFields(FieldIo& io, Piece& piece) {
  io.i32(piece.index);
  for (auto& corner : piece.corners)
    io.f32(corner);
  for (auto& edge : piece.edges) {
    io.i32(edge.neighbour);
    io.i32(edge.sign);
    for (auto& value : edge.neck)
      io.f32(value);
    for (auto& value : edge.headBox)
      io.f32(value);
  }
}
