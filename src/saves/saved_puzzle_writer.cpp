/*
 * Lays a saved puzzle out on a byte sink in the field order the reader expects: the header with
 * the group count, then the groups. Groups come either from plain SavedGroup data or straight from
 * the heads on the board, and both ways share writeSavedHeader. A failed write is remembered
 * rather than checked field by field, and the result is reported at the end of each part.
 */
#include "saves/saved_puzzle_writer.h"

#include <bit>
#include <cstring>

#include "core/byte_reader.h"
#include "puzzle/saved_piece_layout.h"

namespace {

class FieldWriter {
 public:
  explicit FieldWriter(ByteSink& sink) : m_sink(sink) {}

  void u32(uint32_t value) {
    uint8_t bytes[4];
    storeU32(bytes, value);
    raw(bytes, 4);
  }
  void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
  void u64(uint64_t value) {
    // Low dword first, the order in which the reader's u64 puts them together.
    u32(static_cast<uint32_t>(value));
    u32(static_cast<uint32_t>(value >> 32));
  }
  void f32(float value) { u32(std::bit_cast<uint32_t>(value)); }
  void raw(const void* data, size_t size) {
    // After one failure nothing more reaches the sink, so a caller can write all its fields and
    // ask ok() once.
    if (m_ok) m_ok = m_sink.write(data, size);
  }
  bool ok() const { return m_ok; }

 private:
  ByteSink& m_sink;
  bool m_ok = true;
};

// Passes writes on and remembers whether all of them went through.
class VerifyingSink : public ByteSink {
 public:
  explicit VerifyingSink(ByteSink& sink) : m_sink(sink) {}
  bool write(const void* data, size_t size) override {
    if (m_ok) m_ok = m_sink.write(data, size);
    return m_ok;
  }
  bool ok() const { return m_ok; }

 private:
  ByteSink& m_sink;
  bool m_ok = true;
};

}  // namespace

bool writeSavedHeader(ByteSink& sink, const SavedPuzzle& puzzle, uint32_t groupCount) {
  FieldWriter out(sink);
  out.u32(static_cast<uint32_t>(puzzle.picturePath.size()));
  // The terminator is written but not counted in the length, so even an empty path takes one byte
  // here.
  out.raw(puzzle.picturePath.c_str(), puzzle.picturePath.size() + 1);
  out.u32(puzzle.thumbnailWidth);
  out.u32(puzzle.thumbnailHeight);
  out.u32(puzzle.thumbnailPitch);
  // A thumbnail shorter than its size says is padded with black, so the layout stays whole.
  size_t size = static_cast<size_t>(puzzle.thumbnailPitch) * puzzle.thumbnailHeight;
  // Surplus thumbnail bytes are cut off. With a pitch of 400 and 150 rows the size is 60000, so
  // 59000 bytes at hand leave 1000 to pad.
  size_t have = std::min(size, puzzle.thumbnail.size());
  out.raw(puzzle.thumbnail.data(), have);
  for (size_t at = have; at < size; ++at)
    out.raw("", 1);
  out.u32(puzzle.columns);
  out.u32(puzzle.rows);
  out.u32(puzzle.rotationAllowed);
  out.u32(puzzle.clockShown);
  out.u64(puzzle.elapsedMs);
  out.u32(groupCount);
  return out.ok();
}

bool writeSavedGroup(ByteSink& sink, const SavedGroup& group) {
  FieldWriter out(sink);
  out.f32(group.xFraction);
  out.f32(group.yFraction);
  out.u32(group.orientation);
  out.u32(static_cast<uint32_t>(group.pieces.size()));
  for (size_t i = 0; i < group.pieces.size(); ++i) {
    const SavedPiece& piece = group.pieces[i];
    savedPieceFields(out, piece);
    // Three pieces are followed by 1, 1 and 0; the zero is what ends the group for the reader.
    out.u32(i + 1 < group.pieces.size() ? 1 : 0);
  }
  return out.ok();
}

bool writeSavedPuzzle(ByteSink& sink, const SavedPuzzle& puzzle) {
  if (!writeSavedHeader(sink, puzzle, static_cast<uint32_t>(puzzle.groups.size()))) return false;
  for (const SavedGroup& group : puzzle.groups)
    if (!writeSavedGroup(sink, group)) return false;
  return true;
}

bool writeSavedPuzzle(ByteSink& sink, const SavedPuzzle& header, Piece* const* heads, int32_t headCount,
                      const BoardGeometry& board) {
  // The count goes out before any group, so heads must hold headCount valid pieces, or the count
  // and the groups would disagree.
  if (!writeSavedHeader(sink, header, static_cast<uint32_t>(headCount))) return false;
  // SaveGroup reports nothing; the sink remembers a failed write.
  VerifyingSink verified(sink);
  for (int32_t slot = 0; slot < headCount; ++slot)
    heads[slot]->SaveGroup(verified, board);
  return verified.ok();
}
