// The New Puzzle dialog's choices file: whatever it reads writes back as text that reads as the
// same choices, with values in their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/new_puzzle_choices.h"
#include "game/piece_grid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > NewPuzzleChoices::kMaxFileBytes) return 0;
  const NewPuzzleChoices read =
      NewPuzzleChoices::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (read.pieces < kMinPieceCount || read.pieces > kMaxPuzzlePieces) std::abort();
  if (read.folder.size() > NewPuzzleChoices::kMaxFolderBytes) std::abort();
  const NewPuzzleChoices again = NewPuzzleChoices::parse(read.text());
  const bool folderWritable = read.folder.find_first_of("\n\r") == std::string::npos;
  if (again.pieces != read.pieces || again.rotation != read.rotation || again.clock != read.clock)
    std::abort();
  if (folderWritable && again.folder != read.folder) std::abort();
  return 0;
}
