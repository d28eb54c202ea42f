#include "media/metafile_picture.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <chrono>
#include <functional>
#include <string>

#include "media_fixtures.h"
#include "metafile_writer.h"

namespace {

constexpr int kW = 96;
constexpr int kH = 48;
constexpr uint32_t kRed = 0x0000FF;  // COLORREF 0x00BBGGRR
constexpr uint32_t kBlue = 0xFF0000;

std::vector<int> text16(const std::string& s) {
  std::vector<int> words;
  for (size_t i = 0; i < s.size(); i += 2) {
    const int lo = static_cast<uint8_t>(s[i]);
    const int hi = i + 1 < s.size() ? static_cast<uint8_t>(s[i + 1]) : 0;
    words.push_back(lo | (hi << 8));
  }
  return words;
}

std::vector<int> concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One drawing as records of both kinds and as the same drawing made directly with QPainter, in
// two passes: the fills, then the outlines.
struct Shape {
  const char* name;
  std::function<void(WmfWriter&)> wmf;
  std::function<void(EmfWriter&)> emf;
  std::function<void(QPainter&, bool outline)> direct;
};

void wmfPenAndBrush(WmfWriter& w) {
  w.record(0x02FA, concat({0, 0, 0}, WmfWriter::colour(kRed)));
  w.record(0x02FC, concat(concat({0}, WmfWriter::colour(kBlue)), {0}));
  w.record(0x012D, {0});
  w.record(0x012D, {1});
}

void emfPenAndBrush(EmfWriter& e) {
  e.record(38, {1, 0, 0, 0, static_cast<int32_t>(kRed)});
  e.record(39, {2, 0, static_cast<int32_t>(kBlue), 0});
  e.record(37, {1});
  e.record(37, {2});
}

// A pen's line at x paints the pixel column from x to x + 1, so its centre line lies half a
// pixel on from the edge of a fill at x.
void directPenAndBrush(QPainter& p, bool outline) {
  QPen pen(QColor(255, 0, 0));
  pen.setWidth(0);
  pen.setCosmetic(true);
  p.setPen(outline ? pen : QPen(Qt::NoPen));
  p.setBrush(outline ? QBrush(Qt::NoBrush) : QBrush(QColor(0, 0, 255)));
  p.setTransform(outline ? QTransform::fromTranslate(0.5, 0.5) : QTransform());
}

QPainterPath pathOf(std::function<void(QPainterPath&)> make) {
  QPainterPath path;
  make(path);
  return path;
}

std::vector<Shape> shapes() {
  const QRectF box(QPointF(10, 5), QPointF(80, 45));
  return {
      {"rectangle",
       [](WmfWriter& w) {
         wmfPenAndBrush(w), w.record(0x041B, {30, 40, 8, 10});
       },
       [](EmfWriter& e) {
         emfPenAndBrush(e), e.record(43, {10, 8, 40, 30});
       },
       [](QPainter& p, bool outline) {
         directPenAndBrush(p, outline), p.drawRect(QRectF(QPointF(10, 8), QPointF(40, 30)));
       }},
      {"ellipse",
       [](WmfWriter& w) {
         wmfPenAndBrush(w), w.record(0x0418, {40, 90, 5, 50});
       },
       [](EmfWriter& e) {
         emfPenAndBrush(e), e.record(42, {50, 5, 90, 40});
       },
       [](QPainter& p, bool outline) {
         directPenAndBrush(p, outline), p.drawEllipse(QRectF(QPointF(50, 5), QPointF(90, 40)));
       }},
      {"polygon",
       [](WmfWriter& w) {
         wmfPenAndBrush(w), w.record(0x0324, {3, 5, 40, 30, 10, 60, 44});
       },
       [](EmfWriter& e) {
         emfPenAndBrush(e), e.record(3, {0, 0, 0, 0, 3, 5, 40, 30, 10, 60, 44});
       },
       [](QPainter& p, bool outline) {
         directPenAndBrush(p, outline);
         const QPointF points[3] = {{5, 40}, {30, 10}, {60, 44}};
         p.drawPolygon(points, 3, Qt::OddEvenFill);
       }},
      {"polyline",
       [](WmfWriter& w) {
         wmfPenAndBrush(w), w.record(0x0325, {3, 2, 2, 90, 20, 10, 45});
       },
       [](EmfWriter& e) {
         emfPenAndBrush(e), e.record(87, {0, 0, 0, 0, 3, 2 | (2 << 16), 90 | (20 << 16), 10 | (45 << 16)});
       },
       [](QPainter& p, bool outline) {
         directPenAndBrush(p, outline);
         const QPointF points[3] = {{2, 2}, {90, 20}, {10, 45}};
         p.drawPolyline(points, 3);
       }},
      {"round rectangle",
       [](WmfWriter& w) {
         wmfPenAndBrush(w), w.record(0x061C, {10, 20, 40, 80, 8, 10});
       },
       [](EmfWriter& e) {
         emfPenAndBrush(e), e.record(44, {10, 8, 80, 40, 20, 10});
       },
       [](QPainter& p, bool outline) {
         directPenAndBrush(p, outline), p.drawRoundedRect(QRectF(QPointF(10, 8), QPointF(80, 40)), 10, 5);
       }},
      // Box 10,5 to 80,45; from the radial at 0 degrees to the one at 90, counter-clockwise.
      {"arc",
       [](WmfWriter& w) {
         wmfPenAndBrush(w), w.record(0x0817, {5, 45, 25, 80, 45, 80, 5, 10});
       },
       [](EmfWriter& e) {
         emfPenAndBrush(e), e.record(45, {10, 5, 80, 45, 80, 25, 45, 5});
       },
       [box](QPainter& p, bool outline) {
         directPenAndBrush(p, outline);
         p.setBrush(Qt::NoBrush);
         p.drawPath(pathOf([box](QPainterPath& a) { a.arcMoveTo(box, 0), a.arcTo(box, 0, 90); }));
       }},
      {"pie",
       [](WmfWriter& w) {
         wmfPenAndBrush(w), w.record(0x081A, {5, 45, 25, 80, 45, 80, 5, 10});
       },
       [](EmfWriter& e) {
         emfPenAndBrush(e), e.record(47, {10, 5, 80, 45, 80, 25, 45, 5});
       },
       [box](QPainter& p, bool outline) {
         directPenAndBrush(p, outline);
         p.drawPath(pathOf(
             [box](QPainterPath& a) { a.moveTo(box.center()), a.arcTo(box, 0, 90), a.closeSubpath(); }));
       }},
      {"chord",
       [](WmfWriter& w) {
         wmfPenAndBrush(w), w.record(0x0830, {5, 45, 25, 80, 45, 80, 5, 10});
       },
       [](EmfWriter& e) {
         emfPenAndBrush(e), e.record(46, {10, 5, 80, 45, 80, 25, 45, 5});
       },
       [box](QPainter& p, bool outline) {
         directPenAndBrush(p, outline);
         p.drawPath(
             pathOf([box](QPainterPath& a) { a.arcMoveTo(box, 0), a.arcTo(box, 0, 90), a.closeSubpath(); }));
       }},
      {"text",
       [](WmfWriter& w) {
         w.record(0x02FB, concat({-16, 0, 0, 0, 400, 0, 0, 0, 0}, std::vector<int>(16, 0)));
         w.record(0x012D, {0});
         w.record(0x0102, {1});
         w.record(0x0209, WmfWriter::colour(kRed));
         w.record(0x0521, concat(concat({5}, text16("Hello")), {12, 8}));
       },
       [](EmfWriter& e) {
         std::vector<int32_t> font = {3, -16, 0, 0, 0, 400, 0, 0};
         font.resize(font.size() + 16, 0);
         e.record(82, font);
         e.record(37, {3});
         e.record(18, {1});
         e.record(24, {static_cast<int32_t>(kRed)});
         e.record(84,
                  {0,  0, 0, 0, 1, 0, 0, 8, 12, 5, 76, 0, 0, 0, 0, 0, 0, 'H' | ('e' << 16), 'l' | ('l' << 16),
                   'o'});
       },
       [](QPainter& p, bool outline) {
         if (outline) return;
         QFont font;
         font.setPixelSize(16);
         p.setFont(font);
         p.setPen(QColor(255, 0, 0));
         p.drawText(QPointF(8, 12 + QFontMetricsF(font).ascent()), "Hello");
       }},
  };
}

std::vector<Pixel16> directDrawing(const std::function<void(QPainter&, bool outline)>& draw) {
  QImage image(kW, kH, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    draw(painter, false);
    draw(painter, true);
  }
  std::vector<Pixel16> out;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const QRgb c = image.pixel(x, y);
      out.push_back(pixelFromChannels(qRed(c), qGreen(c), qBlue(c)));
    }
  }
  return out;
}

