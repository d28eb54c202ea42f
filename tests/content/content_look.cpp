// content_look OUT_DIR: renders the built-in content as the game shows it, into PNG files for
// looking at by eye: the skin's animations on the default button colour, the end banner and
// link over a darkened board, the magnifier over a board, and frames of the default video.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "archive/archive.h"
#include "archive/skin_archive.h"
#include "archive/sprite_animation.h"
#include "archive/sprite_image.h"
#include "media/avi_reader.h"
#include "resource_bytes.h"

namespace {

// Drives the archive, sprite and video readers and composes their output into PNG sheets. main
// opens the start-up package's video once and passes that reader to endPanel and lensOverBoard,
// which take their board pictures from it through videoFrame. Scenes, boards and video stills are
// built in 16-bit 5-6-5 buffers and converted by fromPixels, while the skin's buttons are painted
// straight into 32-bit images. Each sheet function returns false if something it needs is absent
// or the PNG cannot be saved, and main turns that into the exit code.
constexpr uint32_t kButtonColour = 144;  // the start-up package's, as 0x00RRGGBB

QImage fromPixels(const std::vector<uint16_t>& pixels, int width, int height) {
  // The image only borrows the vector's memory, at two bytes per pixel. Converting to another
  // format makes a real copy, so the result stays valid after the vector is gone.
  QImage image(reinterpret_cast<const uchar*>(pixels.data()), width, height, width * 2, QImage::Format_RGB16);
  return image.convertToFormat(QImage::Format_RGB32);
}

// The button's five-ring bevel, raised.
void bevel(QImage& button) {
  const int w = button.width(), h = button.height();
  const auto add = [&](int x, int y, int delta) {
    QRgb& p = reinterpret_cast<QRgb*>(button.scanLine(y))[x];
    // Each channel is clamped so that it cannot spill into its neighbour: 200 + 125 gives 255, not
    // 325.
    p = qRgb(std::clamp(qRed(p) + delta, 0, 255), std::clamp(qGreen(p) + delta, 0, 255),
             std::clamp(qBlue(p) + delta, 0, 255));
  };
  // Ring i lies i pixels in from the edge, and its strength falls 125, 100, 75, 50, 25. The top
  // and left are lightened and the bottom and right darkened.
  for (int i = 0; i < 5; ++i) {
    const int d = 125 - 25 * i;
    for (int x = i; x < w - i; ++x) {
      add(x, i, d);
      add(x, h - 1 - i, -d);
    }
    // The row loop has already shaded the ring's corners, so the columns leave them out; otherwise
    // they would be shaded twice.
    for (int y = i + 1; y < h - 1 - i; ++y) {
      add(i, y, d);
      add(w - 1 - i, y, -d);
    }
  }
}

// Paints one frame block over the button. The block opens with inclusive left, top, right and
// bottom edges, hence the + 1 in the sizes: edges 4 and 27 give a width of 24.
void drawButtonFrame(const QByteArray& block, QImage& button) {
  const int x0 = static_cast<int>(u32At(block, 0)), y0 = static_cast<int>(u32At(block, 4));
  const int w = static_cast<int>(u32At(block, 8)) - x0 + 1, h = static_cast<int>(u32At(block, 12)) - y0 + 1;
  const int bits = u16At(block, 30);
  // 8-bit rows are padded to a multiple of four bytes, so a width of 30 takes 32. Rows of
  // four-byte pixels need no padding.
  const int rowBytes = bits == 8 ? (w + 3) & ~3 : w * 4;
  // Pixels follow the 56-byte header, or, at 8 bits, the 256 palette entries of four bytes that
  // come after it.
  const int rows = 56 + (bits == 8 ? 1024 : 0);
  // A block with an empty rectangle or too few bytes for its rows leaves the button as it was.
  if (w <= 0 || h <= 0 || block.size() < rows + rowBytes * h) return;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = bits == 8
                             ? u32At(block, 56 + 4 * static_cast<uint8_t>(block[rows + y * rowBytes + x]))
                             : u32At(block, rows + y * rowBytes + 4 * x);
      // Colour zero is transparent and lets the button colour through. Pixels outside the button
      // are dropped, because the frame's edges come from the data.
      if (c != 0 && button.rect().contains(x0 + x, y0 + y))
        reinterpret_cast<QRgb*>(button.scanLine(y0 + y))[x0 + x] = 0xFF000000u | c;
    }
  }
}

