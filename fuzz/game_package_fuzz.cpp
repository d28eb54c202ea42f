// The start-up package record read from bytes and the default puzzle started from it: the
// board, picture and grid it names are cut, scattered and drawn for a few ticks. Two bytes
// after the record give the picture source's natural width and height in tens of pixels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/message.h"
#include "game/game.h"
#include "game/headless_shell.h"
#include "game/package_record.h"
#include "puzzle/board_geometry.h"

namespace {

class StillPicture : public GamePicture {
 public:
  StillPicture(int32_t width, int32_t height) : m_width(width), m_height(height) {}
  bool open(const std::string&, uint32_t) override { return true; }
  void draw(PixelBuffer& picture) override {
    for (int y = 0; y < picture.height; ++y)
      std::fill_n(picture.row16(y), picture.width, static_cast<Pixel16>(y));
  }
  void control(uint32_t, uint32_t) override {}
  int32_t naturalWidth() const override { return m_width; }
  int32_t naturalHeight() const override { return m_height; }

 private:
  int32_t m_width, m_height;
};

// The frame buffer follows the board size the shell was given, as the real display does.
class FollowingDisplay : public GameDisplay {
 public:
  explicit FollowingDisplay(const HeadlessShell& shell) : m_shell(shell) {}
  PixelBuffer* frameBuffer() override {
    if (m_frame.width != m_shell.boardWidth || m_frame.height != m_shell.boardHeight) {
      m_storage.assign(
          static_cast<size_t>(std::max(m_shell.boardWidth, 0)) * std::max(m_shell.boardHeight, 0), 0);
      m_frame.pixels = m_storage.empty() ? nullptr : reinterpret_cast<uint8_t*>(m_storage.data());
      m_frame.width = m_shell.boardWidth;
      m_frame.height = m_shell.boardHeight;
      m_frame.pitch = 2 * m_shell.boardWidth;
    }
    return &m_frame;
  }
  bool present() override { return true; }
  void fillImage(PixelBuffer& image, Pixel16 value) override {
    for (int y = 0; y < image.height; ++y)
      std::fill_n(image.row16(y), image.width, value);
  }
  void copyImage(PixelBuffer& destination, int x, int y, const PixelBuffer& source) override {
    // The game promises a source that fits; a broken promise is a finding.
    if (x < 0 || y < 0 || x + source.width > destination.width || y + source.height > destination.height)
      std::abort();
    for (int row = 0; row < source.height; ++row)
      std::copy_n(source.row16(row), source.width, destination.row16(y + row) + x);
  }
  void darkenRect(int, int, int, int) override {}
  void tileImage(PixelBuffer&, const PixelBuffer&) override {}
  void scaleImage(PixelBuffer&, const PixelBuffer&) override {}

 private:
  const HeadlessShell& m_shell;
  std::vector<Pixel16> m_storage;
  PixelBuffer m_frame;
};

// Sizes within the game's limits are legitimate but slow to cut and draw; the fuzzer spends
// its time on small ones and on values outside the limits.
bool slow(int64_t side, int64_t limit) {
  return side > limit && side <= 10000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PackageRecord record;
  if (!record.read(data, size)) return 0;
  // The default puzzle's own sizes (an 800 x 600 board, a 640 x 480 picture) stay in.
  if (slow(record.boardWidth, 1024) || slow(record.boardHeight, 768) || slow(record.pictureWidth, 640) ||
      slow(record.pictureHeight, 480)) {
    return 0;
  }
  if (record.columns > 0 && record.rows > 0 && static_cast<int64_t>(record.columns) * record.rows > 100 &&
      static_cast<int64_t>(record.columns) * record.rows <= 10000) {
    return 0;
  }
  const int32_t naturalWidth = size > PackageRecord::kBytes ? data[PackageRecord::kBytes] * 10 : 320;
  const int32_t naturalHeight = size > PackageRecord::kBytes + 1 ? data[PackageRecord::kBytes + 1] * 10 : 240;

  HeadlessShell shell(40);
  shell.metrics = {1280, 1024, 4, 4, 20};
  const BoardGeometry board;
  shell.boardWidth = board.boardWidth;
  shell.boardHeight = board.boardHeight;
  shell.makePicture = [=] { return std::make_unique<StillPicture>(naturalWidth, naturalHeight); };
  FollowingDisplay display(shell);
  Game game(shell, display);
  game.SetProgramDirectory("/nonexistent/");
  if (game.StartFromPackage(record) != 1) std::abort();
  for (int tick = 0; tick < 3; ++tick)
    game.HandleMessage(kMsgTimer, 0, 0);
  game.HandleMessage(kMsgKeyDown, 'J', 0);
  game.HandleMessage(kMsgTimer, 0, 0);
  return 0;
}
