/*
 * Parses a saved puzzle front to back from a byte source and checks it before anything else uses
 * it. FieldReader turns bytes into values, and the helpers after it each take one part of the
 * layout: path, thumbnail, grid, then groups with their pieces. That order is fixed, since nothing
 * seeks back and the group checks need the grid's piece total. The first refusal ends the read and
 * gives the reason. Sizes and indexes are checked before they allocate memory or reach a table.
 */
#include "saves/saved_puzzle_reader.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/byte_reader.h"
#include "puzzle/saved_piece_layout.h"

namespace {

// Little-endian fields over a source; a failed source leaves the value 0.
class FieldReader {
 public:
  explicit FieldReader(ByteSource& source) : m_source(source) {}

  // The 0 of a failed read looks just like a stored 0, so callers read a run of fields and then
  // ask failed() before relying on them.
  uint32_t u32() {
    uint8_t bytes[4] = {0, 0, 0, 0};
    if (!m_source.read(bytes, 4)) return 0;
    return loadU32(bytes);
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  uint64_t u64() {
    // The low dword is stored first and the operands of | have no fixed order, hence a statement
    // of its own: dwords 1 and 2 give 0x200000001.
    uint64_t low = u32();
    return low | (static_cast<uint64_t>(u32()) << 32);
  }
  float f32() { return std::bit_cast<float>(u32()); }
  // The forms the stored piece layout fills its fields through.
  void i32(int32_t& value) { value = i32(); }
  void f32(float& value) { value = f32(); }
  bool bytes(void* data, size_t size) { return m_source.read(data, size); }
  bool failed() const { return m_source.failed(); }

 private:
  ByteSource& m_source;
};

// The result is false in every case, so a failed check can set the reason and leave in one return
// statement.
bool refuse(std::string* reason, const char* why) {
  if (reason) *reason = why;
  return false;
}

// The bound itself passes, on either side of zero; NaN and the infinities do not.
bool withinGeometry(float value) {
  return std::isfinite(value) && std::fabs(value) <= kMaxGeometryMagnitude;
}

bool readPath(FieldReader& in, SavedPreview& preview, std::string* reason) {
  uint32_t length = in.u32();
  if (in.failed()) return refuse(reason, "stream failed in the path length");
  if (length > kMaxPicturePathLength) return refuse(reason, "picture path of 260 characters or more");
  char path[kMaxPicturePathLength + 1];
  // The stored length leaves out the terminator, so one byte more is read. At the limit of 259
  // this fills the 260-byte buffer exactly, which is why the length is checked first.
  if (!in.bytes(path, length + 1)) return refuse(reason, "stream failed in the picture path");
  // The path is a C string: anything from an early zero on is not part of it.
  preview.picturePath.assign(path, strnlen(path, length));
  return true;
}

bool readThumbnail(FieldReader& in, SavedPreview& preview, std::string* reason) {
  preview.thumbnailWidth = in.u32();
  preview.thumbnailHeight = in.u32();
  preview.thumbnailPitch = in.u32();
  if (in.failed()) return refuse(reason, "stream failed in the thumbnail size");
  // The width is tested before it is doubled, so the product cannot wrap. A row needs 2 bytes a
  // pixel: 200 pixels ask for a pitch of at least 400, and a larger pitch is accepted as row
  // padding.
  if (preview.thumbnailWidth > kMaxThumbnailSide || preview.thumbnailHeight > kMaxThumbnailSide ||
      preview.thumbnailPitch < 2 * preview.thumbnailWidth || preview.thumbnailPitch > kMaxThumbnailPitch)
    return refuse(reason, "thumbnail size out of range");
  // Grown as the bytes arrive, so that a short file claiming a large thumbnail costs no more
  // memory than the file holds.
  size_t total = static_cast<size_t>(preview.thumbnailPitch) * preview.thumbnailHeight;
  // The usual 400 * 150 = 60000 bytes arrive in one chunk; the largest size allowed, 8000 * 2000 =
  // 16000000 bytes, takes 245.
  constexpr size_t kChunk = 0x10000;
  preview.thumbnail.clear();
  while (preview.thumbnail.size() < total) {
    size_t at = preview.thumbnail.size();
    size_t part = std::min(kChunk, total - at);
    preview.thumbnail.resize(at + part);
    if (!in.bytes(preview.thumbnail.data() + at, part))
      return refuse(reason, "stream failed in the thumbnail");
  }
  return true;
}

bool readGrid(FieldReader& in, SavedPreview& preview, std::string* reason) {
  preview.columns = in.u32();
  preview.rows = in.u32();
  if (in.failed()) return refuse(reason, "stream failed in the grid size");
  // In 32 bits a grid of 2147483649 by 2 would wrap to 2 pieces and pass the limit, so the product
  // is taken in 64.
  uint64_t total = static_cast<uint64_t>(preview.columns) * preview.rows;
  if (total == 0) return refuse(reason, "no pieces in the grid");
  if (total > kMaxSavedPieces) return refuse(reason, "grid too large");
  return true;
}

bool readPiece(FieldReader& in, int32_t total, SavedPiece& piece, std::string* reason) {
  // The writer goes through savedPieceFields too, so both sides take the order of a piece's fields
  // from one place.
  savedPieceFields(in, piece);
  if (in.failed()) return refuse(reason, "stream failed in a piece");
  if (piece.index < 0 || piece.index >= total) return refuse(reason, "piece index outside the grid");
  for (float corner : piece.corners)
    if (!withinGeometry(corner)) return refuse(reason, "corner out of range");
  for (const EdgeSpec& edge : piece.edges) {
    // Joining looks the neighbour up in tables of the grid's size; the rasterizer knows only
    // knobs, sockets and borders.
    if (edge.neighbour < 0 || edge.neighbour >= total) return refuse(reason, "neighbour outside the grid");
    if (edge.sign < -1 || edge.sign > 1) return refuse(reason, "edge sign out of range");
    for (int i = 0; i < 4; ++i)
      if (!withinGeometry(edge.neck[i]) || !withinGeometry(edge.headBox[i]))
        return refuse(reason, "knob out of range");
  }
  return true;
}

// seen and piecesRead run on through all groups of one puzzle, so a piece repeated in a later
// group is caught as well.
bool readGroup(FieldReader& in, int32_t total, std::vector<uint8_t>& seen, size_t& piecesRead,
               SavedGroup& group, std::string* reason) {
  group.xFraction = in.f32();
  group.yFraction = in.f32();
  group.orientation = in.u32();
  uint32_t size = in.u32();
  if (in.failed()) return refuse(reason, "stream failed in a group header");
  if (!std::isfinite(group.xFraction) || !std::isfinite(group.yFraction) ||
      std::fabs(group.xFraction) > kMaxPlaceMagnitude || std::fabs(group.yFraction) > kMaxPlaceMagnitude)
    return refuse(reason, "group place out of range");
  // Turning a group until it reaches its orientation would never end on any other value.
  if (group.orientation > 3) return refuse(reason, "orientation out of range");
  if (size == 0 || size > static_cast<uint32_t>(total)) return refuse(reason, "group size out of range");
  group.pieces.clear();
  for (;;) {
    // Every piece must be new, so a chain that never ends is stopped by the grid's size.
    if (piecesRead == static_cast<size_t>(total)) return refuse(reason, "more pieces than the grid holds");
    SavedPiece piece;
    if (!readPiece(in, total, piece, reason)) return false;
    // readPiece has already held the index within the grid, which is also the size of seen.
    if (seen[piece.index]) return refuse(reason, "piece index given twice");
    seen[piece.index] = 1;
    ++piecesRead;
    group.pieces.push_back(piece);
    // The dword after each piece steers the loop, not the size in the header: zero ends the chain
    // and any other value announces another piece.
    uint32_t continuation = in.u32();
    if (in.failed()) return refuse(reason, "stream failed in a continuation");
    if (continuation == 0) break;
  }
  // The head's count decides when the puzzle is complete, so it must be the chain's length.
  if (group.pieces.size() != size) return refuse(reason, "group size differs from its pieces");
  return true;
}

}  // namespace

bool readSavedPreview(ByteSource& source, SavedPreview& preview, std::string* reason) {
  FieldReader in(source);
  return readPath(in, preview, reason) && readThumbnail(in, preview, reason) && readGrid(in, preview, reason);
}

bool readSavedPuzzle(ByteSource& source, SavedPuzzle& puzzle, std::string* reason) {
  // FieldReader buffers nothing, so this one and the one inside readSavedPreview can share the
  // source without losing bytes between them.
  FieldReader in(source);
  if (!readSavedPreview(source, puzzle, reason)) return false;
  puzzle.rotationAllowed = static_cast<uint8_t>(in.u32());
  puzzle.clockShown = static_cast<uint8_t>(in.u32());
  puzzle.elapsedMs = in.u64();
  uint32_t groupCount = in.u32();
  if (in.failed()) return refuse(reason, "stream failed in the flags, clock or group count");
  // readGrid has capped the product at kMaxSavedPieces, so it neither wraps nor overflows the
  // signed type.
  int32_t total = static_cast<int32_t>(puzzle.columns * puzzle.rows);
  if (groupCount == 0) return refuse(reason, "no groups");
  if (groupCount > static_cast<uint32_t>(total)) return refuse(reason, "more groups than pieces");

  std::vector<uint8_t> seen(total, 0);
  size_t piecesRead = 0;
  puzzle.groups.assign(groupCount, SavedGroup());
  for (SavedGroup& group : puzzle.groups)
    if (!readGroup(in, total, seen, piecesRead, group, reason)) return false;
  // No index can occur twice by now, so a count equal to the total means that each index was given
  // once. On any refusal the puzzle may be partly filled and must not be used.
  if (piecesRead != static_cast<size_t>(total)) return refuse(reason, "pieces missing from the grid");
  return true;
}
