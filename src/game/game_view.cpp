// View sizes: growing and shrinking the board with its window, and the picture with a new cut
// of every piece at its size.
#include <algorithm>
#include <vector>

#include "game/game.h"
#include "puzzle/board_geometry.h"

namespace {

constexpr double kGrowth = 1.2;
constexpr double kShrink = 0.8;
// The picture keeps this much of the board free, on both sides together.
constexpr int32_t kPictureMargin = 10;
constexpr int32_t kMaxBoardSide = 10000;

int32_t scaled(int32_t size, double factor) {
  return static_cast<int32_t>(size * factor);
}

// The largest board whose window fits the screen.
int32_t maxBoardWidth(const ScreenMetrics& m) {
  return m.screenWidth - 2 * m.frameWidth;
}
int32_t maxBoardHeight(const ScreenMetrics& m) {
  return m.screenHeight - m.frameHeight - (m.frameHeight + m.captionHeight) - BoardGeometry::kToolbarHeight;
}

// Everything of a record but its mask.
void copyGeometry(PieceRecord& to, const PieceRecord& from) {
  to.x = from.x;
  to.y = from.y;
  to.homeX = from.homeX;
  to.homeY = from.homeY;
  to.width = from.width;
  to.height = from.height;
  to.orientation = from.orientation;
  to.index = from.index;
  std::copy(std::begin(from.edges), std::end(from.edges), std::begin(to.edges));
  std::copy(std::begin(from.corners), std::end(from.corners), std::begin(to.corners));
}

}  // namespace

void Game::GrowBoard() {
  const ScreenMetrics metrics = m_shell.Metrics();
  const int32_t w = std::min(scaled(boardGeometry.boardWidth, kGrowth), maxBoardWidth(metrics));
  const int32_t h = std::min(scaled(boardGeometry.boardHeight, kGrowth), maxBoardHeight(metrics));
  SetBoardSize(w, h);
}

void Game::ShrinkBoard() {
  const int32_t w =
      std::max({scaled(boardGeometry.boardWidth, kShrink),
                std::max(boardGeometry.pictureWidth, BoardGeometry::kMinPictureWidth) + kPictureMargin,
                BoardGeometry::kMinBoardWidth});
  const int32_t h =
      std::max(scaled(boardGeometry.boardHeight, kShrink),
               std::max(boardGeometry.pictureHeight, BoardGeometry::kMinPictureHeight) + kPictureMargin);
  SetBoardSize(w, h);
}

void Game::GrowPicture() {
  const int32_t w =
      std::min(scaled(boardGeometry.pictureWidth, kGrowth), boardGeometry.boardWidth - kPictureMargin);
  const int32_t h =
      std::min(scaled(boardGeometry.pictureHeight, kGrowth), boardGeometry.boardHeight - kPictureMargin);
  SetPictureSize(w, h);
}

void Game::ShrinkPicture() {
  const int32_t w = std::max(scaled(boardGeometry.pictureWidth, kShrink), BoardGeometry::kMinPictureWidth);
  const int32_t h = std::max(scaled(boardGeometry.pictureHeight, kShrink), BoardGeometry::kMinPictureHeight);
  SetPictureSize(w, h);
}

void Game::UpdateSizeButtons() {
  const BoardGeometry& g = boardGeometry;
  const bool roomForPicture =
      g.pictureWidth + kPictureMargin < g.boardWidth && g.pictureHeight + kPictureMargin < g.boardHeight;
  m_shell.EnableButton(kShrinkBoardButton, roomForPicture);
  m_shell.EnableButton(kGrowPictureButton, roomForPicture);
  m_shell.EnableButton(kShrinkPictureButton, g.pictureWidth > BoardGeometry::kMinPictureWidth &&
                                                 g.pictureHeight > BoardGeometry::kMinPictureHeight);
  const ScreenMetrics metrics = m_shell.Metrics();
  m_shell.EnableButton(kGrowBoardButton,
                       g.boardWidth < maxBoardWidth(metrics) || g.boardHeight < maxBoardHeight(metrics));
}