// Lays out one row per skin entry and one column per frame. The resource is first written to a
// temporary file because the skin archive is opened by directory and file name.
bool skinSheet(const QString& out) {
  QTemporaryDir dir;
  QFile file(dir.filePath("kx73.but"));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(builtResource("KX73BUT/190"));
  // Closing flushes the buffered bytes, so the archive opened next finds the whole file.
  file.close();
  ArchiveFiles files;
  auto skin = SkinArchive::open(files, dir.path().toLocal8Bit().constData(), "kx73.but", 0);
  if (!skin) return false;
  constexpr int kScale = 3;
  QImage sheet(1400, static_cast<int>(skin->entryCount()) * (32 * kScale + 8) + 8, QImage::Format_RGB32);
  sheet.fill(QColor(48, 48, 56));
  QPainter p(&sheet);
  p.setPen(Qt::white);
  for (uint32_t i = 0; i < skin->entryCount(); ++i) {
    SkinEntryInfo info;
    skin->entryAt(i, &info);
    uint32_t size = 0;
    const uint8_t* data = skin->entryByName(info.name, &size);
    if (!data) return false;
    // This copies the data, so the entry can be released on the next line and still be read below.
    const QByteArray entry(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    skin->releaseEntry(info.name);
    const int top = 8 + static_cast<int>(i) * (32 * kScale + 8);
    p.drawText(8, top + 50, info.name);
    const int width = std::string(info.name).rfind("home", 0) == 0 ? 64 : 32;
    for (uint32_t f = 0; f < u32At(entry, 0); ++f) {
      // The frame table starts at byte 24 with 16 bytes per frame, so frame 2 is at 56. The value
      // at + 8 is also used as the length of the block returned.
      const int at = 24 + 16 * static_cast<int>(f);
      const auto block = skin->readBlock(u32At(entry, at + 4), u32At(entry, at + 8), u32At(entry, at + 12));
      if (!block) return false;
      QImage button(width, 32, QImage::Format_RGB32);
      button.fill(0xFF000000u | kButtonColour);
      drawButtonFrame(QByteArray(reinterpret_cast<const char*>(block.get()), u32At(entry, at + 8)), button);
      // The bevel comes last so that it shades the picture's edges as well as the plain button.
      bevel(button);
      p.drawImage(80 + static_cast<int>(f) * (width * kScale + 6), top,
                  button.scaled(width * kScale, 32 * kScale));
    }
  }
  return sheet.save(out);
}

// Every call fills a new buffer, so callers may paint over the frame they get. The pitch is in
// bytes: 640 pixels of two bytes make 1280.
std::vector<uint16_t> videoFrame(AviReader& reader, int n) {
  std::vector<uint16_t> pixels(640 * 480);
  PixelBuffer target{nullptr, nullptr, reinterpret_cast<uint8_t*>(pixels.data()), 640, 480, 1280};
  reader.readFrame(n, target);
  return pixels;
}

bool endPanel(AviReader& reader, const QString& out) {
  const QByteArray bytes = builtResource("FINITA/196");
  Archive archive(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<uint32_t>(bytes.size()));
  SpriteImage* make = archive.objectByName("make");
  // The cast gives null both for an absent object and for one that is not an animation, so one
  // test below covers both.
  auto* link = dynamic_cast<SpriteAnimation*>(archive.objectByName("vorel"));
  if (!make || !link) return false;
  make->load();
  link->load();
  QImage both(640 * 2, 480, QImage::Format_RGB32);
  QPainter p(&both);
  // The left half shows the link's frame 0 and the right half its frame 1. The board is fetched
  // anew each time because the panel is painted into it.
  for (int hot = 0; hot < 2; ++hot) {
    std::vector<uint16_t> board = videoFrame(reader, 60);
    PixelBuffer target{nullptr, nullptr, reinterpret_cast<uint8_t*>(board.data()), 640, 480, 1280};
    link->message(sprite_message::kFaze, hot);
    const int mw = make->geometry().width, mh = make->geometry().height;
    const int lw = link->geometry().width, lh = link->geometry().height;
    const int w = std::max(mw, lw), x = (640 - w) / 2;
    // Darkens the panel area with a margin of 10 pixels, kept within the board's width. Shifting
    // halves all three channels at once, and the mask clears the bits that slid into the next
    // channel: 0xFFFF becomes 0x7FFF, then 0x7BEF.
    for (int y = 0; y <= mh + 20 + lh + 10; ++y)
      for (int px = std::max(0, x - 10); px <= std::min(639, x + w + 10); ++px)
        board[y * 640 + px] = static_cast<uint16_t>((board[y * 640 + px] >> 1) & 0x7BEF);
    make->drawAt(target, x, 10);
    link->drawAt(target, x, mh + 20);
    p.drawImage(hot * 640, 0, fromPixels(board, 640, 480));
  }
  return both.save(out);
}

// The magnifier as the game composes it, at zoom 2 over a frame of the video.
bool lensOverBoard(AviReader& reader, const QString& out) {
  const QByteArray tga = builtResource("LUPA/180");
  if (tga.size() < 18 + 768 + 300 * 364) return false;
  const auto palette = paletteFromBgrTriples(reinterpret_cast<const uint8_t*>(tga.constData() + 18));
  const auto* index = reinterpret_cast<const uint8_t*>(tga.constData() + 18 + 768);
  std::vector<uint16_t> board = videoFrame(reader, 90);
  // The glass reads from this untouched copy; reading from the board would pick up pixels already
  // enlarged.
  const std::vector<uint16_t> under = board;
  // At zoom 2 the glass shows a 150-pixel square starting at (135, 115). Lens pixel (150, 150)
  // then reads (210, 190), the very point it covers, so the centre stays in place.
  const int posX = 60, posY = 40, zoom = 2, side = 300 / zoom;
  const int sx = posX + (300 - side) / 2, sy = posY + (300 - side) / 2;
  for (int y = 0; y < 364 && posY + y < 480; ++y) {
    for (int x = 0; x < 300; ++x) {
      const uint16_t c = palette[index[y * 300 + x]];
      uint16_t& dest = board[(posY + y) * 640 + posX + x];
      if (c == 0xFFFF && y < 300)
        dest = under[(sy + y / zoom) * 640 + sx + x / zoom];
      else if (c != 0)
        dest = c;
    }
  }
  return fromPixels(board, 640, 480).save(out);
}

// Four moments of the example scene, composed back to front as its script orders them.
bool sceneSheet(const QString& out) {
  Archive archive(VV_SCENE_DIR "/pond.kvf", 0);
  const char* const backToFront[] = {"meadow", "sunrise", "window",    "ring",
                                     "duck",   "frog",    "dragonfly", "willow"};
  QImage sheet(640, 480, QImage::Format_RGB32);
  QPainter p(&sheet);
  for (int moment = 0; moment < 4; ++moment) {
    std::vector<uint16_t> pixels(320 * 240, 0);
    PixelBuffer target{nullptr, nullptr, reinterpret_cast<uint8_t*>(pixels.data()), 320, 240, 640};
    for (const char* name : backToFront) {
      SpriteImage* object = archive.objectByName(name);
      if (!object) return false;
      object->load();
      // The four moments select frames 0, 3, 6 and 9.
      object->message(sprite_message::kFaze, moment * 3);
      object->draw(target);
    }
    p.drawImage((moment % 2) * 320, (moment / 2) * 240, fromPixels(pixels, 320, 240));
  }
  return sheet.save(out);
}

}  // namespace

int main(int argc, char** argv) {
  // The platform is chosen when the application object is built, so this must come first. A value
  // already set in the environment is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fputs("usage: content_look OUT_DIR\n", stderr);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  const QByteArray package = builtResource("JIGSAW/175");
  AviReader reader;
  // The size test runs first, so the video's length at 617 is read only from a package that holds
  // the full record.
  if (package.size() < 633 ||
      !reader.openMemory(reinterpret_cast<const uint8_t*>(package.constData()) + 633, u32At(package, 617))) {
    std::fputs("content_look: no default video\n", stderr);
    return 1;
  }
  bool ok = skinSheet(out.filePath("skin.png"));
  // The call stands before && ok, so each sheet is still attempted after an earlier one has
  // failed.
  ok = endPanel(reader, out.filePath("end.png")) && ok;
  ok = lensOverBoard(reader, out.filePath("lens.png")) && ok;
  ok = sceneSheet(out.filePath("scene.png")) && ok;
  for (int n : {0, 60, 120, 179}) {
    ok = fromPixels(videoFrame(reader, n), 640, 480).save(out.filePath(QString("video%1.png").arg(n))) && ok;
  }
  return ok ? 0 : 1;
}
