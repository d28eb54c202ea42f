/*
 * Builds the binary records that go into an archive's entries and blocks: palette pictures, masks,
 * frame tables, button bitmaps, sounds and texts. Pictures with too many colours are reduced by a
 * median cut, and every pixel is then mapped to its nearest palette entry. Where a picture can be
 * see-through, zero is kept for the clear pixels and visible black is moved to a value beside it.
 * Records that refer to frames or samples take finished BlockRefs, so those blocks must exist
 * first. Fields are appended to one growing vector, so the order of the calls is the layout of the
 * record.
 */
#include "sprite_records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <unordered_map>

#include "archive/archive_fields.h"
#include "core/byte_writer.h"

namespace {

// c is 0 for red, 1 for green and 2 for blue: channel(0x123456, 1) shifts by 8 and gives 0x34.
uint32_t channel(uint32_t rgb, int c) {
  return (rgb >> (16 - 8 * c)) & 0xFF;
}

uint32_t squaredDistance(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  for (int c = 0; c < 3; ++c) {
    int d = static_cast<int>(channel(a, c)) - static_cast<int>(channel(b, c));
    sum += static_cast<uint32_t>(d * d);
  }
  return sum;
}

// The palette index of every distinct colour: exact when the palette holds the colour,
// otherwise the nearest (the lowest index on a tie).
class NearestColour {
 public:
  // The palette is held by reference and answers are cached, so it must outlive this object and
  // stay unchanged. Entries below first are never offered as a match.
  NearestColour(const std::vector<uint32_t>& palette, size_t first) : m_palette(palette), m_first(first) {}
  uint8_t index(uint32_t rgb) {
    auto found = m_cache.find(rgb);
    if (found != m_cache.end()) return found->second;
    size_t best = m_first;
    uint32_t bestDistance = UINT32_MAX;
    for (size_t i = m_first; i < m_palette.size(); ++i) {
      uint32_t d = squaredDistance(rgb, m_palette[i]);
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    auto result = static_cast<uint8_t>(best);
    m_cache.emplace(rgb, result);
    return result;
  }

 private:
  const std::vector<uint32_t>& m_palette;
  size_t m_first;
  std::unordered_map<uint32_t, uint8_t> m_cache;
};

uint32_t rgbOfPixel16(Pixel16 p) {
  return pixelToRgb32(p);
}

Pixel16 pixel16OfRgb(uint32_t rgb) {
  return pixelFromChannels(channel(rgb, 0), channel(rgb, 1), channel(rgb, 2));
}

// The map counts each colour once and sorts by value, so the palette does not depend on the order
// of the pixels.
std::vector<std::pair<uint32_t, uint64_t>> histogram(const std::vector<uint32_t>& colours) {
  std::map<uint32_t, uint64_t> counts;
  for (uint32_t c : colours)
    ++counts[c];
  return {counts.begin(), counts.end()};
}

// A palette for the colours and each colour's index; indices start at `first` (index 0 is kept
// for transparency when first is 1).
std::vector<uint32_t> makePalette(const std::vector<uint32_t>& colours, size_t first) {
  // The reserved entries are 0 and the chosen colours follow. With first = 1 at most 255 are
  // chosen, so every index fits in a byte.
  std::vector<uint32_t> palette(first, 0);
  std::vector<uint32_t> chosen = medianCut(histogram(colours), 256 - first);
  palette.insert(palette.end(), chosen.begin(), chosen.end());
  return palette;
}

}  // namespace

// Colours that fit the capacity come back unchanged in ascending order. Otherwise they are divided
// into boxes, each a range of the sorted vector, by cutting the box with the widest channel until
// there are enough; each box then gives the average of its colours, weighted by their counts.
std::vector<uint32_t> medianCut(std::vector<std::pair<uint32_t, uint64_t>> colours, size_t capacity) {
  std::sort(colours.begin(), colours.end());
  if (colours.size() <= capacity) {
    std::vector<uint32_t> exact;
    for (const auto& c : colours)
      exact.push_back(c.first);
    return exact;
  }
  struct Box {
    size_t begin, end;
  };
  std::vector<Box> boxes{{0, colours.size()}};
  // The largest extent of the box over the three channels, and that channel (the first of equals).
  auto range = [&](const Box& b, int* widest) {
    uint32_t best = 0;
    *widest = 0;
    for (int c = 0; c < 3; ++c) {
      uint32_t lo = 255, hi = 0;
      for (size_t i = b.begin; i < b.end; ++i) {
        lo = std::min(lo, channel(colours[i].first, c));
        hi = std::max(hi, channel(colours[i].first, c));
      }
      if (hi - lo > best) {
        best = hi - lo;
        *widest = c;
      }
    }
    return best;
  };
  while (boxes.size() < capacity) {
    size_t pick = boxes.size();
    uint32_t pickRange = 0;
    int pickChannel = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      // A box with one colour cannot be cut.
      if (boxes[i].end - boxes[i].begin < 2) continue;
      int widest;
      uint32_t r = range(boxes[i], &widest);
      // The first box that can be cut is taken even if its range is 0; later ones must be strictly
      // wider, so ties go to the earliest box.
      if (pick == boxes.size() || r > pickRange) {
        pick = i;
        pickRange = r;
        pickChannel = widest;
      }
    }
    if (pick == boxes.size()) break;
    Box b = boxes[pick];
    // Only this box's part is sorted, so the other boxes keep their colours. The stable sort
    // leaves equal channel values in their earlier order, which gives the same palette on every
    // run.
    std::stable_sort(colours.begin() + static_cast<std::ptrdiff_t>(b.begin),
                     colours.begin() + static_cast<std::ptrdiff_t>(b.end), [&](const auto& x, const auto& y) {
                       return channel(x.first, pickChannel) < channel(y.first, pickChannel);
                     });
    uint64_t total = 0;
    for (size_t i = b.begin; i < b.end; ++i)
      total += colours[i].second;
    uint64_t half = 0;
    size_t split = b.begin + 1;
    // Cuts where half of the pixels, not of the colours, are reached: counts of 5, 1, 1, 1 split
    // after the first, as 5 * 2 >= 8. Stopping before the last colour leaves at least one for the
    // second box.
    for (size_t i = b.begin; i < b.end - 1; ++i) {
      half += colours[i].second;
      split = i + 1;
      if (half * 2 >= total) break;
    }
    boxes[pick] = Box{b.begin, split};
    boxes.push_back(Box{split, b.end});
  }
  std::vector<uint32_t> palette;
  for (const Box& b : boxes) {
    uint64_t sum[3] = {};
    uint64_t weight = 0;
    for (size_t i = b.begin; i < b.end; ++i) {
      for (int c = 0; c < 3; ++c)
        sum[c] += uint64_t{channel(colours[i].first, c)} * colours[i].second;
      weight += colours[i].second;
    }
    // Adding half the weight rounds to the nearest value: a sum of 7 over 2 pixels gives 4.
    uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c)
      rgb |= static_cast<uint32_t>((sum[c] + weight / 2) / weight) << (16 - 8 * c);
    palette.push_back(rgb);
  }
  return palette;
}