std::vector<Pixel16> pixelsOf(const MetafilePicture& picture) {
  const PixelBuffer* image = picture.image();
  std::vector<Pixel16> out;
  for (int y = 0; y < image->height; ++y)
    out.insert(out.end(), image->row16(y), image->row16(y) + image->width);
  return out;
}

// Pixels that differ, allowing for the odd pixel of a curve landing one step over.
void expectAlike(const std::vector<Pixel16>& played, const std::vector<Pixel16>& direct, const char* what) {
  ASSERT_EQ(played.size(), direct.size());
  int differing = 0;
  int painted = 0;
  for (size_t i = 0; i < played.size(); ++i) {
    differing += played[i] != direct[i];
    painted += direct[i] != kWhite;
  }
  EXPECT_GT(painted, 10) << what;
  EXPECT_LE(differing, painted / 50 + 2) << what;
}

TEST(MetafilePicture, EachShapeMatchesTheSameDrawingMadeWithQPainter) {
  for (const Shape& shape : shapes()) {
    const std::vector<Pixel16> direct = directDrawing(shape.direct);
    WmfWriter w;
    shape.wmf(w);
    const std::vector<uint8_t> wmf = w.finish(true, 0, 0, kW, kH, 96);
    MetafilePicture fromWmf;
    ASSERT_TRUE(fromWmf.loadWmfBytes(wmf.data(), wmf.size(), 640, 480)) << shape.name;
    ASSERT_EQ(fromWmf.width(), static_cast<uint32_t>(kW));
    expectAlike(pixelsOf(fromWmf), direct, shape.name);

    EmfWriter e;
    shape.emf(e);
    const std::vector<uint8_t> emf = e.finish(0, 0, kW, kH);
    MetafilePicture fromEmf;
    ASSERT_TRUE(fromEmf.loadEmfBytes(emf.data(), emf.size())) << shape.name;
    expectAlike(pixelsOf(fromEmf), direct, shape.name);
  }
}

