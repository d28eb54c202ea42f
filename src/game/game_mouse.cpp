// Picking, dragging, turning and the rubber-band selection of the playing state.
#include <algorithm>
#include <cmath>

#include "game/game.h"

void Game::BringToTop(int32_t slot) {
  if (slot <= 0 || slot >= m_groups.size()) return;
  m_groups.bringToTop(slot);
}

// On a hit the group ends up in slot 0, where the callers then move or turn it. The search goes
// from slot 0 onwards, so the group nearest the top wins where several overlap.
bool Game::PickAtCursor() {
  if (m_groups.empty()) return false;
  const int32_t x = m_flags.cursorX;
  const int32_t y = m_flags.cursorY;
  if (m_groups[0] && m_groups[0]->HitTest(x, y)) return true;
  for (int32_t k = 1; k < m_groups.size(); ++k) {
    if (m_groups[k] && m_groups[k]->HitTest(x, y)) {
      BringToTop(k);
      return true;
    }
  }
  return false;
}

void Game::SelectInRect() {
  if (!m_hasBoard) return;
  // A selection still held goes back on the board first rather than out of the puzzle.
  while (!m_selection.empty())
    m_groups.pushTop(m_selection.take(m_selection.size() - 1));
  // Counts down because take(k) removes a slot, and the slots still to be visited keep their
  // numbers.
  for (int32_t k = m_groups.size() - 1; k >= 0; --k) {
    const Piece* group = m_groups[k];
    if (!group || !group->IsMostlyInside(m_selLeft, m_selTop, m_selRight, m_selBottom)) continue;
    m_selection.pushBottom(m_groups.take(k));
  }
}

// Without a board the groups stay in the selection, but both mode flags are cleared all the same.
void Game::ReleaseSelection() {
  while (m_selection.size() > 0 && m_hasBoard)
    m_groups.pushTop(m_selection.take(m_selection.size() - 1));
  m_rubberBand = 0;
  m_movingSelection = 0;
}

// Lays the groups out in a grid shaped like the rectangle, choosing the rounding with fewer cells.
// For 4 groups in 100 x 250, a is 1 and b is 3: adding a column first gives 2 x 3, adding a row
// first gives 1 x 4, which wins. Either way there are at least n cells, so c and r cannot be zero.
void Game::ArrangeSelection() {
  const int32_t n = m_selection.size();
  const int32_t w = m_selRight - m_selLeft + 1;
  const int32_t h = m_selBottom - m_selTop + 1;
  if (n <= 0 || w <= 0 || h <= 0) return;
  const int32_t a = static_cast<int32_t>(std::sqrt(static_cast<double>(w) * n / h));
  const int32_t b = static_cast<int32_t>(std::sqrt(static_cast<double>(h) * n / w));
  int32_t c1 = a, r1 = b;
  if (c1 * r1 < n) ++c1;
  if (c1 * r1 < n) ++r1;
  int32_t c2 = a, r2 = b;
  if (c2 * r2 < n) ++r2;
  if (c2 * r2 < n) ++c2;
  const bool second = c2 * r2 < c1 * r1;
  const int32_t c = second ? c2 : c1;
  const int32_t r = second ? r2 : r1;
  for (int32_t i = 0; i < n; ++i) {
    Piece* group = m_selection[i];
    if (!group || !group->geometry) continue;
    const int32_t column = i % c;
    const int32_t row = i / c;
    // Multiplying before dividing keeps the rounding from adding up: four rows in a height of 250
    // start at 0, 62, 125 and 187.
    const int32_t x = m_selLeft + column * w / c;
    const int32_t y = m_selTop + row * h / r;
    group->MoveBy(x - group->geometry->x, y - group->geometry->y);
  }
}

// TryJoin needs equal orientations, so a turn can make a join possible that was not before.
void Game::TurnTopAtCursor() {
  if (!m_groups.top()) return;
  m_groups[0]->TurnAbout(m_flags.cursorX, m_flags.cursorY);
  TryJoin();
}

void Game::FitTopGroup() {
  if (!m_groups.top()) return;
  const Piece* top = m_groups[0];
  // A group too long for the board one way may fit after a turn; its position is corrected
  // afterwards in either case.
  if (top->groupBox[kBoxHeight] > m_board.geometry.boardHeight ||
      top->groupBox[kBoxWidth] > m_board.geometry.boardWidth) {
    TurnTopAtCursor();
  }
  // The turn may have joined another group to the top one; the head stays in slot 0.
  if (m_groups[0]) m_groups[0]->KeepOnBoard(m_board.geometry);
}

