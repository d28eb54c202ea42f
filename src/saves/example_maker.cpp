// Makes an example saved puzzle at build time with the game's own save writer: the picture is
// opened as the game opens it, cut into a fresh scatter, one frame is composed for the
// thumbnail, and the puzzle is saved naming the picture as it will lie beside the file.
//
//   saves_example_maker PICTURE STORED-NAME COLUMNS ROWS SEED OUTPUT.pzk
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/play_flags.h"
#include "platform/message.h"
#include "puzzle/board_geometry.h"
#include "puzzle/random.h"
#include "saves/example_picture.h"
#include "saves/saved_puzzles.h"
#include "saves/saves_prompts.h"

namespace {

// Time stands still and nothing is shown: the game only has to compose one frame.
class ExampleShell final : public GameShell {
 public:
  uint32_t TickCount() override { return 1000; }
  LocalTime Now() override { return {}; }
  void SetTitle(const std::string&) override {}
  void SetCursor(GameCursor) override {}
  void PostKey(int) override {}
  void PlayClick() override {}
  void EnableButton(int, bool) override {}
  void SetButtonDown(int, bool) override {}
  void SetButtonColour(uint32_t) override {}
  void SetHomeTooltip(const std::string&) override {}
  void PictureOpened(GamePicture*) override {}
  void ApplyBoardSize(int32_t, int32_t) override {}
  bool LoadBackground(const std::string&) override { return false; }
  const PixelBuffer* Background() override { return nullptr; }
  std::unique_ptr<GamePicture> CreatePicture() override { return std::make_unique<ExamplePicture>(); }
  std::vector<uint8_t> ProgramResource(const char*, int) override { return {}; }
  std::string AskName(GameWindow, const std::string& name) override { return name; }
  void ShowTopTen(GameWindow, RecordsTable&) override {}
  bool OpenDocument(const std::string&, const std::string&) override { return false; }
};

// A frame buffer in memory with the display's pixel operations.
class ExampleDisplay final : public GameDisplay {
 public:
  ExampleDisplay(int width, int height) : m_pixels(static_cast<size_t>(width) * height, 0) {
    m_frame.pixels = reinterpret_cast<uint8_t*>(m_pixels.data());
    m_frame.width = width;
    m_frame.height = height;
    m_frame.pitch = 2 * width;
  }
  PixelBuffer* frameBuffer() override { return &m_frame; }
  bool present() override { return true; }
  void fillImage(PixelBuffer& image, Pixel16 value) override {
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        image.row16(y)[x] = value;
  }
  void copyImage(PixelBuffer& to, int x, int y, const PixelBuffer& from) override {
    for (int r = 0; r < from.height; ++r)
      for (int c = 0; c < from.width; ++c) {
        if (x + c >= 0 && x + c < to.width && y + r >= 0 && y + r < to.height)
          to.row16(y + r)[x + c] = from.row16(r)[c];
      }
  }
  void darkenRect(int x1, int y1, int x2, int y2) override {
    for (int y = std::max(std::min(y1, y2), 0); y <= std::min(std::max(y1, y2), m_frame.height - 1); ++y)
      for (int x = std::max(std::min(x1, x2), 0); x <= std::min(std::max(x1, x2), m_frame.width - 1); ++x)
        m_frame.row16(y)[x] = darkenPixel(m_frame.row16(y)[x]);
  }
  void tileImage(PixelBuffer& to, const PixelBuffer& from) override {
    if (from.width <= 0 || from.height <= 0) return;
    for (int y = 0; y < to.height; ++y)
      for (int x = 0; x < to.width; ++x)
        to.row16(y)[x] = from.row16(y % from.height)[x % from.width];
  }
  void scaleImage(PixelBuffer& to, const PixelBuffer& from) override {
    for (int y = 0; y < to.height; ++y)
      for (int x = 0; x < to.width; ++x)
        to.row16(y)[x] = from.row16(
            static_cast<int>(static_cast<int64_t>(y) * from.height /
                             to.height))[static_cast<int>(static_cast<int64_t>(x) * from.width / to.width)];
  }

 private:
  std::vector<uint16_t> m_pixels;
  PixelBuffer m_frame;
};

class ExamplePrompts final : public SavesPrompts {
 public:
  explicit ExamplePrompts(std::string path) : m_path(std::move(path)) {}
  std::string chooseSavePath() override { return m_path; }
  void restoreBroking() override {}

 private:
  std::string m_path;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s PICTURE STORED-NAME COLUMNS ROWS SEED OUTPUT.pzk\n", argv[0]);
    return 2;
  }
  const std::string picture = argv[1];
  const std::string storedName = argv[2];
  const int columns = std::atoi(argv[3]);
  const int rows = std::atoi(argv[4]);
  const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[5], nullptr, 10));
  const std::string output = argv[6];

  boardGeometry = BoardGeometry{};
  playFlags = PlayFlags{};
  seedRandom(seed);
  ExampleShell shell;
  ExampleDisplay display(boardGeometry.boardWidth, boardGeometry.boardHeight);
  Game game(shell, display);
  game.backgroundColour = 0x4A69;
  if (!game.SetGrid(columns, rows)) {
    std::fprintf(stderr, "cannot cut %d x %d\n", columns, rows);
    return 1;
  }
  game.source = shell.CreatePicture();
  if (!game.source->open(picture, game.sourceParam)) {
    std::fprintf(stderr, "cannot open %s\n", picture.c_str());
    return 1;
  }
  game.FitPicture();
  game.Scatter();
  game.active = 1;
  game.clockShown = 1;
  game.handler = &Game::PlayHandler;
  game.lastTick = shell.TickCount();
  game.HandleMessage(kMsgTimer, 1, 0);

  ExamplePrompts prompts(output);
  SavedPuzzles saves(game, shell, display, prompts, [&] { return storedName; });
  saves.savePuzzle();
  if (!saves.restorePuzzle(output)) {
    std::fprintf(stderr, "the example %s does not restore\n", output.c_str());
    return 1;
  }
  return 0;
}