TEST(MetafilePicture, SizesComeFromTheHeaders) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool enhanced;
    uint32_t width, height;
  };
  WmfWriter plain;
  EmfWriter emf;
  const std::vector<Case> cases = {
      {"placeable at 1440 per inch", WmfWriter{}.finish(true, 0, 0, 1440, 720, 1440), false, 96, 48},
      {"placeable at 0 per inch", WmfWriter{}.finish(true, 0, 0, 96, 48, 0), false, 96, 48},
      {"placeable, rounded", WmfWriter{}.finish(true, 0, 0, 1000, 500, 1440), false, 67, 33},
      {"plain", plain.finish(false, 0, 0, 0, 0, 0), false, 640, 480},
      {"enhanced", emf.finish(10, 10, 110, 60), true, 100, 50},
  };
  for (const Case& c : cases) {
    const std::string path = fixtureDir() + "/sizes" + (c.enhanced ? ".emf" : ".wmf");
    writeFileBytes(path, c.bytes);
    MetafilePicture picture;
    const bool loaded = c.enhanced ? picture.loadEmf(path.c_str()) : picture.loadWmf(path.c_str(), 640, 480);
    ASSERT_TRUE(loaded) << c.name;
    EXPECT_EQ(picture.width(), c.width) << c.name;
    EXPECT_EQ(picture.height(), c.height) << c.name;
    for (Pixel16 p : pixelsOf(picture))
      ASSERT_EQ(p, kWhite) << c.name;
  }
  MetafilePicture picture;
  EXPECT_FALSE(picture.loadWmf("/nonexistent.wmf", 640, 480));
  EXPECT_FALSE(picture.loadEmf("/nonexistent.emf"));
  EXPECT_EQ(picture.image(), nullptr);
}

