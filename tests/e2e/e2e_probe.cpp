// Looks at screenshots for the end-to-end scenarios. Rectangles are x y width height in
// screen pixels; every command prints its finding and exits 0 when it holds, 1 when it does
// not, 2 on bad arguments or unreadable images.
//
//   e2e_probe diff A B x y w h MIN        at least MIN pixels of the rectangle differ
//   e2e_probe same A B x y w h MAX        at most MAX pixels of the rectangle differ
//   e2e_probe piece A x y w h             prints "X Y": the centre of a 15 x 15 square of the
//                                         rectangle that holds no background pixel
//   e2e_probe patch A x1 y1 B x2 y2 R     the (2R+1)^2 squares around the two points are equal
//   e2e_probe background A x y w h MAX%   at most MAX percent of the rectangle is background
//   e2e_probe darker A B x y w h          the rectangle of B is clearly darker than that of A
//
// The background is the colour most common in the rectangle of image A.
#include <QColor>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

struct Rect {
  int x, y, w, h;
};

QImage load(const char* path) {
  QImage image(QString::fromLocal8Bit(path));
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

Rect rectArgs(char** argv) {
  return Rect{std::atoi(argv[0]), std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3])};
}

bool inside(const QImage& image, const Rect& r) {
  return r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= image.width() &&
         r.y + r.h <= image.height();
}

long differing(const QImage& a, const QImage& b, const Rect& r) {
  long count = 0;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) ++count;
    }
  }
  return count;
}

QRgb background(const QImage& image, const Rect& r) {
  std::map<QRgb, int> counts;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x)
      ++counts[image.pixel(x, y)];
  }
  QRgb best = 0;
  int bestCount = -1;
  for (const auto& [colour, count] : counts) {
    if (count > bestCount) {
      best = colour;
      bestCount = count;
    }
  }
  return best;
}

double brightness(const QImage& image, const Rect& r) {
  double sum = 0;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x)
      sum += qGray(image.pixel(x, y));
  }
  return sum / (static_cast<double>(r.w) * r.h);
}

int usage() {
  std::fprintf(stderr, "usage: e2e_probe diff|same|piece|patch|background|darker ...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string command = argv[1];
  const QImage a = load(argv[2]);
  if (a.isNull()) return usage();

  if ((command == "diff" || command == "same" || command == "darker") && argc >= 8) {
    const QImage b = load(argv[3]);
    const Rect r = rectArgs(argv + 4);
    if (b.isNull() || b.size() != a.size() || !inside(a, r)) return usage();
    if (command == "darker") {
      const double before = brightness(a, r), after = brightness(b, r);
      std::printf("brightness %.1f -> %.1f\n", before, after);
      return after < before * 0.8 ? 0 : 1;
    }
    if (argc < 9) return usage();
    const long count = differing(a, b, r);
    const long limit = std::atol(argv[8]);
    std::printf("%ld pixels differ\n", count);
    return command == "diff" ? (count >= limit ? 0 : 1) : (count <= limit ? 0 : 1);
  }
  if (command == "piece" && argc >= 7) {
    const Rect r = rectArgs(argv + 3);
    if (!inside(a, r)) return usage();
    const QRgb bg = background(a, r);
    constexpr int kHalf = 7;
    // Scan from the middle outward in rows, so that the point found lies well inside the area.
    for (int y = r.y + kHalf; y < r.y + r.h - kHalf; y += 5) {
      for (int x = r.x + kHalf; x < r.x + r.w - kHalf; x += 5) {
        bool clear = true;
        for (int dy = -kHalf; dy <= kHalf && clear; ++dy) {
          for (int dx = -kHalf; dx <= kHalf && clear; ++dx) {
            const QRgb p = a.pixel(x + dx, y + dy);
            if (p == bg || qGray(p) < 8) clear = false;
          }
        }
        if (clear) {
          std::printf("%d %d\n", x, y);
          return 0;
        }
      }
    }
    std::printf("no piece\n");
    return 1;
  }
  if (command == "patch" && argc >= 9) {
    const QImage b = load(argv[5]);
    const int x1 = std::atoi(argv[3]), y1 = std::atoi(argv[4]);
    const int x2 = std::atoi(argv[6]), y2 = std::atoi(argv[7]);
    const int radius = std::atoi(argv[8]);
    const Rect r1{x1 - radius, y1 - radius, 2 * radius + 1, 2 * radius + 1};
    const Rect r2{x2 - radius, y2 - radius, 2 * radius + 1, 2 * radius + 1};
    if (b.isNull() || !inside(a, r1) || !inside(b, r2)) return usage();
    long count = 0;
    for (int dy = 0; dy < r1.h; ++dy) {
      for (int dx = 0; dx < r1.w; ++dx) {
        if (a.pixel(r1.x + dx, r1.y + dy) != b.pixel(r2.x + dx, r2.y + dy)) ++count;
      }
    }
    std::printf("%ld of %d pixels differ\n", count, r1.w * r1.h);
    return count == 0 ? 0 : 1;
  }
  if (command == "background" && argc >= 8) {
    const Rect r = rectArgs(argv + 3);
    if (!inside(a, r)) return usage();
    const QRgb bg = background(a, r);
    long count = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        if (a.pixel(x, y) == bg) ++count;
      }
    }
    const double percent = 100.0 * count / (static_cast<double>(r.w) * r.h);
    std::printf("%.1f%% background (#%06x)\n", percent, bg & 0xFFFFFF);
    return percent <= std::atof(argv[7]) ? 0 : 1;
  }
  return usage();
}
