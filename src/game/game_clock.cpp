// The clock, the title and completion.
#include <cmath>

#include "game/clock_text.h"
#include "game/game.h"

uint32_t Game::PenaltySeconds(int kind) const {
  switch (kind) {
    case kPicturePenalty:
      return 2;
    case kUprightPenalty:
      return 5;
    case kJoinPenalty: {
      const int32_t pieces = m_board.geometry.totalPieces();
      // The whole part of the natural logarithm is taken before multiplying, so the penalty moves
      // in steps of seven: for 100 pieces, ln 100 is about 4.6, cut to 4, giving 28 seconds. The
      // test keeps an empty grid away from the logarithm.
      return pieces > 0 ? 7 * static_cast<uint32_t>(std::trunc(std::log(static_cast<double>(pieces)))) : 0;
    }
    case kAssemblePenalty:
      return 60;
    default:
      return 0;
  }
}

void Game::AddPenalty(int kind) {
  AddElapsed(PenaltySeconds(kind) * 1000);
}

void Game::UpdateClock() {
  if (m_flags.finished) return;
  // While the clock is hidden, no time is added and completion is not tested, so no record is
  // offered from here.
  if (!m_clockShown) {
    m_shell.SetTitle(kPlainTitle);
    return;
  }
  const int32_t total = m_board.geometry.totalPieces();
  const Piece* top = m_groups.top();
  const bool complete = top && top->groupCount == total;
  const char* base;
  if (complete) {
    base = kTotalTitle;
  } else {
    const uint32_t now = m_shell.TickCount();
    // Unsigned subtraction: a wrap of the tick counter costs nothing.
    m_elapsedMs += static_cast<uint32_t>(now - m_lastTick);
    m_lastTick = now;
    base = kRunningTitle;
  }
  const uint32_t seconds = static_cast<uint32_t>(m_elapsedMs / 1000);
  m_shell.SetTitle(std::string(base) + clockText(seconds));
  // Joining everything stops the count, but a puzzle still turned waits here until its orientation
  // is 0.
  if (complete && top->geometry && top->geometry->orientation == 0) {
    // Set before the records are touched, so a further call returns at the top and cannot offer
    // the same result twice.
    m_flags.finished = 1;
    m_records.OfferRecord(m_shell, GameWindow::kMain, seconds, total);
    m_records.ShowTopTen(m_shell, GameWindow::kMain);
  }
}