void Game::SetBoardSize(int32_t width, int32_t height) {
  if (width < 1 || height < 1 || width > kMaxBoardSide || height > kMaxBoardSide) return;
  if (width == boardGeometry.boardWidth && height == boardGeometry.boardHeight) return;
  const int32_t oldLeft = boardGeometry.pictureLeft;
  const int32_t oldTop = boardGeometry.pictureTop;
  boardGeometry.boardWidth = width;
  boardGeometry.boardHeight = height;
  boardGeometry.centrePicture();
  const int32_t dx = boardGeometry.pictureLeft - oldLeft;
  const int32_t dy = boardGeometry.pictureTop - oldTop;
  UpdateSizeButtons();
  AllocateShadowCanvas();
  // The shell keeps the window centred where it was, puts the pointer back where it was in the
  // window, moves the home button and resizes the toolbar and the display.
  m_shell.ApplyBoardSize(width, height);
  if (groups) {
    for (int32_t i = 0; i < groupCount; ++i) {
      if (!groups[i]) continue;
      groups[i]->MoveBy(dx, dy);
      groups[i]->KeepOnBoard();
    }
  }
  // The selection travels with the rest: left behind, it could lie beyond a smaller board's
  // edge, out of the player's reach once released.
  for (int32_t i = 0; i < selectionCount; ++i) {
    if (!selection[i]) continue;
    selection[i]->MoveBy(dx, dy);
    selection[i]->KeepOnBoard();
  }
  if (selectionCount > 0 || rubberBand) {
    selLeft += dx;
    selRight += dx;
    selTop += dy;
    selBottom += dy;
  }
}

void Game::SetPictureSize(int32_t width, int32_t height) {
  if (width < 1 || height < 1 || width > kMaxBoardSide || height > kMaxBoardSide) return;
  if (width == boardGeometry.pictureWidth && height == boardGeometry.pictureHeight) return;
  // The new cut goes through the groups on the board; selected groups are put back there first.
  if (selectionCount > 0) ReleaseSelection();
  const int32_t oldWidth = boardGeometry.pictureWidth;
  const int32_t oldHeight = boardGeometry.pictureHeight;
  boardGeometry.pictureWidth = width;
  boardGeometry.pictureHeight = height;
  boardGeometry.centrePicture();
  UpdateSizeButtons();
  AllocatePicture(width, height);
  if (groups) RecutPieces(oldWidth, oldHeight);
}

void Game::RecutPieces(int32_t oldWidth, int32_t oldHeight) {
  const int32_t count = boardGeometry.totalPieces();
  if (count <= 0 || oldWidth <= 0 || oldHeight <= 0) return;
  // Copies in the cut orientation, in index order, each holding its piece's mask until the new
  // one is built. A turned record has its neighbours turned with it; the copy takes them back.
  std::vector<Piece*> copies(static_cast<size_t>(count), nullptr);
  std::vector<Piece*> owners(static_cast<size_t>(count), nullptr);
  for (int32_t k = 0; k < groupCount; ++k) {
    for (Piece* piece = groups[k]; piece; piece = piece->next) {
      PieceRecord* record = piece->geometry;
      if (!record || record->index < 0 || record->index >= count || copies[record->index]) continue;
      auto* copy = new Piece;
      copy->geometry = new PieceRecord;
      copyGeometry(*copy->geometry, *record);
      for (int slot = kTop; slot <= kLeft; ++slot)
        copy->geometry->edges[slot].neighbour = record->edges[(slot + record->orientation) & 3].neighbour;
      copy->geometry->orientation = 0;
      copy->geometry->mask = record->mask;
      record->mask = nullptr;
      copies[record->index] = copy;
      owners[record->index] = piece;
    }
  }
  cutter.buildMasks(boardGeometry.pictureWidth, boardGeometry.pictureHeight, count, copies.data());

  const int64_t boardW = boardGeometry.boardWidth;
  const int64_t boardH = boardGeometry.boardHeight;
  for (int32_t k = 0; k < groupCount; ++k) {
    Piece* head = groups[k];
    if (!head || !head->geometry) continue;
    const int64_t oldX = head->geometry->x;
    const int64_t oldY = head->geometry->y;
    const int32_t orientation = head->geometry->orientation;
    const auto targetX =
        static_cast<int32_t>((oldX - boardW / 2) * boardGeometry.pictureWidth / oldWidth + boardW / 2);
    const auto targetY =
        static_cast<int32_t>((oldY - boardH / 2) * boardGeometry.pictureHeight / oldHeight + boardH / 2);
    for (Piece* piece = head; piece; piece = piece->next) {
      PieceRecord* record = piece->geometry;
      if (!record || record->index < 0 || record->index >= count) continue;
      // Of two pieces claiming one index, the second keeps its mask at the old size.
      if (owners[record->index] != piece) continue;
      Piece* copy = copies[record->index];
      copyGeometry(*record, *copy->geometry);
      record->mask = copy->geometry->mask;
      copy->geometry->mask = nullptr;
      piece->SelectRoutines();
    }
    head->RecomputeGroupBox();
    for (int turns = 0; turns < 4 && head->geometry->orientation != orientation; ++turns)
      head->Turn();
    head->MoveBy(targetX - head->geometry->x, targetY - head->geometry->y);
    head->KeepOnBoard();
  }
  for (Piece* copy : copies)
    delete copy;
  // The cutter's table was the copies; the pieces themselves are the groups'.
  cutter.pieces = nullptr;
}