std::vector<uint8_t> imageRecord(uint32_t tag, const RgbaImage& image, const Placement& placement,
                                 bool transparent) {
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  // Colours as the 16-bit palette will hold them, so that the choice is made among those.
  std::vector<uint32_t> opaque;
  opaque.reserve(count);
  std::vector<uint32_t> asShown(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = image.pixels[i];
    bool clear = transparent && (p >> 24) < kOpaqueAlpha;
    Pixel16 value = pixel16OfRgb(p & 0xFFFFFF);
    // In a transparent picture no visible pixel may keep the value 0, so black moves to 0x0020.
    if (transparent && value == 0) value = 0x0020;
    // UINT32_MAX marks a clear pixel. This relies on rgbOfPixel16 never returning that value.
    asShown[i] = clear ? UINT32_MAX : rgbOfPixel16(value);
    if (!clear) opaque.push_back(asShown[i]);
  }
  const size_t first = transparent ? 1 : 0;
  std::vector<uint32_t> palette = makePalette(opaque, first);
  std::array<Pixel16, 256> palette16{};
  // The averages from medianCut need not be exact 16-bit colours, so they are converted again, and
  // the test for 0 has to be repeated.
  for (size_t i = first; i < palette.size(); ++i) {
    Pixel16 v = pixel16OfRgb(palette[i]);
    palette16[i] = (transparent && v == 0) ? 0x0020 : v;
  }
  // Nearest colours are looked up among the values the palette really holds.
  std::vector<uint32_t> shownPalette(palette.size());
  for (size_t i = 0; i < palette.size(); ++i)
    shownPalette[i] = rgbOfPixel16(palette16[i]);
  NearestColour nearest(shownPalette, first);

  std::vector<uint8_t> out;
  appendU32(out, tag);
  // 24 matches the length in bytes of the six 32-bit fields that follow.
  appendU32(out, 24);
  appendI32(out, placement.anchorX);
  appendI32(out, placement.anchorY);
  appendI32(out, placement.dx);
  appendI32(out, placement.dy);
  appendI32(out, image.width);
  appendI32(out, image.height);
  ByteWriter paletteOut(out);
  // All 256 entries are written, the unused ones as 0, so the pixels start at 4 + 4 + 24 + 512 =
  // 544 whatever the number of colours.
  for (Pixel16 v : palette16)
    paletteOut.u16(v);
  for (size_t i = 0; i < count; ++i)
    out.push_back(asShown[i] == UINT32_MAX ? 0 : nearest.index(asShown[i]));
  return out;
}

