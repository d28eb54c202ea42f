// Draws the example metafile picture at build time: a placeable Windows metafile of a harbour
// at sunset, 640 x 480 units at 96 per inch, made of pens, brushes, rectangles, ellipses and
// polygons only.
//
//   saves_example_metafile OUTPUT.wmf
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "core/byte_writer.h"

namespace {

class MetafileWriter {
 public:
  void record(uint16_t function, std::initializer_list<int> params) {
    const uint32_t size = 3 + static_cast<uint32_t>(params.size());
    word(size & 0xFFFF);
    word(size >> 16);
    word(function);
    for (int p : params)
      word(static_cast<uint16_t>(p));
    m_largest = std::max(m_largest, size);
  }
  void pen(uint32_t colour, int width) { create(0x02FA, {0, width, 0, lo(colour), hi(colour)}); }
  void brush(uint32_t colour) { create(0x02FC, {0, lo(colour), hi(colour), 0}); }
  // Objects take the lowest free slot: select the new one, then free the one it replaced.
  void rectangle(int left, int top, int right, int bottom) { record(0x041B, {bottom, right, top, left}); }
  void ellipse(int left, int top, int right, int bottom) { record(0x0418, {bottom, right, top, left}); }
  void polygon(std::initializer_list<int> points) {
    std::vector<int> params{static_cast<int>(points.size() / 2)};
    params.insert(params.end(), points.begin(), points.end());
    const uint32_t size = 3 + static_cast<uint32_t>(params.size());
    word(size & 0xFFFF);
    word(size >> 16);
    word(0x0324);
    for (int p : params)
      word(static_cast<uint16_t>(p));
    m_largest = std::max(m_largest, size);
  }

  std::vector<uint8_t> finish(int width, int height) {
    record(0x0000, {});
    std::vector<uint8_t> out;
    ByteWriter put(out);
    // The placeable header: key, handle, bounding box, units per inch, reserved, checksum.
    std::vector<uint16_t> header = {
        0xCDD7, 0x9AC6, 0, 0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height), 96, 0, 0};
    uint16_t checksum = 0;
    for (uint16_t w : header)
      checksum ^= w;
    header.push_back(checksum);
    for (uint16_t w : header)
      put.u16(w);
    const uint32_t words = 9 + static_cast<uint32_t>(m_records.size() / 2);
    for (uint16_t w :
         {uint16_t{1}, uint16_t{9}, uint16_t{0x0300}, static_cast<uint16_t>(words & 0xFFFF),
          static_cast<uint16_t>(words >> 16), uint16_t{2}, static_cast<uint16_t>(m_largest & 0xFFFF),
          static_cast<uint16_t>(m_largest >> 16), uint16_t{0}})
      put.u16(w);
    out.insert(out.end(), m_records.begin(), m_records.end());
    return out;
  }

 private:
  static int lo(uint32_t colour) { return static_cast<int>(colour & 0xFFFF); }
  static int hi(uint32_t colour) { return static_cast<int>(colour >> 16); }
  // Two slots: the pen or brush in use and the new one. Select the new, delete the old.
  void create(uint16_t function, std::initializer_list<int> params) {
    const bool isPen = function == 0x02FA;
    int& current = isPen ? m_pen : m_brush;
    record(function, params);
    const int slot = lowestFree();
    m_used[slot] = true;
    record(0x012D, {slot});
    if (current >= 0) {
      record(0x01F0, {current});
      m_used[current] = false;
    }
    current = slot;
  }
  int lowestFree() const {
    for (int i = 0; i < 2; ++i)
      if (!m_used[i]) return i;
    return 0;
  }
  void word(uint16_t w) { ByteWriter(m_records).u16(w); }

  std::vector<uint8_t> m_records;
  uint32_t m_largest = 0;
  bool m_used[2] = {false, false};
  int m_pen = -1;
  int m_brush = -1;
};

// Colours as the metafile stores them: 0x00BBGGRR.
constexpr uint32_t rgb(int r, int g, int b) {
  return static_cast<uint32_t>(r | (g << 8) | (b << 16));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.wmf\n", argv[0]);
    return 2;
  }
  MetafileWriter wmf;
  wmf.record(0x020B, {0, 0});      // window origin
  wmf.record(0x020C, {480, 640});  // window extent: height, width
  wmf.pen(rgb(250, 170, 90), 1);
  // The sky in bands from gold to violet, the sun setting into the sea.
  const uint32_t bands[] = {rgb(120, 60, 140), rgb(170, 80, 130), rgb(220, 110, 110), rgb(245, 150, 90),
                            rgb(250, 190, 90)};
  for (int i = 0; i < 5; ++i) {
    wmf.pen(bands[i], 1);
    wmf.brush(bands[i]);
    wmf.rectangle(0, i * 56, 640, (i + 1) * 56 + 1);
  }
  wmf.pen(rgb(255, 230, 120), 1);
  wmf.brush(rgb(255, 220, 90));
  wmf.ellipse(380, 200, 500, 320);
  wmf.pen(rgb(30, 60, 110), 1);
  wmf.brush(rgb(30, 70, 130));
  wmf.rectangle(0, 280, 640, 480);
  // Glitter of the sun on the water.
  wmf.pen(rgb(250, 200, 110), 2);
  wmf.brush(rgb(250, 200, 110));
  for (int i = 0; i < 6; ++i)
    wmf.rectangle(400 + (i % 2) * 20 - i * 4, 295 + i * 22, 480 - (i % 2) * 20 + i * 4, 300 + i * 22);
  // The harbour wall with its lighthouse.
  wmf.pen(rgb(40, 30, 30), 1);
  wmf.brush(rgb(90, 70, 60));
  wmf.polygon({0, 330, 230, 330, 260, 360, 260, 480, 0, 480});
  wmf.brush(rgb(235, 235, 225));
  wmf.polygon({70, 330, 80, 170, 110, 170, 120, 330});
  wmf.brush(rgb(200, 40, 40));
  wmf.rectangle(76, 220, 114, 245);
  wmf.rectangle(72, 280, 118, 305);
  wmf.brush(rgb(255, 240, 150));
  wmf.rectangle(82, 145, 108, 170);
  wmf.brush(rgb(60, 40, 40));
  wmf.polygon({75, 145, 95, 120, 115, 145});
  // Two sailing boats.
  for (int boat = 0; boat < 2; ++boat) {
    const int x = boat == 0 ? 300 : 520, y = boat == 0 ? 380 : 330, s = boat == 0 ? 2 : 1;
    wmf.pen(rgb(20, 20, 30), 1);
    wmf.brush(rgb(110, 50, 30));
    wmf.polygon({x - 40 * s, y, x + 40 * s, y, x + 28 * s, y + 14 * s, x - 28 * s, y + 14 * s});
    wmf.brush(rgb(245, 240, 225));
    wmf.polygon({x, y - 4 * s, x, y - 70 * s, x + 34 * s, y - 4 * s});
    wmf.brush(rgb(225, 90, 60));
    wmf.polygon({x - 4 * s, y - 4 * s, x - 4 * s, y - 55 * s, x - 30 * s, y - 4 * s});
  }
  // Gulls.
  wmf.pen(rgb(40, 30, 50), 2);
  for (int gull = 0; gull < 4; ++gull) {
    const int x = 180 + gull * 70, y = 90 + (gull % 2) * 30;
    wmf.record(0x0325, {3, x - 12, y - 6, x, y, x + 12, y - 6});
  }
  std::vector<uint8_t> bytes = wmf.finish(640, 480);
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