TEST(MetafilePicture, WindowAndMapModeScaleTheDrawing) {
  // A window ten times the picture's size: the rectangle from 100,100 to 500,300 covers 10,10 to 50,30.
  WmfWriter w;
  w.record(0x0103, {8});
  w.record(0x020B, {0, 0});
  w.record(0x020C, {480, 960});
  w.record(0x02FA, {5, 0, 0, 0, 0});
  w.record(0x02FC, concat(concat({0}, WmfWriter::colour(kBlue)), {0}));
  w.record(0x012D, {0});
  w.record(0x012D, {1});
  w.record(0x041B, {300, 500, 100, 100});
  const std::vector<uint8_t> wmf = w.finish(true, 0, 0, kW, kH, 96);
  MetafilePicture picture;
  ASSERT_TRUE(picture.loadWmfBytes(wmf.data(), wmf.size(), 0, 0));
  const PixelBuffer* image = picture.image();
  EXPECT_EQ(image->row16(20)[30], 0x001F);
  EXPECT_EQ(image->row16(11)[11], 0x001F);
  EXPECT_EQ(image->row16(5)[5], kWhite);
  EXPECT_EQ(image->row16(35)[60], kWhite);

  // The same through an enhanced metafile's world transform.
  EmfWriter e;
  auto f = [](float v) {
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits;
  };
  e.record(35, {f(0.1f), 0, 0, f(0.1f), 0, 0});
  e.record(39, {1, 0, static_cast<int32_t>(kBlue), 0});
  e.record(37, {1});
  e.record(37, {static_cast<int32_t>(0x80000008)});  // the stock null pen
  e.record(43, {100, 100, 500, 300});
  const std::vector<uint8_t> emf = e.finish(0, 0, kW, kH);
  ASSERT_TRUE(picture.loadEmfBytes(emf.data(), emf.size()));
  EXPECT_EQ(picture.image()->row16(20)[30], 0x001F);
  EXPECT_EQ(picture.image()->row16(5)[5], kWhite);
}

// A path filled after a saved state was restored: the brush of the saved state fills it.
TEST(MetafilePicture, FillsPathsWithTheRestoredBrush) {
  EmfWriter e;
  e.record(39, {1, 0, static_cast<int32_t>(kBlue), 0});
  e.record(37, {1});
  e.record(33, {});
  e.record(39, {2, 1, 0, 0});  // a null brush, selected and then dropped by the restore
  e.record(37, {2});
  e.record(34, {-1});
  e.record(59, {});
  e.record(27, {10, 10});
  e.record(54, {80, 10});
  e.record(54, {40, 40});
  e.record(61, {});
  e.record(60, {});
  e.record(62, {0, 0, kW, kH});
  const std::vector<uint8_t> emf = e.finish(0, 0, kW, kH);
  MetafilePicture picture;
  ASSERT_TRUE(picture.loadEmfBytes(emf.data(), emf.size()));
  expectAlike(pixelsOf(picture), directDrawing([](QPainter& p, bool outline) {
                if (outline) return;
                QPainterPath path(QPointF(10, 10));
                path.lineTo(80, 10);
                path.lineTo(40, 40);
                path.closeSubpath();
                p.fillPath(path, QColor(0, 0, 255));
              }),
              "path");
}

