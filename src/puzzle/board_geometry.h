#pragma once

#include <cstdint>

// The sizes every part of the play shares, in pixels. The game keeps its board's instance up to
// date and hands it to the pieces: to stay on the board, to find their home and to size their
// shadow.
struct BoardGeometry {
  int32_t boardWidth = 800;
  int32_t boardHeight = 600;
  int32_t pictureWidth = 640;
  int32_t pictureHeight = 480;
  int32_t pictureLeft = 80;
  int32_t pictureTop = 60;
  int32_t columns = 2;  // the grid of the puzzle being played
  int32_t rows = 2;

  static constexpr int32_t kToolbarHeight = 32;
  static constexpr int32_t kShadowMargin = 16;
  static constexpr int32_t kMinPictureWidth = 586;
  static constexpr int32_t kMinPictureHeight = 300;
  // The narrowest board whose toolbar holds its seventeen 32-pixel buttons and the 64-pixel
  // home button beside each other.
  static constexpr int32_t kMinBoardWidth = 17 * 32 + 64;

  int32_t totalPieces() const { return columns * rows; }

  // Centres the picture on the board, truncating toward zero. The difference is taken wide, so
  // that sizes not yet checked (a package record's) cannot overflow it.
  void centrePicture() {
    pictureLeft = static_cast<int32_t>((static_cast<int64_t>(boardWidth) - pictureWidth) / 2);
    pictureTop = static_cast<int32_t>((static_cast<int64_t>(boardHeight) - pictureHeight) / 2);
  }
};