namespace {

// Twelve bytes for each frame, in playing order as the caller gives them.
void appendFrameTable(std::vector<uint8_t>& out, const std::vector<BlockRef>& frames) {
  for (const BlockRef& f : frames) {
    appendU32(out, f.offset);
    appendU32(out, f.unpackedSize);
    appendU32(out, f.packedSize);
  }
}

void appendName(std::vector<uint8_t>& out, const std::string& name) {
  uint8_t field[16];
  putName(field, name);
  out.insert(out.end(), field, field + 16);
}

}  // namespace

// Twelve bytes of header, then the frame table: three frames make 12 + 3 * 12 = 48 bytes.
std::vector<uint8_t> animationRecord(const std::vector<BlockRef>& frames) {
  std::vector<uint8_t> out;
  appendU32(out, storedTag("ani0"));
  appendU32(out, 4);
  appendU32(out, static_cast<uint32_t>(frames.size()));
  appendFrameTable(out, frames);
  return out;
}

std::vector<uint8_t> soundAnimationRecord(const std::vector<BlockRef>& frames,
                                          const std::vector<FrameSound>& sounds) {
  std::vector<uint8_t> out;
  appendU32(out, storedTag("aniW"));
  appendU32(out, 4);
  appendU32(out, static_cast<uint32_t>(frames.size()));
  appendU32(out, static_cast<uint32_t>(sounds.size()));
  // The sounds stand before the frame table, at 20 bytes each, so two sounds put the table at 16 +
  // 40 = 56.
  for (const FrameSound& s : sounds) {
    appendU32(out, s.frame);
    appendName(out, s.name);
  }
  appendFrameTable(out, frames);
  return out;
}