void Game::Upright() {
  if (m_flags.joinInProgress || !m_rotationAllowed || !m_groups.top()) return;
  for (int turns = 0; turns < 4 && m_groups[0]->geometry && m_groups[0]->geometry->orientation != 0;
       ++turns) {
    // Charged for each turn, so a group that is already upright costs nothing.
    AddPenalty(kUprightPenalty);
    m_groups[0]->Turn();
  }
  FitTopGroup();
}

// A click goes to a selection under the pointer first, then to the lens, then to the groups;
// during a join only the lens responds. A click outside the selection releases it and carries on,
// so it can pick a group just put back.
void Game::LeftDown() {
  if (!m_hasBoard) return;
  const int32_t x = m_flags.cursorX;
  const int32_t y = m_flags.cursorY;
  if (!m_flags.joinInProgress) {
    if (m_rubberBand) return;
    m_lastX = x;
    m_lastY = y;
    if (m_selection.size() != 0) {
      if (m_selLeft < x && x < m_selRight && m_selTop < y && y < m_selBottom) {
        m_movingSelection = 1;
        m_shell.SetCursor(GameCursor::kMove);
        m_moveCursorShown = true;
      } else {
        ReleaseSelection();
      }
    }
    if (m_movingSelection) return;
  }
  if (m_lens->LensHit(x, y)) {
    m_lens->StartDrag(x, y);
    return;
  }
  if (m_flags.joinInProgress) return;
  if (PickAtCursor()) m_dragging = 1;
}

void Game::LeftUp() {
  m_dragging = 0;
  m_lens->EndDrag();
}

void Game::MouseMove() {
  if (m_moveCursorShown) {
    // The window's own cursor, the arrow, comes back with the next movement.
    m_shell.SetCursor(GameCursor::kArrow);
    m_moveCursorShown = false;
  }
  if (!m_hasBoard) return;
  const int32_t x = m_flags.cursorX;
  const int32_t y = m_flags.cursorY;
  if (!m_flags.joinInProgress) {
    if (m_rubberBand) {
      m_selRight = x;
      m_selBottom = y;
      return;
    }
    if (m_movingSelection) {
      int32_t dx = x - m_lastX;
      int32_t dy = y - m_lastY;
      m_selLeft += dx;
      m_selTop += dy;
      m_selRight += dx;
      m_selBottom += dy;
      // The step is refused as a whole: on a board 800 wide, a right side of 795 and dx 10 give
      // 805, so dx and dy are both dropped. The last position still advances, so the lost distance
      // is not made up later.
      if (m_selLeft < 0 || m_selTop < 0 || m_selRight > m_board.geometry.boardWidth ||
          m_selBottom > m_board.geometry.boardHeight) {
        m_selLeft -= dx;
        m_selTop -= dy;
        m_selRight -= dx;
        m_selBottom -= dy;
        dx = 0;
        dy = 0;
      }
      for (int32_t i = 0; i < m_selection.size(); ++i) {
        if (m_selection[i]) m_selection[i]->MoveBy(dx, dy);
      }
      m_lastX = x;
      m_lastY = y;
      return;
    }
    if (m_dragging && m_groups.top()) {
      m_groups[0]->MoveBy(x - m_lastX, y - m_lastY);
      TryJoin();
    }
  }
  m_lastX = x;
  m_lastY = y;
  m_lens->DragTo(x, y);
}

// The lens menu opens even without a board. A group under the pointer ends the click even when
// turning is not allowed, so a rubber band starts only where no group is hit.
void Game::RightDown() {
  if (m_flags.joinInProgress) return;
  const int32_t x = m_flags.cursorX;
  const int32_t y = m_flags.cursorY;
  if (m_lens->LensHit(x, y)) {
    m_lens->OpenZoomMenu(x, y);
    return;
  }
  if (!m_hasBoard) return;
  if (m_selection.size() > 0) {
    if (m_selLeft < x && x < m_selRight && m_selTop < y && y < m_selBottom) ArrangeSelection();
    ReleaseSelection();
  }
  m_lastX = x;
  m_lastY = y;
  if (PickAtCursor()) {
    if (m_rotationAllowed) TurnTopAtCursor();
    return;
  }
  if (m_selection.size() != 0) ReleaseSelection();
  m_rubberBand = 1;
  m_selLeft = m_selRight = x;
  m_selTop = m_selBottom = y;
}

void Game::RightUp() {
  if (!m_hasBoard) return;
  if (m_rubberBand) {
    m_selRight = m_flags.cursorX;
    m_selBottom = m_flags.cursorY;
    // The band may be drawn up or to the left; the sides are sorted because the inside tests and
    // ArrangeSelection need left below right and top below bottom.
    if (m_selLeft > m_selRight) std::swap(m_selLeft, m_selRight);
    if (m_selTop > m_selBottom) std::swap(m_selTop, m_selBottom);
    SelectInRect();
  }
  m_rubberBand = 0;
}
