#pragma once

#include <cstdint>
#include <vector>

#include "core/pixel_buffer.h"
#include "game/game_lens.h"
#include "game/game_shell.h"

// The magnifying glass: a picture of a lens with a handle floating over the board. Its white
// pixels (the glass) show the board under it enlarged two to five times, its black pixels are
// transparent and every other colour is drawn as it is. Shown and hidden by the magnifier
// button, dragged with the left button, zoomed from a menu opened by a right click on it.
class Magnifier final : public GameLens {
 public:
  static constexpr int kFirstZoomItem = 137;  // "x&2"; 138 .. 140 are x3 .. x5
  static constexpr int kMinZoom = 2;
  static constexpr int kMaxZoom = 5;
  static constexpr uint16_t kGlass = 0xFFFF;

  explicit Magnifier(GameShell& shell);

  // Takes the lens picture from the bytes of its TGA image and puts its top-left corner at
  // (x, y), hidden, at zoom 2. False, and a glass that never shows, for an unreadable image.
  bool LoadLens(const std::vector<uint8_t>& image, int32_t x, int32_t y);

  uint16_t LensHit(int32_t x, int32_t y) const override;
  void StartDrag(int32_t x, int32_t y) override;
  void DragTo(int32_t x, int32_t y) override;
  void EndDrag() override { dragging = 0; }
  void OpenZoomMenu(int32_t x, int32_t y) override;
  void DrawLens(PixelBuffer& frame) override;

  // The magnifier button: down shows the glass, up hides it.
  void SetShown(bool on) { shown = on ? 1 : 0; }
  // A zoom menu command, 137 .. 140; false for any other id.
  bool ZoomCommand(int id);

  std::vector<MenuItem> zoomMenu;
  int32_t posX = 100, posY = 100;
  int32_t lensWidth = 0, lensHeight = 0;
  int32_t anchorX = 0, anchorY = 0;
  // lensWidth x lensHeight pixels, the enlarged board: every row of the source square
  // stretched zoom times, kept once at the first of the zoom rows it covers.
  std::vector<uint16_t> zoomBuffer;
  std::vector<uint8_t> lensPixels;  // colour indices, lensWidth per row
  uint16_t palette[256] = {};
  int32_t zoom = 2;
  uint8_t shown = 0;
  uint8_t dragging = 0;

 private:
  // A stretch of one row of the lens picture: glass, or colour drawn as it is.
  struct Run {
    int32_t start = 0, length = 0;
    bool glass = false;
  };
  void Enlarge(const PixelBuffer& frame, int32_t sx, int32_t sy, int32_t side);

  GameShell& m_shell;
  std::vector<uint16_t> m_colours;  // the palette colour of every lens pixel
  std::vector<Run> m_runs;          // every row's non-transparent stretches, row after row
  std::vector<int32_t> m_rowRuns;   // lensHeight + 1 offsets into m_runs
};
