// Writes the seed corpus of the saved-puzzle fuzz target into the folder given: small puzzles
// as logical content and as packed files.
#include <cstdio>
#include <string>

#include "saved_puzzle_fixture.h"
#include "saves/packed_file_stream.h"
#include "temp_dir.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s folder\n", argv[0]);
    return 2;
  }
  std::string folder = argv[1];
  SavedPuzzle single = gridPuzzle(2, 2, 2, 2);
  SavedPuzzle joined = gridPuzzle(3, 2, 0, 0);
  joined.groups[0].pieces.push_back(joined.groups[1].pieces[0]);
  joined.groups[0].pieces.push_back(joined.groups[4].pieces[0]);
  joined.groups.erase(joined.groups.begin() + 4);
  joined.groups.erase(joined.groups.begin() + 1);
  SavedPuzzle full = gridPuzzle(2, 2);
  struct Seed {
    const char* name;
    const SavedPuzzle& puzzle;
  };
  for (const Seed& seed : {Seed{"grid2x2", single}, Seed{"joined3x2", joined}, Seed{"thumbnail2x2", full}}) {
    // The logical form of a full thumbnail is 60 KB; its packed form is enough.
    if (&seed.puzzle != &full) writeBytes(folder + "/" + seed.name + ".logical", logicalBytes(seed.puzzle));
    PackedFileStream out(folder + "/" + seed.name + ".pzk", true);
    if (!writeSavedPuzzle(out, seed.puzzle) || !out.close()) return 1;
  }
  return 0;
}
