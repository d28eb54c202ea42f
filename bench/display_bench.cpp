// The display's pixel operations and presentation, each printed as a ratio to a memcpy of the
// bytes it writes, measured in the same run. Presentation paints the RGB16 frame the way the
// play area does: onto the offscreen backing store's 32-bit image, and through a real repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/frame_painter.h"
#include "platform/play_area.h"

#include "best_times.h"

namespace {

struct Size {
  int width, height;
};
constexpr Size kBoard{800, 600};
constexpr Size kLarge{1920, 1080};

std::string sizeName(Size s) {
  return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// Stands in for a window: it reports whatever depth the benchmark gives it and throws the frame
// away, so no painting is added to the display's own work.
class NullTarget : public PresentTarget {
 public:
  explicit NullTarget(int depth) : m_depth(depth) {}
  int screenDepth() const override { return m_depth; }
  // Handing the pixel address to DoNotOptimize keeps the compiler from treating the frame as
  // unused. constBits is used because bits could detach the image and add a deep copy to the
  // timing.
  void showFrame(const QImage& frame) override { benchmark::DoNotOptimize(frame.constBits()); }
  void forgetFrame() override {}

 private:
  int m_depth;
};

// A linear congruential generator that starts from 1 on every call, so each run works on the same
// pixels. The upper 16 bits are taken because the low bits of such a generator repeat quickly. The
// first state is 1 * 214013 + 2531011 = 2745024, which gives the pixel 41. The state wraps at 32
// bits, which is well defined for an unsigned type.
void fillNoise(PixelBuffer* b) {
  uint32_t state = 1;
  for (int y = 0; y < b->height; ++y) {
    for (int x = 0; x < b->width; ++x) {
      state = state * 214013 + 2531011;
      b->row16(y)[x] = static_cast<Pixel16>(state >> 16);
    }
  }
}

void memcpyFloor(benchmark::State& state, Size s) {
  // Two bytes per pixel, so 960000 bytes for 800x600. Both vectors are written when they are
  // built, so the first touch of their memory falls outside the timing.
  std::vector<uint8_t> from(static_cast<size_t>(s.width) * s.height * 2, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
}

void fill(benchmark::State& state, Size s) {
  Display display;
  PixelBuffer* image = display.createImage(s.width, s.height);
  for (auto _ : state) {
    display.fillImage(*image, 0x1234);
    benchmark::ClobberMemory();
  }
}

void copy(benchmark::State& state, Size s) {
  Display display;
  PixelBuffer* from = display.createImage(s.width, s.height);
  PixelBuffer* to = display.createImage(s.width, s.height);
  fillNoise(from);
  for (auto _ : state) {
    display.copyImage(*to, 0, 0, *from);
    benchmark::ClobberMemory();
  }
}

void darken(benchmark::State& state, Size s) {
  NullTarget target(32);
  Display display;
  display.init(&target, s.width, s.height);
  // The noise goes into the display's own frame, so init has to come first. It is laid down once,
  // and later iterations darken what earlier ones left.
  fillNoise(display.frameBuffer());
  for (auto _ : state) {
    display.darkenRect(0, 0, s.width - 1, s.height - 1);
    benchmark::ClobberMemory();
  }
}

void tile(benchmark::State& state, Size s) {
  Display display;
  // A side of 100 divides 800x600 evenly into 48 tiles, but not 1920x1080, where the last column
  // and row of tiles are cut.
  PixelBuffer* from = display.createImage(100, 100);
  PixelBuffer* to = display.createImage(s.width, s.height);
  fillNoise(from);
  for (auto _ : state) {
    display.tileImage(*to, *from);
    benchmark::ClobberMemory();
  }
}

void scale(benchmark::State& state, Size s) {
  Display display;
  // The target 800x600 is 1.25 times this source in both directions; 1920x1080 is 3 times as wide
  // but 2.25 times as high, so the two factors differ there.
  PixelBuffer* from = display.createImage(640, 480);
  PixelBuffer* to = display.createImage(s.width, s.height);
  fillNoise(from);
  for (auto _ : state) {
    display.scaleImage(*to, *from);
    benchmark::ClobberMemory();
  }
}

// The palette conversion of an 8-bit desktop.
void presentIndexed(benchmark::State& state, Size s) {
  NullTarget target(8);
  Display display;
  display.init(&target, s.width, s.height);
  fillNoise(display.frameBuffer());
  for (auto _ : state) {
    display.present();
    benchmark::ClobberMemory();
  }
}

// The play area's paint of the RGB16 view onto a 32-bit backing store image; with qtDraw, Qt's
// own drawImage of it instead, for comparison.
void presentPaint(benchmark::State& state, Size s, bool qtDraw) {
  NullTarget target(32);
  Display display;
  display.init(&target, s.width, s.height);
  fillNoise(display.frameBuffer());
  const QImage view = Display::imageView(*display.frameBuffer());
  QImage store(s.width, s.height, QImage::Format_ARGB32_Premultiplied);
  const QRegion whole(view.rect());
  for (auto _ : state) {
    // The painter is created and ended inside the loop in both variants, so its set-up cost is in
    // both figures and their difference comes from the drawing call.
    QPainter painter(&store);
    if (qtDraw) {
      painter.drawImage(0, 0, view);
    } else {
      paintFrame(painter, view, whole);
    }
    painter.end();
    benchmark::ClobberMemory();
  }
}

// The whole path: present on a shown play area, which repaints at once.
void presentPlayArea(benchmark::State& state, Size s) {
  // Declared before the area, which is built with a reference to it, and so destroyed after it.
  WindowSystem windows;
  PlayArea area(nullptr, windows);
  area.resize(s.width, s.height);
  area.show();
  // Qt delivers the show and first paint through events. They are worked off here so that the loop
  // times only presents to a window already on display.
  for (int i = 0; i < 10; ++i)
    QCoreApplication::processEvents();
  Display display;
  display.init(&area, s.width, s.height);
  fillNoise(display.frameBuffer());
  for (auto _ : state)
    display.present();
}

// Keeps each benchmark's time per iteration, so that the ratios can be printed after the run.
}  // namespace

int main(int argc, char** argv) {
  // The last argument 0 leaves a platform the caller has already set in place. This has to come
  // before QApplication, which picks its platform plugin when constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  for (Size s : {kBoard, kLarge}) {
    // The text after the slash is what pairs a benchmark with its floor in the printout below, so
    // every name registered here must end in it.
    const std::string n = sizeName(s);
    benchmark::RegisterBenchmark(("memcpy/" + n).c_str(), memcpyFloor, s);
    benchmark::RegisterBenchmark(("fillImage/" + n).c_str(), fill, s);
    benchmark::RegisterBenchmark(("copyImage/" + n).c_str(), copy, s);
    benchmark::RegisterBenchmark(("darkenRect/" + n).c_str(), darken, s);
    benchmark::RegisterBenchmark(("tileImage/" + n).c_str(), tile, s);
    benchmark::RegisterBenchmark(("scaleImage_from_640x480/" + n).c_str(), scale, s);
    benchmark::RegisterBenchmark(("present_8bit_conversion/" + n).c_str(), presentIndexed, s);
    benchmark::RegisterBenchmark(("present_qt_paint/" + n).c_str(), presentPaint, s, false);
    benchmark::RegisterBenchmark(("qt_drawImage_reference/" + n).c_str(), presentPaint, s, true);
    benchmark::RegisterBenchmark(("present_play_area/" + n).c_str(), presentPlayArea, s);
  }
  // Takes the library's own options, such as a filter, out of the arguments, and so must come
  // before the run.
  benchmark::Initialize(&argc, argv);
  BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nratio to memcpy of the same bytes (present target: within 4 x)\n");
  // The map is sorted by name, so the sizes of one operation stand together, 1920x1080 before
  // 800x600 because the names compare as text. The 4 x in the heading is only printed: no ratio
  // changes the exit code.
  for (const auto& [name, seconds] : reporter.best) {
    // From "fillImage/800x600" this leaves "800x600", and so finds "memcpy/800x600". A name
    // without a slash would be kept whole, because npos + 1 is 0, and would then find no floor.
    const std::string size = name.substr(name.find('/') + 1);
    const auto floor = reporter.best.find("memcpy/" + size);
    // Skips the floors themselves, and any size whose floor a filter left out of the run.
    if (floor == reporter.best.end() || name.rfind("memcpy/", 0) == 0) continue;
    std::printf("  %-40s %8.1f us  %6.2f x\n", name.c_str(), seconds * 1e6, seconds / floor->second);
  }
  benchmark::Shutdown();
  return 0;
}