// A clip path far taller than the image still clips to its part on the image.
TEST(MetafilePicture, ClipsToATallPathsPartOnTheImage) {
  EmfWriter e;
  e.record(59, {});
  e.record(27, {10, -150000});
  e.record(54, {60, 24});
  e.record(54, {10, 150000});
  e.record(61, {});
  e.record(60, {});
  e.record(67, {5});
  e.record(39, {1, 0, static_cast<int32_t>(kBlue), 0});
  e.record(37, {1});
  e.record(43, {0, 0, kW, kH});
  const std::vector<uint8_t> emf = e.finish(0, 0, kW, kH);
  MetafilePicture picture;
  ASSERT_TRUE(picture.loadEmfBytes(emf.data(), emf.size()));
  EXPECT_EQ(picture.image()->row16(20)[30], 0x001F);
  EXPECT_EQ(picture.image()->row16(20)[70], kWhite);
  EXPECT_EQ(picture.image()->row16(20)[5], kWhite);
}

TEST(MetafilePicture, StretchesBitmapsAndClips) {
  // A 2 x 2 bitmap, bottom-up: red, green in the lower row; blue, white in the upper one.
  std::vector<int> dib = {40, 0, 2, 0, 2, 0, 1, 24, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const uint8_t bits[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  for (int i = 0; i < 16; i += 2)
    dib.push_back(bits[i] | (bits[i + 1] << 8));
  WmfWriter w;
  w.record(0x0416, {48, 96, 0, 48});  // keep the right half only
  w.record(0x0F43, concat({0x0020, 0x00CC, 0, 2, 2, 0, 0, 40, 40, 4, 30}, dib));
  const std::vector<uint8_t> wmf = w.finish(true, 0, 0, kW, kH, 96);
  MetafilePicture picture;
  ASSERT_TRUE(picture.loadWmfBytes(wmf.data(), wmf.size(), 0, 0));
  // The bitmap covers 30,4 to 70,44; the clip leaves what lies right of 48.
  const PixelBuffer* image = picture.image();
  EXPECT_EQ(image->row16(10)[40], kWhite);  // blue, clipped away
  EXPECT_EQ(image->row16(34)[40], kWhite);  // red, clipped away
  EXPECT_EQ(image->row16(34)[49], 0xF800);  // red, inside the clip
  EXPECT_EQ(image->row16(10)[60], kWhite);  // the upper right pixel is white
  EXPECT_EQ(image->row16(30)[60], 0x07E0);  // lower right green
  EXPECT_EQ(image->row16(10)[75], kWhite);  // right of the bitmap
}

// Records that are broken in every way end the play or are skipped, and never hang.
TEST(MetafilePicture, BrokenRecordsNeverHangOrCrash) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool enhanced;
  };
  std::vector<Case> cases;
  {
    WmfWriter w;
    w.record(0x012D, {99});  // an object that is not there
    w.record(0x01F0, {70});
    w.record(0x0324, {5000, 1, 2});  // more points than the record holds
    w.record(0x0538, {3, 2});
    w.record(0x0F43, concat({0x0020, 0x00CC, 0, 2, 2, 0, 0, 40, 40, 4, 4}, {40, 0, 1000, 0, 1000, 0, 1, 24}));
    w.record(0x0521, {200, 0x4141});
    w.word(0);  // a record of size zero
    w.word(0);
    w.word(0x041B);
    cases.push_back({"wmf objects, counts and a zero size", w.finish(true, 0, 0, kW, kH, 96), false});
  }
  {
    WmfWriter w;
    w.word(60000);  // runs past the data
    w.word(0);
    w.word(0x041B);
    cases.push_back({"wmf size past the end", w.finish(false, 0, 0, 0, 0, 0), false});
  }
  {
    EmfWriter e;
    e.record(37, {1000});
    e.record(3, {0, 0, 0, 0, 100000, 1});
    e.record(8, {0, 0, 0, 0, 5, 1000, 1, 1});
    e.record(84, {0, 0, 0, 0, 1, 0, 0, 8, 12, 1000000, 76, 0});
    e.record(81, {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 80, 40, 120, 12, 0, 0xCC0020, 20, 20});
    e.record(75, {1000, 1});
    e.raw({70, 0, 0, 0, 13, 0, 0, 0, 0, 0, 0, 0, 0});  // odd size
    cases.push_back({"emf indices, counts, spans, odd size", e.finish(0, 0, kW, kH), true});
  }
  {
    EmfWriter e;
    e.raw({43, 0, 0, 0, 0, 0, 0, 0});  // size zero
    cases.push_back({"emf size zero", e.finish(0, 0, kW, kH), true});
  }
  {
    // Letters through a world transform that squeezes them flat.
    EmfWriter e;
    float squeeze[2] = {9.68f, -0.000158f};
    int32_t bits[2];
    std::memcpy(bits, squeeze, sizeof bits);
    e.record(35, {bits[0], 0, 0, bits[1], 0, 0});
    e.record(82, {1, -352, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    e.record(37, {1});
    e.record(84,
             {0, 0, 0, 0, 1, 0, 0, 10, 10, 4, 76, 0, 0, 0, 0, 0, 0, 'A' | ('b' << 16), 'c' | ('d' << 16)});
    cases.push_back({"emf text squeezed flat", e.finish(0, 0, kW, kH), true});
  }
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    MetafilePicture picture;
    const bool loaded = c.enhanced ? picture.loadEmfBytes(c.bytes.data(), c.bytes.size())
                                   : picture.loadWmfBytes(c.bytes.data(), c.bytes.size(), kW, kH);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.name;
    if (loaded) {
      OwnedBuffer target(20, 10);
      picture.drawInto(target.buffer);
    }
  }
  // A file shorter than the size its header gives is refused.
  std::vector<uint8_t> cut = WmfWriter{}.finish(true, 0, 0, kW, kH, 96);
  cut.resize(cut.size() - 2);
  MetafilePicture picture;
  EXPECT_FALSE(picture.loadWmfBytes(cut.data(), cut.size(), kW, kH));
  std::vector<uint8_t> emf = EmfWriter{}.finish(0, 0, kW, kH);
  emf.resize(emf.size() - 4);
  EXPECT_FALSE(picture.loadEmfBytes(emf.data(), emf.size()));
  EXPECT_FALSE(picture.loadEmfBytes(emf.data(), 99));
}

// Edges are blended with what lies under them, except where a record mixes its colours with the
// image's (a raster operation), which takes whole pixels: each has the mixed colour or none.
TEST(MetafilePicture, BlendsEdgesExceptUnderRasterOperations) {
  struct Case {
    const char* name;
    int32_t rop2;
    Pixel16 inside;
    bool blended;
  };
  const Case cases[] = {
      {"copy", 13, 0x001F, true}, {"xor", 7, 0xFFE0, false},  // white exclusive-or blue: yellow
  };
  for (const Case& c : cases) {
    EmfWriter e;
    e.record(20, {c.rop2});
    e.record(39, {1, 0, static_cast<int32_t>(kBlue), 0});
    e.record(37, {1});
    e.record(37, {static_cast<int32_t>(0x80000008)});  // the stock null pen
    e.record(42, {10, 5, 85, 43});
    const std::vector<uint8_t> emf = e.finish(0, 0, kW, kH);
    MetafilePicture picture;
    ASSERT_TRUE(picture.loadEmfBytes(emf.data(), emf.size())) << c.name;
    int between = 0;
    for (Pixel16 p : pixelsOf(picture))
      between += p != kWhite && p != c.inside;
    EXPECT_EQ(picture.image()->row16(24)[47], c.inside) << c.name;
    if (c.blended) {
      EXPECT_GT(between, 40) << c.name << ": no blended edge pixels";
    } else {
      EXPECT_EQ(between, 0) << c.name;
    }
  }
}

// Metafiles as vector editors, office suites and plotting tools write them (tests/media/metafiles
// holds their sources and the commands that made them). Each loads at its size and shows its
// shapes and text where its source drew them, given as fractions of the picture.
TEST(MetafilePicture, LoadsAndDrawsFilesFromRealTools) {
  struct Colour {
    double x, y;
    QRgb rgb;
  };
  struct Case {
    const char* file;
    uint32_t width, height;
    std::vector<Colour> colours;
    QRectF text;  // a part of the picture that must hold dark glyph pixels; empty for none
  };
  // drawing.svg (160 x 120): a blue rectangle, a red ellipse, a green curve, a yellow triangle
  // and a black line across at y = 60.
  const std::vector<Colour> drawing = {{35 / 160.0, 30 / 120.0, qRgb(0, 0, 255)},
                                       {115 / 160.0, 35 / 120.0, qRgb(255, 0, 0)},
                                       {60 / 160.0, 100 / 120.0, qRgb(0, 160, 0)},
                                       {127 / 160.0, 102 / 120.0, qRgb(255, 204, 0)},
                                       {3 / 160.0, 3 / 120.0, qRgb(255, 255, 255)}};
  // page.svg (800 x 560), with "Vorel" in its lower right quarter.
  const std::vector<Colour> page = {{190 / 800.0, 140 / 560.0, qRgb(0x20, 0x40, 0xC0)},
                                    {580 / 800.0, 160 / 560.0, qRgb(0xE0, 0x20, 0x20)},
                                    {300 / 800.0, 480 / 560.0, qRgb(0x10, 0xA0, 0x10)},
                                    {700 / 800.0, 500 / 560.0, qRgb(255, 255, 255)}};
  const QRectF pageText(420 / 800.0, 360 / 560.0, 200 / 800.0, 65 / 560.0);
  // text.fodg: a page 190 x 277 mm with a rectangle and an ellipse at its top and "Puzzle" below.
  const std::vector<Colour> office = {{25 / 190.0, 15 / 277.0, qRgb(0x20, 0x40, 0xC0)},
                                      {80 / 190.0, 15 / 277.0, qRgb(0xE0, 0x20, 0x20)},
                                      {150 / 190.0, 200 / 277.0, qRgb(255, 255, 255)}};
  const QRectF officeText(0, 35 / 277.0, 50 / 190.0, 20 / 277.0);
  const std::vector<Case> cases = {
      {"inkscape-drawing.wmf", 160, 120, drawing, {}},
      {"inkscape-drawing.emf", 2030, 1511, drawing, {}},
      {"inkscape-page.wmf", 800, 560, page, pageText},
      {"inkscape-page.emf", 801, 563, page, pageText},
      {"libreoffice-drawing.wmf", 150, 109, drawing, {}},
      {"libreoffice-drawing.emf", 149, 108, drawing, {}},
      {"libreoffice-text.wmf", 718, 1047, office, officeText},
      {"libreoffice-text.emf", 717, 1046, office, officeText},
      // shapes.fig: a blue rectangle, a red ellipse, a green triangle and "Puzzle".
      {"fig2dev-shapes.emf",
       444,
       348,
       {{0.23, 0.23, qRgb(0, 0, 255)}, {0.77, 0.22, qRgb(255, 0, 0)}, {0.12, 0.89, qRgb(0, 255, 0)}},
       QRectF(0.55, 0.77, 0.26, 0.09)},
      // plot.gp: the title "Waves" above a purple sine curve.
      {"gnuplot-plot.emf", 319, 239, {{0.05, 0.95, qRgb(255, 255, 255)}}, QRectF(0.4, 0.03, 0.2, 0.1)},
  };
  for (const Case& c : cases) {
    const std::string path = std::string(VV_METAFILE_FIXTURES) + "/" + c.file;
    const bool enhanced = path.ends_with(".emf");
    MetafilePicture picture;
    if (!(enhanced ? picture.loadEmf(path.c_str()) : picture.loadWmf(path.c_str(), 640, 480))) {
      ADD_FAILURE() << c.file << " refused";
      continue;
    }
    EXPECT_EQ(picture.width(), c.width) << c.file;
    EXPECT_EQ(picture.height(), c.height) << c.file;
    const PixelBuffer* image = picture.image();
    for (const Colour& colour : c.colours) {
      const int x = static_cast<int>(colour.x * image->width);
      const int y = static_cast<int>(colour.y * image->height);
      const uint32_t rgb = pixelToRgb32(image->row16(y)[x]);
      EXPECT_NEAR(qRed(rgb), qRed(colour.rgb), 12) << c.file << " at " << x << "," << y;
      EXPECT_NEAR(qGreen(rgb), qGreen(colour.rgb), 12) << c.file << " at " << x << "," << y;
      EXPECT_NEAR(qBlue(rgb), qBlue(colour.rgb), 12) << c.file << " at " << x << "," << y;
    }
    if (c.text.isEmpty()) continue;
    const QRect text(QPoint(static_cast<int>(c.text.left() * image->width),
                            static_cast<int>(c.text.top() * image->height)),
                     QPoint(static_cast<int>(c.text.right() * image->width),
                            static_cast<int>(c.text.bottom() * image->height)));
    int dark = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
      for (int x = text.left(); x <= text.right(); ++x)
        dark += qGray(pixelToRgb32(image->row16(y)[x])) < 96;
    EXPECT_GT(dark, text.width() * text.height() / 50) << c.file << ": no text drawn";
  }
}

// The same files cut short are refused: each ends with records that run past what is there.
TEST(MetafilePicture, RefusesRealFilesCutShort) {
  for (const char* file :
       {"inkscape-drawing.wmf", "libreoffice-text.wmf", "inkscape-page.emf", "gnuplot-plot.emf"}) {
    std::vector<uint8_t> bytes = readFileBytes(std::string(VV_METAFILE_FIXTURES) + "/" + file);
    ASSERT_GT(bytes.size(), 100u) << file;
    bytes.resize(bytes.size() - 10);
    MetafilePicture picture;
    const bool enhanced = std::string(file).ends_with(".emf");
    EXPECT_FALSE(enhanced ? picture.loadEmfBytes(bytes.data(), bytes.size())
                          : picture.loadWmfBytes(bytes.data(), bytes.size(), 640, 480))
        << file;
  }
}

// A picture made to be slow, 4096 x 4096 and full of ellipses covering all of it, draws within a
// moment whether it holds a thousand or a hundred thousand of them: the ellipses drawn before
// the budget was spent show, and a rectangle after them is never reached.
TEST(MetafilePicture, DrawsPicturesMadeToBeSlowWithinABudget) {
  for (int ellipses : {1000, 100000}) {
    WmfWriter w;
    w.objects = 2;
    w.record(0x02FC, concat(concat({0}, WmfWriter::colour(kBlue)), {0}));
    w.record(0x012D, {0});
    for (int i = 0; i < ellipses; ++i)
      w.record(0x0418, {4096, 4096, 0, 0});
    w.record(0x02FC, concat(concat({0}, WmfWriter::colour(kRed)), {0}));
    w.record(0x012D, {1});
    w.record(0x041B, {64, 64, 0, 0});
    const std::vector<uint8_t> wmf = w.finish(true, 0, 0, 4096, 4096, 96);
    const auto start = std::chrono::steady_clock::now();
    MetafilePicture picture;
    ASSERT_TRUE(picture.loadWmfBytes(wmf.data(), wmf.size(), 640, 480)) << ellipses;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8)) << ellipses;
    ASSERT_EQ(picture.width(), 4096u);
    EXPECT_EQ(picture.image()->row16(2048)[2048], 0x001F) << ellipses;
    EXPECT_EQ(picture.image()->row16(32)[32], kWhite)
        << ellipses;  // outside the ellipse, inside the rectangle
  }
}

}  // namespace