std::vector<uint8_t> maskedViewRecord(const RgbaImage& maskImage, const Placement& placement,
                                      const std::string& imageName) {
  // Rounds up to whole bytes: a width of 10 gives 17 / 8 = 2.
  const uint32_t rowBytes = (static_cast<uint32_t>(maskImage.width) + 7) / 8;
  std::vector<uint8_t> out;
  appendU32(out, storedTag("bitm"));
  appendU32(out, 44);
  appendI32(out, placement.anchorX);
  appendI32(out, placement.anchorY);
  appendI32(out, placement.dx);
  appendI32(out, placement.dy);
  appendI32(out, maskImage.width);
  appendI32(out, maskImage.height);
  appendU32(out, rowBytes);
  appendName(out, imageName);
  for (int32_t y = 0; y < maskImage.height; ++y) {
    std::vector<uint8_t> row(rowBytes, 0);
    for (int32_t x = 0; x < maskImage.width; ++x) {
      uint32_t p = maskImage.pixels[static_cast<size_t>(y) * maskImage.width + x];
      uint32_t brightness = (channel(p, 0) + channel(p, 1) + channel(p, 2)) / 3;
      // A pixel shows if it is opaque enough and at least half bright, so the picture is white
      // where the view is open.
      bool shows = (p >> 24) >= kOpaqueAlpha && brightness >= 128;
      // A set bit hides the pixel, with the leftmost pixel in the highest bit: x = 10 sets 0x20 in
      // byte 1. The unused bits at the end of a row stay 0.
      if (!shows) row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

std::vector<uint8_t> buttonFrameBlock(const ButtonFrame& frame, int bitsPerPixel) {
  const RgbaImage& image = frame.image;
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  std::vector<uint32_t> shown(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = image.pixels[i];
    // The value 0 stands for a clear pixel, so opaque black becomes 0x000001. Alpha is dropped in
    // both cases.
    if ((p >> 24) < kOpaqueAlpha) {
      shown[i] = 0;
    } else {
      shown[i] = (p & 0xFFFFFF) == 0 ? 0x000001 : (p & 0xFFFFFF);
    }
  }
  // Bitmap rows are padded to a multiple of four bytes: a width of 5 takes 8 bytes at 8 bits. At
  // 32 bits the row is a multiple already.
  const uint32_t rowBytes = bitsPerPixel == 8 ? (static_cast<uint32_t>(image.width) + 3) & ~3u
                                              : static_cast<uint32_t>(image.width) * 4;
  std::vector<uint8_t> out;
  appendI32(out, frame.x);
  appendI32(out, frame.y);
  // The right and bottom edges are inclusive: x = 10 with a width of 5 gives 14.
  appendI32(out, frame.x + image.width - 1);
  appendI32(out, frame.y + image.height - 1);
  // The bitmap information header: top-down rows.
  appendU32(out, 40);
  appendI32(out, image.width);
  appendI32(out, -image.height);
  // Planes and bits per pixel are 16-bit fields, so each is written as a low and a high byte.
  out.push_back(1);
  out.push_back(0);
  out.push_back(static_cast<uint8_t>(bitsPerPixel));
  out.push_back(0);
  appendU32(out, 0);
  appendU32(out, rowBytes * static_cast<uint32_t>(image.height));
  appendU32(out, 0);
  appendU32(out, 0);
  appendU32(out, bitsPerPixel == 8 ? 256 : 0);
  appendU32(out, 0);
  if (bitsPerPixel == 8) {
    std::vector<uint32_t> opaque;
    for (uint32_t p : shown) {
      if (p != 0) opaque.push_back(p);
    }
    std::vector<uint32_t> palette = makePalette(opaque, 1);
    for (size_t i = 0; i < 256; ++i) {
      uint32_t v = i < palette.size() ? palette[i] : 0;
      // The average of very dark colours can round to 0, which would read as clear, so it is
      // lifted to 1. Entry 0 and the unused entries stay 0.
      if (i > 0 && i < palette.size() && v == 0) v = 0x000001;
      appendU32(out, v);
    }
    NearestColour nearest(palette, 1);
    for (int32_t y = 0; y < image.height; ++y) {
      size_t rowStart = out.size();
      for (int32_t x = 0; x < image.width; ++x) {
        uint32_t p = shown[static_cast<size_t>(y) * image.width + x];
        out.push_back(p == 0 ? 0 : nearest.index(p));
      }
      // Fills the row up to rowBytes with zeros.
      out.resize(rowStart + rowBytes, 0);
    }
  } else {
    for (uint32_t p : shown)
      appendU32(out, p);
  }
  return out;
}

std::vector<uint8_t> buttonImagesRecord(int32_t offsetX, int32_t offsetY,
                                        const std::vector<BlockRef>& frames) {
  std::vector<uint8_t> out;
  appendU32(out, static_cast<uint32_t>(frames.size()));
  appendI32(out, offsetX);
  appendI32(out, offsetY);
  // The three fields take 12 bytes; zeros fill the header up to 24, where the table starts. Its
  // entries are 16 bytes long, so frame 2 is at 24 + 32 = 56.
  out.resize(24, 0);
  for (size_t i = 0; i < frames.size(); ++i) {
    appendU32(out, static_cast<uint32_t>(i));
    appendU32(out, frames[i].offset);
    appendU32(out, frames[i].unpackedSize);
    appendU32(out, frames[i].packedSize);
  }
  return out;
}

// Walks the chunks and remembers where the format and the samples lie, so their order does not
// matter and other chunks are skipped. If a kind appears twice, the last one counts.
bool splitWave(const std::vector<uint8_t>& file, std::vector<uint8_t>* format, std::vector<uint8_t>* samples,
               std::string* error) {
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
    *error = "not a RIFF WAVE file";
    return false;
  }
  const uint8_t* fmt = nullptr;
  const uint8_t* data = nullptr;
  uint32_t dataSize = 0;
  size_t at = 12;
  while (at + 8 <= file.size()) {
    uint32_t size = loadU32(file.data() + at + 4);
    // A size that reaches past the end is cut to what is left, so a truncated file still gives the
    // samples it has and no read leaves the buffer.
    if (size > file.size() - at - 8) size = static_cast<uint32_t>(file.size() - at - 8);
    if (std::memcmp(file.data() + at, "fmt ", 4) == 0 && size >= 16) fmt = file.data() + at + 8;
    if (std::memcmp(file.data() + at, "data", 4) == 0) {
      data = file.data() + at + 8;
      dataSize = size;
    }
    // Chunks are padded to even lengths: one of 7 bytes moves on by 8 + 7 + 1 = 16.
    at += 8 + size + (size & 1);
  }
  if (!fmt || !data) {
    *error = "WAVE file without format or data chunk";
    return false;
  }
  // Format code 1 is plain PCM; extensible headers have another code and are refused even when
  // they hold PCM samples.
  if (loadU16(fmt) != 1) {
    *error = "only PCM WAVE files are supported";
    return false;
  }
  // The 16 basic bytes and the two zeros make 18 bytes, whatever the length of the file's own
  // format chunk.
  format->assign(fmt, fmt + 16);
  format->push_back(0);  // no extension
  format->push_back(0);
  samples->assign(data, data + dataSize);
  return true;
}

// With the 18 bytes from splitWave the entry is 30 bytes long; the samples stay in their own
// block.
std::vector<uint8_t> soundEntry(const std::vector<uint8_t>& format, const BlockRef& samples) {
  std::vector<uint8_t> out(format);
  appendU32(out, samples.offset);
  appendU32(out, samples.unpackedSize);
  appendU32(out, samples.packedSize);
  return out;
}

// Ends every line with a zero byte in place of LF or CRLF: "a\r\nb" becomes a, 0, b, 0. An empty
// line gives a lone zero, a newline at the very end adds no further line, and an empty text gives
// no bytes.
std::vector<uint8_t> textEntry(const std::string& text) {
  std::vector<uint8_t> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t lineEnd = end;
    if (lineEnd > start && text[lineEnd - 1] == '\r') --lineEnd;
    out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(start),
               text.begin() + static_cast<std::ptrdiff_t>(lineEnd));
    out.push_back(0);
    start = end + 1;
  }
  return out;
}
