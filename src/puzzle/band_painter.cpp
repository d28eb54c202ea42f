#include "puzzle/band_painter.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "puzzle/piece.h"
#include "puzzle/piece_drawing.h"

namespace {

// The cores this process may run on (a container or taskset may allow fewer than the machine has).
int coreCount() {
  cpu_set_t allowed;
  unsigned cores = 0;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = static_cast<unsigned>(CPU_COUNT(&allowed));
  if (cores == 0) cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, BandPainter::kMostBands));
}

// How long the caller, done with the strips it could take, waits awake for the last ones
// before it sleeps: they usually end within a few microseconds, and waking a sleeping thread
// costs tens.
constexpr auto kAwakeWait = std::chrono::microseconds(50);

// The frame rows any piece of the group may lie on, lo..hi. A piece covers rows y to
// y + height - 1 when its group turns as one, as every group the game makes does; the range
// allows its larger side on both sides of y, so that no piece that draws on a row is ever
// filed away from it. False for a group without pieces.
bool groupRows(const Piece& head, int64_t& lo, int64_t& hi) {
  bool any = false;
  for (const Piece* piece = &head; piece; piece = piece->next) {
    const PieceRecord* record = piece->geometry;
    if (!record) continue;
    const int64_t y = record->y;
    const int64_t side = std::max(record->width, record->height);
    lo = any ? std::min(lo, y - side) : y - side;
    hi = any ? std::max(hi, y + side - 1) : y + side - 1;
    any = true;
  }
  return any;
}

// The first row of strip s of strips on a frame of height rows.
int stripTop(int height, int strips, int s) {
  return static_cast<int>(static_cast<int64_t>(height) * s / strips);
}

// The strip that holds frame row r, 0 <= r < height.
int stripOf(int height, int strips, int r) {
  int s = static_cast<int>(static_cast<int64_t>(r) * strips / height);
  while (s + 1 < strips && stripTop(height, strips, s + 1) <= r)
    ++s;
  while (s > 0 && stripTop(height, strips, s) > r)
    --s;
  return s;
}

// Groups, their records and their masks lie scattered over the heap; asking for them a few
// groups ahead hides the wait for each. First the piece's link to its record (which lies lines
// past the piece's start, so it is asked for by its own address), then the record's lines from
// its place to its orientation when the link has come, then the mask's first bytes when the
// record has.
constexpr int kGroupsAhead = 8;

inline void prefetchRecord(const PieceRecord* record) {
  if (!record) return;
  __builtin_prefetch(record);
  __builtin_prefetch(&record->index);
}

inline void prefetchGroup(Piece* const* groups, int k, int first) {
  if (k - kGroupsAhead >= first && groups[k - kGroupsAhead])
    __builtin_prefetch(&groups[k - kGroupsAhead]->geometry);
  if (k - kGroupsAhead / 2 >= first && groups[k - kGroupsAhead / 2])
    prefetchRecord(groups[k - kGroupsAhead / 2]->geometry);
  if (k - 2 >= first && groups[k - 2] && groups[k - 2]->geometry)
    __builtin_prefetch(groups[k - 2]->geometry->mask);
}

inline void spinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

BandPainter::BandPainter(int bands) : m_bands(std::clamp(bands == 0 ? coreCount() : bands, 1, kMostBands)) {}

BandPainter::~BandPainter() {
  m_stopping.store(true, std::memory_order_relaxed);
  m_generation.fetch_add(1, std::memory_order_release);
  m_generation.notify_all();
  for (std::thread& worker : m_workers)
    worker.join();
}

int BandPainter::BandsFor(const PixelBuffer& picture) const {
  const int64_t pixels = static_cast<int64_t>(picture.width) * picture.height;
  return pixels >= kBandedPixels ? m_bands : 1;
}

void BandPainter::DrawGroups(Piece* const* groups, int first, int last, const PixelBuffer& frame,
                             const PixelBuffer& picture) {
  if (!groups || first > last) return;
  const bool banded = BandsFor(picture) > 1 && frame.height > 1;
  if (banded && !m_workersTried) StartWorkers();
  if (!banded || m_workers.empty()) {
    for (int k = last; k >= first; --k) {
      prefetchGroup(groups, k, first);
      // The next group's first rows come while this one is drawn, not when it starts.
      if (k > first && groups[k - 1]) prefetchDrawStart(*groups[k - 1], frame, picture, 0, frame.height - 1);
      if (groups[k]) groups[k]->Draw(frame, picture);
    }
    return;
  }
  // Strips of no rows, on a frame of fewer rows than strips, are taken and drawn as any other.
  const int strips = (1 + static_cast<int>(m_workers.size())) * kStripsPerBand;
  const uint32_t frameNumber = static_cast<uint32_t>(m_work.load(std::memory_order_relaxed) >> 32) + 1;
  const int set = static_cast<int>(frameNumber & 1);
  FileGroups(groups, first, last, frame.height, strips, set);
  m_jobs[set] =
      Job{groups, first, last, frame, picture, strips, m_order[set].data(), m_stripStart[set].data()};
  m_doneStrips.store(0, std::memory_order_relaxed);
  m_work.store(uint64_t{frameNumber} << 32 | uint64_t(strips) << 16, std::memory_order_release);
  m_generation.fetch_add(1, std::memory_order_release);
  m_generation.notify_all();
  DrawStrips();
  WaitForStrips(strips);
}

