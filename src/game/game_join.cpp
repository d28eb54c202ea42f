// Joining the top group with its neighbours, the join command and automatic assembly.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "game/game.h"
#include "puzzle/four_cc.h"
#include "puzzle/random.h"

namespace {

// Index 37 is bit 5 of word 1. A negative index becomes a huge unsigned one and fails the size
// test instead of reading outside the vector.
bool chainHasBit(const Piece* head, const std::vector<uint32_t>& bits) {
  for (const Piece* piece = head; piece; piece = piece->next) {
    if (!piece->geometry) continue;
    const uint32_t index = static_cast<uint32_t>(piece->geometry->index);
    if (index / 32 < bits.size() && (bits[index / 32] >> (index % 32)) & 1) return true;
  }
  return false;
}

bool chainHasIndex(const Piece* head, int32_t index) {
  for (const Piece* piece = head; piece; piece = piece->next) {
    if (piece->geometry && piece->geometry->index == index) return true;
  }
  return false;
}

}  // namespace

// Rebuilds the set from the whole top chain, so it also holds members of that chain that adjoin
// each other. TryJoin can ignore them because it tests other groups; JoinNeighbour has to clear
// them.
void Game::CollectNeighbours() {
  std::fill(m_neighbourBits.begin(), m_neighbourBits.end(), 0u);
  for (const Piece* piece = m_groups.top(); piece; piece = piece->next) {
    const PieceRecord* record = piece->geometry;
    if (!record) continue;
    for (const EdgeSpec& edge : record->edges) {
      const uint32_t neighbour = static_cast<uint32_t>(edge.neighbour);
      if (edge.neighbour == record->index || neighbour / 32 >= m_neighbourBits.size()) continue;
      m_neighbourBits[neighbour / 32] |= 1u << (neighbour % 32);
    }
  }
}

// Joins at most one group per call: the first with the top group's orientation that lies within 2
// pixels of its place and holds a neighbour of the top chain. The joined group stays in slot 0, so
// a drag carries on with it.
void Game::TryJoin() {
  Piece* p = m_groups.top();
  if (!p || !p->geometry) return;
  const PieceRecord& top = *p->geometry;
  const int32_t r0 = top.x + top.width - 1;
  const int32_t b0 = top.y + top.height - 1;
  for (int32_t k = 1; k < m_groups.size(); ++k) {
    Piece* q = m_groups[k];
    if (!q || !q->geometry || q->geometry->orientation != top.orientation) continue;
    const PieceRecord& other = *q->geometry;
    const int32_t rq = other.x + other.width - 1;
    const int32_t bq = other.y + other.height - 1;
    const int32_t dhx = other.homeX - top.homeX;
    const int32_t dhy = other.homeY - top.homeY;
    int32_t ex, ey;
    // ex and ey are how far the top group must move. Unturned, with x at 98 and 150 and homes 50
    // apart, ex is 52 - 50 = 2. Right or bottom edges are compared where a home axis runs
    // backwards on the board.
    switch (top.orientation & 3) {
      case 0:
        ex = (other.x - top.x) - dhx;
        ey = (other.y - top.y) - dhy;
        break;
      case 1:
        ex = (rq - r0) + dhy;
        ey = (other.y - top.y) - dhx;
        break;
      case 2:
        ex = (rq - r0) + dhx;
        ey = (bq - b0) + dhy;
        break;
      default:
        ex = (other.x - top.x) - dhy;
        ey = (bq - b0) + dhx;
        break;
    }
    if (std::abs(ex) >= 3 || std::abs(ey) >= 3) continue;
    CollectNeighbours();
    if (!chainHasBit(q, m_neighbourBits)) continue;
    // The move comes first so that the seam is marked where the pieces end up.
    if (ex != 0 || ey != 0) p->MoveBy(ex, ey);
    m_shell.PlayClick();
    m_seamFlash.MarkSeam(*p, *q, m_board.geometry.boardWidth, m_board.geometry.boardHeight);
    p->groupCount += q->groupCount;
    Piece* last = p;
    while (last->next)
      last = last->next;
    // The top group's chain owns the joined group from here on.
    last->next = m_groups.take(k).release();
    p->RecomputeGroupBox();
    return;
  }
}

