#pragma once

#include <string>

#include "saves/byte_source.h"
#include "saves/saved_puzzle.h"

// Limits of what a saved puzzle may hold. The reader's tables are sized by the grid and a piece
// of the file is 200 bytes, so the grid is bounded before anything is allocated; geometry is
// bounded so that rebuilding masks and placing groups stay within the board's arithmetic.
constexpr uint32_t kMaxPicturePathLength = 259;
constexpr uint32_t kMaxThumbnailSide = 2000;
constexpr uint32_t kMaxThumbnailPitch = 4 * kMaxThumbnailSide;
constexpr uint32_t kMaxSavedPieces = 10000;
constexpr float kMaxGeometryMagnitude = 2.0f;  // corners, knobs and necks: around the unit square
constexpr float kMaxPlaceMagnitude = 4.0f;     // a head's place in board widths and heights

// Reads the fields the preview shows (path, thumbnail, grid). False if the stream failed or a
// field does not fit; reason, when given, names the first refusal.
bool readSavedPreview(ByteSource& source, SavedPreview& preview, std::string* reason = nullptr);

// Reads and checks a whole saved puzzle. True only when every piece of the grid is there exactly
// once and every group's geometry and place can be rebuilt; then the game can take it as it is.
bool readSavedPuzzle(ByteSource& source, SavedPuzzle& puzzle, std::string* reason = nullptr);