void BandPainter::DrawStrips() {
  uint64_t word = m_work.load(std::memory_order_acquire);
  for (;;) {
    const int strips = static_cast<int>((word >> 16) & 0xFFFF);
    const int next = static_cast<int>(word & 0xFFFF);
    if (next >= strips) return;
    if (!m_work.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire))
      continue;
    DrawStrip(m_jobs[(word >> 32) & 1], next);
    if (m_doneStrips.fetch_add(1, std::memory_order_acq_rel) + 1 == strips) m_doneStrips.notify_one();
    ++word;
  }
}

void BandPainter::WaitForStrips(int strips) {
  const auto giveUp = std::chrono::steady_clock::now() + kAwakeWait;
  while (m_doneStrips.load(std::memory_order_acquire) != strips) {
    for (int k = 0; k < 64; ++k)
      spinPause();
    if (std::chrono::steady_clock::now() > giveUp) break;
  }
  for (int done; (done = m_doneStrips.load(std::memory_order_acquire)) != strips;)
    m_doneStrips.wait(done, std::memory_order_acquire);
}

void BandPainter::FileGroups(Piece* const* groups, int first, int last, int frameHeight, int strips,
                             int set) {
  const size_t count = static_cast<size_t>(last - first + 1);
  if (m_firstStrip.size() < count) {
    m_firstStrip.resize(count);
    m_lastStrip.resize(count);
  }
  std::vector<int32_t>& start = m_stripStart[set];
  start.assign(static_cast<size_t>(strips) + 1, 0);
  // First the number of groups each strip draws, then their places, in drawing order.
  size_t filed = 0;
  for (int k = last; k >= first; --k) {
    prefetchGroup(groups, k, first);
    int64_t lo = 0, hi = -1;
    if (groups[k] && groupRows(*groups[k], lo, hi)) {
      lo = std::max<int64_t>(lo, 0);
      hi = std::min<int64_t>(hi, frameHeight - 1);
    }
    int32_t& a = m_firstStrip[k - first];
    int32_t& b = m_lastStrip[k - first];
    if (lo > hi) {
      a = 0, b = -1;
      continue;
    }
    a = stripOf(frameHeight, strips, static_cast<int>(lo));
    b = stripOf(frameHeight, strips, static_cast<int>(hi));
    for (int s = a; s <= b; ++s)
      ++start[s + 1];
    filed += b - a + 1;
  }
  for (int s = 0; s < strips; ++s)
    start[s + 1] += start[s];
  std::vector<int32_t>& order = m_order[set];
  if (order.size() < filed) order.resize(filed);
  // start[s] moves on past each group filed under strip s, and is put back afterwards.
  for (int k = last; k >= first; --k) {
    for (int s = m_firstStrip[k - first]; s <= m_lastStrip[k - first]; ++s)
      order[start[s]++] = k;
  }
  for (int s = strips; s > 0; --s)
    start[s] = start[s - 1];
  start[0] = 0;
}

void BandPainter::DrawStrip(const Job& job, int strip) const {
  const int height = job.frame.height;
  const int top = stripTop(height, job.strips, strip);
  const int bottom = stripTop(height, job.strips, strip + 1) - 1;
  for (int k = job.stripStart[strip]; k < job.stripStart[strip + 1]; ++k)
    drawPiecesInRows(*job.groups[job.order[k]], job.frame, job.picture, top, bottom);
}

void BandPainter::StartWorkers() {
  // A worker that cannot be started leaves its strips to the ones that were.
  m_workersTried = true;
  const uint32_t seen = m_generation.load(std::memory_order_relaxed);
  for (int band = 1; band < m_bands; ++band) {
    try {
      m_workers.emplace_back(&BandPainter::Work, this, seen);
    } catch (const std::system_error&) {
      break;
    }
  }
}

void BandPainter::Work(uint32_t seen) {
  for (;;) {
    m_generation.wait(seen, std::memory_order_acquire);
    seen = m_generation.load(std::memory_order_acquire);
    if (m_stopping.load(std::memory_order_relaxed)) return;
    DrawStrips();
  }
}
