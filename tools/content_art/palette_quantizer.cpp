/*
 * Chooses a palette by median cut and finds the closest entry for a colour. buildPalette counts
 * the distinct colours in 5-6-5 precision, puts them in one box, keeps splitting boxes until there
 * are enough, and averages each box into one palette entry. nearest is a separate linear search
 * that callers run on the finished list.
 */
#include "palette_quantizer.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace {

struct Entry {
  int r, g, b;
  int64_t count;
};

// `weight` is the sum of the entries' counts and must be renewed whenever they change: it steers
// the choice of the next split and divides the final average.
struct Box {
  std::vector<Entry> entries;
  int64_t weight = 0;
  int range(int channel) const {
    int lo = 255, hi = 0;
    for (const Entry& e : entries) {
      const int v = channel == 0 ? e.r : channel == 1 ? e.g : e.b;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    return hi - lo;
  }
};

// The channels as the game keeps them, widened back to 8 bits.
Entry quantizedEntry(QRgb c) {
  // Masking merges close shades: (255, 255, 255) and (250, 253, 249) both become (248, 252, 248).
  // The count of 1 stands for the pixel that creates the entry.
  return {qRed(c) & 0xF8, qGreen(c) & 0xFC, qBlue(c) & 0xF8, 1};
}

}  // namespace

QList<QRgb> PaletteQuantizer::buildPalette(const QImage& argb, int colours, int alphaCut) {
  // An ordered map lists the colours by value, whatever order the pixels come in.
  std::map<uint32_t, Entry> counts;
  const QImage image = argb.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(row[x]) < alphaCut) continue;
      const Entry e = quantizedEntry(row[x]);
      const uint32_t key = (uint32_t(e.r) << 16) | (uint32_t(e.g) << 8) | uint32_t(e.b);
      auto [it, inserted] = counts.try_emplace(key, e);
      if (!inserted) ++it->second.count;
    }
  }
  std::vector<Box> boxes(1);
  for (const auto& [key, e] : counts) {
    boxes[0].entries.push_back(e);
    boxes[0].weight += e.count;
  }
  // Without this, a picture with no opaque enough pixel would divide by a zero weight at the end.
  if (boxes[0].entries.empty()) return {};
  while (static_cast<int>(boxes.size()) < colours) {
    // Split the heaviest box that still holds more than one colour, along its widest channel.
    int pick = -1;
    int64_t best = -1;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
      if (boxes[i].entries.size() < 2) continue;
      // Pixel count times widest spread: 100 pixels spread over 80 score 8000 and are split before
      // 300 pixels spread over 16, which score 4800.
      const int64_t score =
          boxes[i].weight * std::max({boxes[i].range(0), boxes[i].range(1), boxes[i].range(2)});
      if (score > best) {
        best = score;
        pick = i;
      }
    }
    // Each box is down to one colour, so the palette comes out shorter than asked for.
    if (pick < 0) break;
    Box& box = boxes[pick];
    const int r = box.range(0), g = box.range(1), b = box.range(2);
    const int channel = (r >= g && r >= b) ? 0 : (g >= b ? 1 : 2);
    std::sort(box.entries.begin(), box.entries.end(), [channel](const Entry& a, const Entry& c) {
      const int va = channel == 0 ? a.r : channel == 1 ? a.g : a.b;
      const int vc = channel == 0 ? c.r : channel == 1 ? c.g : c.b;
      if (va != vc) return va < vc;
      // std::sort is not stable, so equal channel values are ordered by the whole colour to keep
      // the cut the same everywhere.
      return std::tie(a.r, a.g, a.b) < std::tie(c.r, c.g, c.b);
    });
    int64_t half = box.weight / 2, running = 0;
    size_t cut = 1;
    // Cuts where the running count reaches half the weight. Counts 5, 1, 1, 1 have half = 4 and
    // are cut after the first entry. Stopping before the last entry leaves at least one for the
    // upper box: counts 1, 1, 1, 9 are cut after the third.
    for (size_t i = 0; i + 1 < box.entries.size(); ++i) {
      running += box.entries[i].count;
      cut = i + 1;
      if (running >= half) break;
    }
    Box upper;
    upper.entries.assign(box.entries.begin() + static_cast<long>(cut), box.entries.end());
    box.entries.resize(cut);
    box.weight = 0;
    for (const Entry& e : box.entries)
      box.weight += e.count;
    for (const Entry& e : upper.entries)
      upper.weight += e.count;
    // This may move the boxes in memory, so `box` must not be used after it.
    boxes.push_back(std::move(upper));
  }
  QList<QRgb> palette;
  for (const Box& box : boxes) {
    int64_t r = 0, g = 0, b = 0;
    for (const Entry& e : box.entries) {
      r += e.r * e.count;
      g += e.g * e.count;
      b += e.b * e.count;
    }
    // The average is weighted by pixels and rounded down: two pixels of 8 and one of 16 give 32 /
    // 3 = 10.
    palette.append(qRgb(int(r / box.weight), int(g / box.weight), int(b / box.weight)));
  }
  return palette;
}

// Entries below `first` are skipped, and `first` itself is returned when there is nothing to
// search.
int PaletteQuantizer::nearest(const QList<QRgb>& palette, QRgb colour, int first) {
  int best = first;
  int bestDistance = 1 << 30;
  for (int i = first; i < palette.size(); ++i) {
    const int dr = qRed(palette[i]) - qRed(colour);
    const int dg = qGreen(palette[i]) - qGreen(colour);
    const int db = qBlue(palette[i]) - qBlue(colour);
    // Green differences weigh most and blue least: 10 steps off cost 400 in green but 200 in blue.
    // The largest possible sum, 9 * 255 * 255, stays far below the starting distance.
    const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    // On a tie the lower index wins.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}
