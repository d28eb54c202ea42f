// The saved-puzzle readers over arbitrary bytes, both as the logical content and as a packed
// file: every input is either refused or restores pieces that all have masks.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "puzzle/board_geometry.h"
#include "saves/byte_source.h"
#include "saves/packed_file_stream.h"
#include "saves/restored_groups.h"
#include "saves/saved_puzzle_reader.h"

namespace {

void restore(ByteSource& source) {
  SavedPuzzle puzzle;
  if (!readSavedPuzzle(source, puzzle)) return;
  // Small masks keep each run quick; the reader's checks do not depend on the picture size.
  BoardGeometry board;
  board.pictureWidth = 64;
  board.pictureHeight = 48;
  board.centrePicture();
  const RestoredBoard restored = restoreBoard(puzzle, board);
  int32_t pieces = 0;
  for (const Piece* head : restored.groups) {
    for (const Piece* piece = head; piece; piece = piece->next, ++pieces) {
      if (!piece->geometry || !piece->geometry->mask) std::abort();
    }
  }
  if (pieces != restored.columns * restored.rows) std::abort();
}

void preview(ByteSource& source) {
  SavedPreview shown;
  readSavedPreview(source, shown);
}

// A file in memory that the packed stream can open by name.
const std::string& memoryFile(int& handle) {
  static int fd = memfd_create("saves-fuzz", 0);
  static std::string name = "/proc/self/fd/" + std::to_string(fd);
  handle = fd;
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryByteSource logical(data, size);
  restore(logical);
  MemoryByteSource logicalPreview(data, size);
  preview(logicalPreview);

  int handle = -1;
  const std::string& name = memoryFile(handle);
  if (handle < 0 || ftruncate(handle, 0) != 0 || pwrite(handle, data, size, 0) != static_cast<ssize_t>(size))
    return 0;
  PackedFileStream packed(name, false);
  restore(packed);
  PackedFileStream packedPreview(name, false);
  preview(packedPreview);
  return 0;
}
