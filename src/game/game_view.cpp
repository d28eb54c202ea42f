// View sizes: growing and shrinking the board with its window, and the picture with a new cut
// of every piece at its size.
#include <algorithm>
#include <memory>
#include <vector>

#include "game/game.h"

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
  const int32_t w = std::min(scaled(m_board.geometry.boardWidth, kGrowth), maxBoardWidth(metrics));
  const int32_t h = std::min(scaled(m_board.geometry.boardHeight, kGrowth), maxBoardHeight(metrics));
  SetBoardSize(w, h);
}

void Game::ShrinkBoard() {
  const int32_t w =
      std::max({scaled(m_board.geometry.boardWidth, kShrink),
                std::max(m_board.geometry.pictureWidth, BoardGeometry::kMinPictureWidth) + kPictureMargin,
                BoardGeometry::kMinBoardWidth});
  const int32_t h =
      std::max(scaled(m_board.geometry.boardHeight, kShrink),
               std::max(m_board.geometry.pictureHeight, BoardGeometry::kMinPictureHeight) + kPictureMargin);
  SetBoardSize(w, h);
}

void Game::GrowPicture() {
  const int32_t w =
      std::min(scaled(m_board.geometry.pictureWidth, kGrowth), m_board.geometry.boardWidth - kPictureMargin);
  const int32_t h = std::min(scaled(m_board.geometry.pictureHeight, kGrowth),
                             m_board.geometry.boardHeight - kPictureMargin);
  SetPictureSize(w, h);
}

void Game::ShrinkPicture() {
  const int32_t w = std::max(scaled(m_board.geometry.pictureWidth, kShrink), BoardGeometry::kMinPictureWidth);
  const int32_t h =
      std::max(scaled(m_board.geometry.pictureHeight, kShrink), BoardGeometry::kMinPictureHeight);
  SetPictureSize(w, h);
}

void Game::UpdateSizeButtons() {
  const BoardGeometry& g = m_board.geometry;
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
  if (width == m_board.geometry.boardWidth && height == m_board.geometry.boardHeight) return;
  const int32_t oldLeft = m_board.geometry.pictureLeft;
  const int32_t oldTop = m_board.geometry.pictureTop;
  m_board.geometry.boardWidth = width;
  m_board.geometry.boardHeight = height;
  m_board.geometry.centrePicture();
  const int32_t dx = m_board.geometry.pictureLeft - oldLeft;
  const int32_t dy = m_board.geometry.pictureTop - oldTop;
  UpdateSizeButtons();
  AllocateShadowCanvas();
  // The shell keeps the window centred where it was, puts the pointer back where it was in the
  // window, moves the home button and resizes the toolbar and the display.
  m_shell.ApplyBoardSize(width, height);
  if (m_hasBoard) {
    for (int32_t i = 0; i < m_groups.size(); ++i) {
      if (!m_groups[i]) continue;
      m_groups[i]->MoveBy(dx, dy);
      m_groups[i]->KeepOnBoard(m_board.geometry);
    }
  }
  // The selection travels with the rest: left behind, it could lie beyond a smaller board's
  // edge, out of the player's reach once released.
  for (int32_t i = 0; i < m_selection.size(); ++i) {
    if (!m_selection[i]) continue;
    m_selection[i]->MoveBy(dx, dy);
    m_selection[i]->KeepOnBoard(m_board.geometry);
  }
  if (m_selection.size() > 0 || m_rubberBand) {
    m_selLeft += dx;
    m_selRight += dx;
    m_selTop += dy;
    m_selBottom += dy;
  }
}

void Game::SetPictureSize(int32_t width, int32_t height) {
  if (width < 1 || height < 1 || width > kMaxBoardSide || height > kMaxBoardSide) return;
  if (width == m_board.geometry.pictureWidth && height == m_board.geometry.pictureHeight) return;
  // The new cut goes through the groups on the board; selected groups are put back there first.
  if (m_selection.size() > 0) ReleaseSelection();
  const int32_t oldWidth = m_board.geometry.pictureWidth;
  const int32_t oldHeight = m_board.geometry.pictureHeight;
  m_board.geometry.pictureWidth = width;
  m_board.geometry.pictureHeight = height;
  m_board.geometry.centrePicture();
  UpdateSizeButtons();
  AllocatePicture(width, height);
  if (m_hasBoard) RecutPieces(oldWidth, oldHeight);
}

void Game::RecutPieces(int32_t oldWidth, int32_t oldHeight) {
  const int32_t count = m_board.geometry.totalPieces();
  if (count <= 0 || oldWidth <= 0 || oldHeight <= 0) return;
  // Copies in the cut orientation, in index order, each holding its piece's mask until the new
  // one is built. A turned record has its neighbours turned with it; the copy takes them back.
  std::vector<std::unique_ptr<Piece>> copies(static_cast<size_t>(count));
  std::vector<Piece*> table(static_cast<size_t>(count), nullptr);
  std::vector<Piece*> owners(static_cast<size_t>(count), nullptr);
  for (int32_t k = 0; k < m_groups.size(); ++k) {
    for (Piece* piece = m_groups[k]; piece; piece = piece->next) {
      PieceRecord* record = piece->geometry;
      if (!record || record->index < 0 || record->index >= count || copies[record->index]) continue;
      auto copy = std::make_unique<Piece>();
      copy->geometry = new PieceRecord;
      copyGeometry(*copy->geometry, *record);
      for (int slot = kTop; slot <= kLeft; ++slot)
        copy->geometry->edges[slot].neighbour = record->edges[(slot + record->orientation) & 3].neighbour;
      copy->geometry->orientation = 0;
      copy->geometry->takeMask(*record);
      table[record->index] = copy.get();
      copies[record->index] = std::move(copy);
      owners[record->index] = piece;
    }
  }
  m_cutter.buildMasks(m_board.geometry.pictureWidth, m_board.geometry.pictureHeight, table, m_board.geometry);

  const int64_t boardW = m_board.geometry.boardWidth;
  const int64_t boardH = m_board.geometry.boardHeight;
  for (int32_t k = 0; k < m_groups.size(); ++k) {
    Piece* head = m_groups[k];
    if (!head || !head->geometry) continue;
    const int64_t oldX = head->geometry->x;
    const int64_t oldY = head->geometry->y;
    const int32_t orientation = head->geometry->orientation;
    const auto targetX =
        static_cast<int32_t>((oldX - boardW / 2) * m_board.geometry.pictureWidth / oldWidth + boardW / 2);
    const auto targetY =
        static_cast<int32_t>((oldY - boardH / 2) * m_board.geometry.pictureHeight / oldHeight + boardH / 2);
    for (Piece* piece = head; piece; piece = piece->next) {
      PieceRecord* record = piece->geometry;
      if (!record || record->index < 0 || record->index >= count) continue;
      // Of two pieces claiming one index, the second keeps its mask at the old size.
      if (owners[record->index] != piece) continue;
      const Piece* copy = table[record->index];
      copyGeometry(*record, *copy->geometry);
      record->takeMask(*copy->geometry);
      piece->SelectRoutines();
    }
    head->RecomputeGroupBox();
    for (int turns = 0; turns < 4 && head->geometry->orientation != orientation; ++turns)
      head->Turn();
    head->MoveBy(targetX - head->geometry->x, targetY - head->geometry->y);
    head->KeepOnBoard(m_board.geometry);
  }
}
