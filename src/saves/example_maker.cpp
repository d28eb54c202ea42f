// Makes an example saved puzzle at build time with the game's own save writer: the picture is
// opened as the game opens it, cut into a fresh scatter, one frame is composed for the
// thumbnail, and the puzzle is saved naming the picture as it will lie beside the file.
//
//   saves_example_maker PICTURE STORED-NAME COLUMNS ROWS SEED OUTPUT.pzk
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/message.h"
#include "game/game.h"
#include "game/headless_shell.h"
#include "game/memory_display.h"
#include "puzzle/board_geometry.h"
#include "puzzle/random.h"
#include "saves/example_picture.h"
#include "saves/saved_puzzles.h"
#include "saves/saves_prompts.h"

namespace {

class ExamplePrompts final : public SavesPrompts {
 public:
  explicit ExamplePrompts(std::string path) : m_path(std::move(path)) {}
  std::string chooseSavePath() override { return m_path; }
  void restoreBroking() override {}
  void saveFailed(const std::string& path, const std::string& reason) override {
    std::fprintf(stderr, "%s\n", saveFailedText(path, reason).c_str());
  }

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

  seedRandom(seed);
  // Time stands still and nothing is shown: the game only has to compose one frame.
  HeadlessShell shell(0, 1000);
  const BoardGeometry board;
  MemoryDisplay display(board.boardWidth, board.boardHeight);
  Game game(shell, display);
  shell.makePicture = [&game] { return std::make_unique<ExamplePicture>(game.geometry()); };
  game.SetBackdrop(Backdrop{0x4A69, 1, 1});
  std::unique_ptr<GamePicture> opened = shell.CreatePicture();
  if (!opened->open(picture, game.sourceParam())) {
    std::fprintf(stderr, "cannot open %s\n", picture.c_str());
    return 1;
  }
  // Four fifths of the board is the picture area a fresh game starts from as well.
  if (!game.StartFromPicture(std::move(opened), columns, rows, true, true)) {
    std::fprintf(stderr, "cannot cut %d x %d\n", columns, rows);
    return 1;
  }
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
