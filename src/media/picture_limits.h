#pragma once

#include <cstdint>

// The largest picture the game cuts, of any kind: 16384 pixels on a side and 256 megapixels in
// all. A picture beyond either is refused from its header, before its pixels are allocated.
constexpr int64_t kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = int64_t{256} * 1024 * 1024;

constexpr bool pictureSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}
