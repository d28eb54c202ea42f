/*
 * Writes bitmap files byte by byte, loads them with BackgroundPicture and compares the decoded
 * 16-bit pixels with colours worked out here from the same input. depthLayout turns a function of
 * x and y into rows of a given depth, makeBmp makes a file of them, and the fixture puts it in a
 * temporary folder. Files that must be refused are tried both after a good load and on a fresh
 * picture. The last test hands a loaded picture to fillBackground and samples the buffer it fills.
 */
#include "ui/background_picture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>

#include "bmp_writer.h"
#include "platform/display.h"

namespace {

// Keeps the top 5, 6 and 5 bits of red, green and blue: 0x00F0A000 gives 0xF500.
constexpr Pixel16 fromRgb(uint32_t rgb) {
  return static_cast<Pixel16>((((rgb >> 16) & 0xF8) << 8) | (((rgb >> 8) & 0xFC) << 3) | ((rgb & 0xFF) >> 3));
}

// The 0x00RRGGBB colour that a 24-bit or palette entry needs to become exactly p.
constexpr uint32_t rgbOf(Pixel16 p) {
  // The bits that fromRgb drops are zero: 0x1234 becomes 0x001044A0, and fromRgb gives 0x1234
  // again.
  return static_cast<uint32_t>(((p >> 8) & 0xF8) << 16 | ((p >> 3) & 0xFC) << 8 | ((p << 3) & 0xF8));
}

class BitmapTest : public testing::Test {
 protected:
  // The file is closed on return, so a load that follows finds the bytes in it.
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const QString path = m_dir.filePath(QString::fromStdString(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path.toStdString();
  }
  static Pixel16 at(const BackgroundPicture& p, int x, int y) { return p.image().row16(y)[x]; }

  QTemporaryDir m_dir;
};

// A picture of every depth, drawn from a colour index per pixel (top-down coordinates).
BmpLayout depthLayout(uint16_t bits, int width, int height, bool topDown, uint32_t entries,
                      const std::function<uint32_t(int, int)>& index) {
  BmpLayout layout;
  layout.width = width;
  layout.height = topDown ? -height : height;
  layout.bits = bits;
  if (bits != 24) {
    // A count of 0 means the full table for the depth, two entries for 1 bit, so that case is
    // covered too.
    layout.coloursUsed = bits == 1 ? 0 : entries;
    for (uint32_t i = 0; i < entries; ++i)
      layout.palette.push_back(0x00102030u * (i + 1) ^ (i << 18));
  }
  for (int stored = 0; stored < height; ++stored) {
    // Bottom-up files start with the lowest row: of four rows, stored row 0 is y 3.
    const int y = topDown ? stored : height - 1 - stored;
    std::vector<uint8_t> row((static_cast<size_t>(width) * bits + 7) / 8, 0);
    for (int x = 0; x < width; ++x) {
      const uint32_t v = index(x, y);
      // At 1 bit the leftmost pixel is the highest bit of the byte, at 4 bits the upper half, and
      // 24-bit pixels are stored blue first.
      switch (bits) {
        case 1:
          row[x / 8] |= static_cast<uint8_t>(v << (7 - x % 8));
          break;
        case 4:
          row[x / 2] |= static_cast<uint8_t>(x % 2 ? v : v << 4);
          break;
        case 8:
          row[x] = static_cast<uint8_t>(v);
          break;
        default:
          row[3 * x] = static_cast<uint8_t>(v);
          row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
          row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
      }
    }
    layout.rows.push_back(row);
  }
  return layout;
}

TEST_F(BitmapTest, EveryDepthInBothRowOrdersBecomesTheSamePixels) {
  // Five colours at 4 bits and three at 8 make a palette shorter than the depth allows, so the
  // pixels start earlier, at byte 74 for five colours.
  struct Case {
    uint16_t bits;
    int width;
    uint32_t entries;
  };
  // Widths whose rows need padding: 9 pixels of 4 bits are 5 bytes in rows of 8.
  const Case cases[] = {{1, 10, 2}, {4, 9, 16}, {4, 7, 5}, {8, 5, 256}, {8, 6, 3}, {24, 3, 0}};
  for (const Case& c : cases) {
    for (bool topDown : {false, true}) {
      const int height = 4;
      // For 24 bits this is the colour itself. Otherwise it is a palette index, and the remainder
      // keeps it inside the table.
      auto index = [&](int x, int y) -> uint32_t {
        if (c.bits == 24) return 0x00F0A000u + static_cast<uint32_t>(x * 40 + y * 9);
        return static_cast<uint32_t>(x * 3 + y) % c.entries;
      };
      const BmpLayout layout = depthLayout(c.bits, c.width, height, topDown, c.entries, index);
      const std::string path = write("d.bmp", makeBmp(layout));
      BackgroundPicture picture;
      ASSERT_TRUE(picture.load(path)) << c.bits << " bits, width " << c.width;
      EXPECT_EQ(picture.width(), c.width);
      EXPECT_EQ(picture.height(), height);
      // Decoded rows are 2 bytes a pixel, rounded up to 4 bytes: width 5 takes 10 bytes and a
      // pitch of 12.
      EXPECT_EQ(picture.image().pitch, (2 * c.width + 3) & ~3);
      EXPECT_EQ(picture.path(), path);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < c.width; ++x) {
          const uint32_t v = index(x, y);
          const Pixel16 expected = fromRgb(c.bits == 24 ? v : layout.palette[v]);
          ASSERT_EQ(at(picture, x, y), expected)
              << c.bits << " bits " << x << "," << y << " top-down " << topDown;
        }
      }
    }
  }
}

