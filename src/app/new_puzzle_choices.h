#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The last choices of the New Puzzle dialog: the chooser's folder, the piece count, turned
// pieces and the clock. They live in a small text file of their own beside "jigsaw.entry",
// one "name=value" line each, so that the look's file stays as it is.
struct NewPuzzleChoices {
  static constexpr const char* kFileName = "new-puzzle.txt";
  // A file longer than this is not one the game wrote, and is read as absent.
  static constexpr size_t kMaxFileBytes = 16 * 1024;
  static constexpr size_t kMaxFolderBytes = 4096;
  static constexpr int32_t kDefaultPieces = 42;

  std::string folder;
  int32_t pieces = kDefaultPieces;
  bool rotation = true;
  bool clock = true;

  // The lines the file holds.
  std::string text() const;
  // The choices a file's text gives: a value that is missing or does not read as its kind
  // keeps its default, unknown names and a last line without its end are passed over.
  static NewPuzzleChoices parse(std::string_view text);

  bool operator==(const NewPuzzleChoices&) const = default;
};

std::string newPuzzleChoicesPath(const std::string& programFolder);
// The defaults when the file is missing, unreadable or too long.
NewPuzzleChoices loadNewPuzzleChoices(const std::string& programFolder);
// Writes through a temporary file renamed over the old one; false, and the old file untouched,
// when it cannot be written.
bool saveNewPuzzleChoices(const std::string& programFolder, const NewPuzzleChoices& choices);
