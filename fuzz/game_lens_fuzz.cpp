// The magnifier's lens picture: a TGA image read and drawn over a small frame at every zoom,
// in the frame's middle and half off each of its corners, then hit-tested and dragged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/pixel.h"
#include "game/headless_shell.h"
#include "game/lens_picture.h"
#include "game/magnifier.h"

// Reads the input twice, once directly as a picture and once through the magnifier, and aborts if
// either leaves a size that contradicts its result. The magnifier is then drawn at each zoom and
// place over a patterned frame, dragged, and drawn again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kWidth = 96, kHeight = 72;
  LensPicture picture;
  // Success must mean exactly that both dimensions are positive, and there must be one index per
  // pixel even after a failed read.
  if (picture.read(data, size) != (picture.width > 0 && picture.height > 0) ||
      picture.indices.size() != static_cast<size_t>(picture.width) * picture.height) {
    std::abort();
  }
  const std::vector<uint8_t> image(data, data + size);
  HeadlessShell shell;
  Magnifier glass(shell);
  const bool loaded = glass.LoadLens(image, 0, 0);
  if (!loaded && (glass.lensWidth != 0 || glass.lensHeight != 0)) std::abort();

  std::vector<Pixel16> pixels(kWidth * kHeight);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<Pixel16>(i * 2654435761u >> 16);
  PixelBuffer frame;
  frame.pixels = reinterpret_cast<uint8_t*>(pixels.data());
  frame.width = kWidth;
  frame.height = kHeight;
  frame.pitch = 2 * kWidth;
  glass.SetShown(true);
  const int32_t w = glass.lensWidth, h = glass.lensHeight;
  // Negative and far positions make the drawing clip: a 40 x 30 lens is placed at 28, 21 in the
  // middle and at -20, -15 in the top left corner.
  const std::pair<int32_t, int32_t> places[] = {{(kWidth - w) / 2, (kHeight - h) / 2},
                                                {-w / 2, -h / 2},
                                                {kWidth - w / 2, kHeight - h / 2},
                                                {kWidth - w / 2, -h / 2}};
  for (int zoom = Magnifier::kMinZoom; zoom <= Magnifier::kMaxZoom; ++zoom) {
    // Menu items are numbered in zoom order, so the offset from kMinZoom selects the item.
    glass.ZoomCommand(Magnifier::kFirstZoomItem + zoom - Magnifier::kMinZoom);
    for (const auto& [x, y] : places) {
      glass.posX = x;
      glass.posY = y;
      glass.DrawLens(frame);
      glass.LensHit(x + w / 2, y + h / 2);
    }
  }
  glass.StartDrag(0, 0);
  // The drag goes three lens widths to the left, and the lens is drawn once more from wherever
  // that leaves it.
  glass.DragTo(-3 * w, 5);
  glass.EndDrag();
  glass.DrawLens(frame);
  glass.OpenZoomMenu(0, 0);
  return 0;
}