// Only starts the move of a neighbouring group towards the former top group; the two are not
// linked here. Null means that no move was started.
Piece* Game::JoinNeighbour() {
  if (!m_groups.top() || m_neighbourBits.empty()) return nullptr;
  CollectNeighbours();
  for (const Piece* piece = m_groups.top(); piece; piece = piece->next) {
    if (!piece->geometry) continue;
    const uint32_t index = static_cast<uint32_t>(piece->geometry->index);
    if (index / 32 < m_neighbourBits.size()) m_neighbourBits[index / 32] &= ~(1u << (index % 32));
  }
  const int32_t words = static_cast<int32_t>(m_neighbourBits.size());
  // The scan wraps from a random word and takes the lowest bit of the first word that has one.
  // With 4 words and start 3 the order is 3, 0, 1, 2; word 1 holding 0x60 gives 32 + 5 = 37.
  const int32_t start = drawRandom() % words;
  int32_t target = -1;
  for (int32_t scanned = 0; scanned < words && target < 0; ++scanned) {
    const int32_t w = (start + scanned) % words;
    if (m_neighbourBits[w]) target = 32 * w + std::countr_zero(m_neighbourBits[w]);
  }
  if (target < 0) return nullptr;
  int32_t slot = -1;
  for (int32_t k = 1; k < m_groups.size() && slot < 0; ++k) {
    if (m_groups[k] && chainHasIndex(m_groups[k], target)) slot = k;
  }
  // The neighbour may be in no group on the board, for instance while it is held in the selection.
  if (slot < 0) return nullptr;
  BringToTop(slot);
  Piece* g = m_groups[0];
  const Piece* anchor = m_groups[1];
  if (!g->geometry || !anchor->geometry) return nullptr;
  const PieceRecord& a = *anchor->geometry;
  for (int turns = 0; turns < 4 && g->geometry->orientation != a.orientation; ++turns)
    g->Turn();
  const PieceRecord& r = *g->geometry;
  const int32_t dhx = r.homeX - a.homeX;
  const int32_t dhy = r.homeY - a.homeY;
  int32_t x, y;
  // These are TryJoin's offsets solved for zero. In case 1, a.x 200, widths 60 and 50 and dhy 40
  // give 200 + 60 - 50 - 40 = 170.
  switch (a.orientation & 3) {
    case 0:
      x = a.x + dhx;
      y = a.y + dhy;
      break;
    case 1:
      x = a.x + a.width - r.width - dhy;
      y = a.y + dhx;
      break;
    case 2:
      x = a.x + a.width - r.width - dhx;
      y = a.y + a.height - r.height - dhy;
      break;
    default:
      x = a.x + dhy;
      y = a.y + a.height - r.height - dhx;
      break;
  }
  g->SetCommand(kMoveCommand, x, y);
  return g;
}

void Game::JoinCommand() {
  if (m_flags.joinInProgress) return;
  m_flags.joinInProgress = 1;
  // After a successful start the flag stays set, which keeps out further joins and the picking of
  // groups; the penalty is charged only then.
  if (!JoinNeighbour()) {
    m_flags.joinInProgress = 0;
    return;
  }
  m_shell.SetButtonDown(kJoinButton, true);
  AddPenalty(kJoinPenalty);
}

// Works as a switch: the flag is tested before joinInProgress, so assembly can be turned off even
// during a join.
void Game::AssembleCommand() {
  if (m_flags.autoAssembling) {
    m_flags.autoAssembling = 0;
    return;
  }
  if (m_flags.joinInProgress) return;
  SetEightButtons(false);
  m_flags.autoAssembling = 1;
  AddPenalty(kAssemblePenalty);
  m_shell.SetButtonDown(kAssembleButton, true);
  m_shell.PostKey('J');
}