TEST_F(BitmapTest, ReadsTheBitmapsQtWrites) {
  QImage colour(13, 7, QImage::Format_RGB32);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x)
      colour.setPixel(x, y, qRgb(x * 19, y * 36, 255 - x * 7));
  const QString path = m_dir.filePath("qt.bmp");
  ASSERT_TRUE(colour.save(path, "BMP"));
  BackgroundPicture picture;
  ASSERT_TRUE(picture.load(path.toStdString()));
  // Qt's pixel carries an opaque alpha in the top byte, which the mask removes before the
  // conversion.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x)
      ASSERT_EQ(at(picture, x, y), fromRgb(colour.pixel(x, y) & 0xFFFFFF)) << x << "," << y;
}

TEST_F(BitmapTest, MalformedBitmapsAreRefusedAndDropThePreviousOne) {
  const BmpLayout good =
      depthLayout(8, 6, 3, false, 4, [](int x, int y) { return static_cast<uint32_t>(x + y) % 4; });
  const std::vector<uint8_t> goodBytes = makeBmp(good);
  // Starts from the good layout and alters what a case names, so that a refusal can be put down to
  // that change.
  auto with = [&](const std::function<void(BmpLayout&)>& change) {
    BmpLayout s = good;
    change(s);
    return makeBmp(s);
  };
  // The whole file is 94 bytes: 54 of headers, 16 of palette and three rows of 8. The length must
  // not go beyond that.
  auto cut = [&](size_t length) {
    return std::vector<uint8_t>(goodBytes.begin(), goodBytes.begin() + length);
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"core header", with([](BmpLayout& s) { s.headerSize = 12; })},
      {"version 4 header", with([](BmpLayout& s) { s.headerSize = 108; })},
      {"version 5 header", with([](BmpLayout& s) { s.headerSize = 124; })},
      {"run-length packed", with([](BmpLayout& s) { s.compression = 1; })},
      {"bit fields", with([](BmpLayout& s) { s.compression = 3; })},
      {"16 bits", with([](BmpLayout& s) { s.bits = 16; })},
      {"32 bits", with([](BmpLayout& s) { s.bits = 32; })},
      {"2 bits", with([](BmpLayout& s) { s.bits = 2; })},
      {"zero width", with([](BmpLayout& s) { s.width = 0; })},
      {"negative width", with([](BmpLayout& s) { s.width = -6; })},
      {"zero height", with([](BmpLayout& s) { s.height = 0; })},
      {"more colours than 8 bits index", with([](BmpLayout& s) { s.coloursUsed = 300; })},
      {"more colours than 4 bits index", with([](BmpLayout& s) {
         // 4 bits can index 16 colours, so 17 is the first count too many.
         s.bits = 4;
         s.coloursUsed = 17;
       })},
      {"rows far past the end", with([](BmpLayout& s) { s.height = 1000000; })},
      {"huge width", with([](BmpLayout& s) { s.width = 0x7FFFFFFF; })},
      {"pixel data after the end", with([](BmpLayout& s) { s.dataOffset = 0xFFFFFFF0; })},
      {"empty", {}},
      {"inside the file header", cut(10)},
      {"inside the information header", cut(40)},
      {"inside the palette", cut(54 + 6)},
      {"last row one byte short", cut(goodBytes.size() - 1)},
  };
  for (const Case& c : cases) {
    BackgroundPicture picture;
    ASSERT_TRUE(picture.load(write("good.bmp", goodBytes)));
    const std::string path = write("bad.bmp", c.bytes);
    EXPECT_FALSE(picture.load(path)) << c.what;
    EXPECT_FALSE(picture.loaded()) << c.what;
    EXPECT_EQ(picture.loadedImage(), nullptr) << c.what;
    EXPECT_EQ(picture.path(), path) << "the path is kept: " << c.what;
  }
  BackgroundPicture missing;
  EXPECT_FALSE(missing.load(m_dir.filePath("none.bmp").toStdString()));
}

