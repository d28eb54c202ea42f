// Picking, dragging, turning and the rubber-band selection of the playing state.
#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "game/play_flags.h"
#include "puzzle/board_geometry.h"

void Game::BringToTop(int32_t slot) {
  if (!groups || slot <= 0 || slot >= groupCount) return;
  Piece* group = groups[slot];
  for (int32_t i = slot; i > 0; --i)
    groups[i] = groups[i - 1];
  groups[0] = group;
}

bool Game::PickAtCursor() {
  if (!groups || groupCount <= 0) return false;
  const int32_t x = playFlags.cursorX;
  const int32_t y = playFlags.cursorY;
  if (groups[0] && groups[0]->HitTest(x, y)) return true;
  for (int32_t k = 1; k < groupCount; ++k) {
    if (groups[k] && groups[k]->HitTest(x, y)) {
      BringToTop(k);
      return true;
    }
  }
  return false;
}

void Game::RemoveSlot(int32_t slot) {
  for (int32_t i = slot; i + 1 < groupCount; ++i)
    groups[i] = groups[i + 1];
  --groupCount;
  groups[groupCount] = nullptr;
}

void Game::SelectInRect() {
  selectionCount = 0;
  if (!groups) return;
  for (int32_t k = groupCount - 1; k >= 0; --k) {
    Piece* group = groups[k];
    if (!group || !group->IsMostlyInside(selLeft, selTop, selRight, selBottom)) continue;
    selection[selectionCount++] = group;
    RemoveSlot(k);
  }
}

void Game::ReleaseSelection() {
  while (selectionCount > 0 && groups) {
    --selectionCount;
    Piece* group = selection[selectionCount];
    selection[selectionCount] = nullptr;
    for (int32_t i = groupCount; i > 0; --i)
      groups[i] = groups[i - 1];
    ++groupCount;
    groups[0] = group;
  }
  rubberBand = 0;
  movingSelection = 0;
}

void Game::ArrangeSelection() {
  const int32_t n = selectionCount;
  const int32_t w = selRight - selLeft + 1;
  const int32_t h = selBottom - selTop + 1;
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
    Piece* group = selection[i];
    if (!group || !group->geometry) continue;
    const int32_t column = i % c;
    const int32_t row = i / c;
    const int32_t x = selLeft + column * w / c;
    const int32_t y = selTop + row * h / r;
    group->MoveBy(x - group->geometry->x, y - group->geometry->y);
  }
}

void Game::TurnTopAtCursor() {
  if (!groups || groupCount <= 0 || !groups[0]) return;
  groups[0]->TurnAbout(playFlags.cursorX, playFlags.cursorY);
  TryJoin();
}

void Game::FitTopGroup() {
  if (!groups || groupCount <= 0 || !groups[0]) return;
  const Piece* top = groups[0];
  if (top->groupBox[kBoxHeight] > boardGeometry.boardHeight ||
      top->groupBox[kBoxWidth] > boardGeometry.boardWidth) {
    TurnTopAtCursor();
  }
  // The turn may have joined another group to the top one; the head stays in slot 0.
  if (groups[0]) groups[0]->KeepOnBoard();
}

void Game::Upright() {
  if (playFlags.joinInProgress || !rotationAllowed || !groups || groupCount <= 0 || !groups[0]) return;
  for (int turns = 0; turns < 4 && groups[0]->geometry && groups[0]->geometry->orientation != 0; ++turns) {
    AddPenalty(kUprightPenalty);
    groups[0]->Turn();
  }
  FitTopGroup();
}

void Game::LeftDown() {
  if (!groups) return;
  const int32_t x = playFlags.cursorX;
  const int32_t y = playFlags.cursorY;
  if (!playFlags.joinInProgress) {
    if (rubberBand) return;
    lastX = x;
    lastY = y;
    if (selectionCount != 0) {
      if (selLeft < x && x < selRight && selTop < y && y < selBottom) {
        movingSelection = 1;
        m_shell.SetCursor(GameCursor::kMove);
        m_moveCursorShown = true;
      } else {
        ReleaseSelection();
      }
    }
    if (movingSelection) return;
  }
  if (lens->LensHit(x, y)) {
    lens->StartDrag(x, y);
    return;
  }
  if (playFlags.joinInProgress) return;
  if (PickAtCursor()) dragging = 1;
}

void Game::LeftUp() {
  dragging = 0;
  lens->EndDrag();
}

void Game::MouseMove() {
  if (m_moveCursorShown) {
    // The window's own cursor, the arrow, comes back with the next movement.
    m_shell.SetCursor(GameCursor::kArrow);
    m_moveCursorShown = false;
  }
  if (!groups) return;
  const int32_t x = playFlags.cursorX;
  const int32_t y = playFlags.cursorY;
  if (!playFlags.joinInProgress) {
    if (rubberBand) {
      selRight = x;
      selBottom = y;
      return;
    }
    if (movingSelection) {
      int32_t dx = x - lastX;
      int32_t dy = y - lastY;
      selLeft += dx;
      selTop += dy;
      selRight += dx;
      selBottom += dy;
      if (selLeft < 0 || selTop < 0 || selRight > boardGeometry.boardWidth ||
          selBottom > boardGeometry.boardHeight) {
        selLeft -= dx;
        selTop -= dy;
        selRight -= dx;
        selBottom -= dy;
        dx = 0;
        dy = 0;
      }
      for (int32_t i = 0; i < selectionCount; ++i) {
        if (selection[i]) selection[i]->MoveBy(dx, dy);
      }
      lastX = x;
      lastY = y;
      return;
    }
    if (dragging && groupCount > 0 && groups[0]) {
      groups[0]->MoveBy(x - lastX, y - lastY);
      TryJoin();
    }
  }
  lastX = x;
  lastY = y;
  lens->DragTo(x, y);
}

void Game::RightDown() {
  if (playFlags.joinInProgress) return;
  const int32_t x = playFlags.cursorX;
  const int32_t y = playFlags.cursorY;
  if (lens->LensHit(x, y)) {
    lens->OpenZoomMenu(x, y);
    return;
  }
  if (!groups) return;
  if (selectionCount > 0) {
    if (selLeft < x && x < selRight && selTop < y && y < selBottom) ArrangeSelection();
    ReleaseSelection();
  }
  lastX = x;
  lastY = y;
  if (PickAtCursor()) {
    if (rotationAllowed) TurnTopAtCursor();
    return;
  }
  if (selectionCount != 0) ReleaseSelection();
  rubberBand = 1;
  selLeft = selRight = x;
  selTop = selBottom = y;
}

void Game::RightUp() {
  if (!groups) return;
  if (rubberBand) {
    selRight = playFlags.cursorX;
    selBottom = playFlags.cursorY;
    if (selLeft > selRight) std::swap(selLeft, selRight);
    if (selTop > selBottom) std::swap(selTop, selBottom);
    SelectInRect();
  }
  rubberBand = 0;
}