// Names in the settings file that are not bitmaps the game can hold: each is refused at once,
// without blocking on a FIFO or making room for a sparse file's claimed pixels.
TEST_F(BitmapTest, HostileFilesAreRefusedAtOnce) {
  BmpLayout sparse;
  sparse.width = BackgroundPicture::kMaxSide;
  sparse.height = BackgroundPicture::kMaxSide;
  sparse.bits = 1;
  sparse.palette = {0, 0xFFFFFF};
  const std::string sparsePath = write("sparse.bmp", makeBmp(sparse));
  const uint64_t rows = uint64_t{(BackgroundPicture::kMaxSide + 31) / 32 * 4} * BackgroundPicture::kMaxSide;
  // 62 bytes are the headers and two palette entries. Growing the file with truncate gives it the
  // full length the header claims, so it cannot be refused as too short.
  ASSERT_EQ(truncate(sparsePath.c_str(), static_cast<off_t>(62 + rows)), 0);
  // Just within the pixel limit the same sparse kind of file still loads.
  BmpLayout wide = sparse;
  // 8192 x 4096 is 33554432 pixels, with rows of 1024 bytes that need no padding.
  wide.width = 8192;
  wide.height = 4096;
  const std::string widePath = write("wide.bmp", makeBmp(wide));
  ASSERT_EQ(truncate(widePath.c_str(), static_cast<off_t>(62 + 8192 / 8 * 4096)), 0);
  const std::string fifo = m_dir.filePath("fifo.bmp").toStdString();
  // Opening a FIFO for reading usually waits for a writer, and there is none here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = m_dir.filePath("folder.bmp").toStdString();
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  for (const std::string& path : {sparsePath, fifo, folder, std::string("/dev/zero")}) {
    BackgroundPicture picture;
    EXPECT_FALSE(picture.load(path)) << path;
    EXPECT_EQ(picture.loadedImage(), nullptr) << path;
  }
  BackgroundPicture picture;
  EXPECT_TRUE(picture.load(widePath));
}

TEST_F(BitmapTest, BackgroundIsStretchedTiledOrSolid) {
  // Every pixel of the 100 x 50 bitmap is different, so each sampled position can be told.
  BmpLayout layout;
  layout.width = 100;
  layout.height = 50;
  layout.bits = 24;
  // Runs from 1 to 5000, so 0 in the preview would mean a pixel that was not written.
  auto value = [](int x, int y) { return static_cast<Pixel16>(y * 100 + x + 1); };
  for (int stored = 0; stored < 50; ++stored) {
    std::vector<uint8_t> row;
    for (int x = 0; x < 100; ++x) {
      const uint32_t rgb = rgbOf(value(x, 49 - stored));
      row.insert(row.end(), {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                             static_cast<uint8_t>(rgb >> 16)});
    }
    layout.rows.push_back(row);
  }
  BackgroundPicture picture;
  ASSERT_TRUE(picture.load(write("fon.bmp", makeBmp(layout))));
  ASSERT_EQ(at(picture, 99, 49), value(99, 49));

  Display display;
  // Two pixels more per row than the preview shows, so code that takes the width for the pitch
  // drifts off.
  std::vector<uint16_t> memory(272 * 200);
  PixelBuffer preview;
  preview.pixels = reinterpret_cast<uint8_t*>(memory.data());
  preview.width = 270;
  preview.height = 200;
  preview.pitch = 272 * 2;
  auto shown = [&](int x, int y) { return preview.row16(y)[x]; };

  fillBackground(display, preview, picture, 0x1234, false, false);
  // At 135, 98 the source is 50, 24, as the division rounds down.
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 270; x += 3)
      ASSERT_EQ(shown(x, y), value(x * 100 / 270, y * 50 / 200)) << "stretched " << x << "," << y;
  EXPECT_EQ(shown(269, 199), value(99, 49));

  fillBackground(display, preview, picture, 0x1234, false, true);
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 270; x += 3)
      ASSERT_EQ(shown(x, y), value(x % 100, y % 50)) << "tiled " << x << "," << y;
  // 269 is 69 into the third tile across, and 199 is 49 into the fourth down.
  EXPECT_EQ(shown(269, 199), value(69, 49));

  // Solid takes precedence over tiling, even with a bitmap loaded.
  fillBackground(display, preview, picture, 0x1234, true, true);
  EXPECT_EQ(shown(100, 100), 0x1234);
  // Without a loaded bitmap the colour fills the preview although solid was not asked for.
  BackgroundPicture none;
  none.load(m_dir.filePath("none.bmp").toStdString());
  fillBackground(display, preview, none, 0x4321, false, false);
  EXPECT_EQ(shown(0, 0), 0x4321);
  EXPECT_EQ(shown(269, 199), 0x4321);
}

}  // namespace
