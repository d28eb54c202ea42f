#include "puzzle/band_painter.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "core/prefetch.h"
#include "puzzle/area_drawing.h"
#include "puzzle/piece.h"
#include "puzzle/piece_drawing.h"
#include "puzzle/piece_record.h"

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

// Groups and their records lie scattered over the heap; asking for them a few groups ahead
// hides the wait for each. First the head's links to its record and to the next piece, then the
// record's place, size, mask and orientation when the link has come.
constexpr int kGroupsAhead = 16;

inline void prefetchGroup(Piece* const* groups, int k, int first) {
  if (k - kGroupsAhead >= first && groups[k - kGroupsAhead]) {
    const Piece* ahead = groups[k - kGroupsAhead];
    prefetch(&ahead->geometry);
    prefetch(&ahead->next);
  }
  if (k - kGroupsAhead / 2 >= first && groups[k - kGroupsAhead / 2]) {
    if (const PieceRecord* record = groups[k - kGroupsAhead / 2]->geometry) {
      prefetch(&record->x);
      prefetch(&record->index);
    }
  }
}

// An area of fewer cells than this has its lines named two areas before it is drawn. The lines of
// a larger one come in while its first rows are drawn: the processor's prefetchers follow its
// rows, and naming them all would push the areas being drawn out of the first cache.
constexpr int64_t kWarmCells = 4096;
constexpr int kWarmAhead = 2;

inline void warmIfSmall(const AreaRoutines& routines, const DrawArea& area, int orientation) {
  if (static_cast<int64_t>(area.rows) * area.columns < kWarmCells) routines.warm[orientation](area);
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
    GatherAreas(groups, first, last, frame, picture, 0);
    DrawAreas(m_areas[0]);
    return;
  }
  // Strips of no rows, on a frame of fewer rows than strips, are taken and drawn as any other.
  const int strips = (1 + static_cast<int>(m_workers.size())) * kStripsPerBand;
  const uint32_t frameNumber = static_cast<uint32_t>(m_work.load(std::memory_order_relaxed) >> 32) + 1;
  const int set = static_cast<int>(frameNumber & 1);
  GatherAreas(groups, first, last, frame, picture, set);
  FileAreas(frame.height, strips, set);
  m_jobs[set] = Job{m_areas[set].data(), frame.height, strips, m_order[set].data(), m_stripStart[set].data()};
  m_doneStrips.store(0, std::memory_order_relaxed);
  m_work.store(uint64_t{frameNumber} << 32 | uint64_t(strips) << 16, std::memory_order_release);
  m_generation.fetch_add(1, std::memory_order_release);
  m_generation.notify_all();
  DrawStrips();
  WaitForStrips(strips);
}

void BandPainter::GatherAreas(Piece* const* groups, int first, int last, const PixelBuffer& frame,
                              const PixelBuffer& picture, int set) {
  std::vector<PieceArea>& areas = m_areas[set];
  areas.clear();
  for (int k = last; k >= first; --k) {
    prefetchGroup(groups, k, first);
    if (groups[k]) gatherAreas(*groups[k], frame, picture, areas);
  }
}

void BandPainter::DrawAreas(const std::vector<PieceArea>& areas) const {
  const AreaRoutines& routines = areaRoutines();
  const size_t count = areas.size();
  for (size_t k = 0; k < count; ++k) {
    if (k + kWarmAhead < count)
      warmIfSmall(routines, areas[k + kWarmAhead].area, areas[k + kWarmAhead].orientation);
    routines.draw[areas[k].orientation](areas[k].area);
  }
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

void BandPainter::FileAreas(int frameHeight, int strips, int set) {
  const std::vector<PieceArea>& areas = m_areas[set];
  std::vector<int32_t>& start = m_stripStart[set];
  start.assign(static_cast<size_t>(strips) + 1, 0);
  // First the number of areas each strip draws, then their places, in drawing order. Every
  // gathered area lies within the frame's rows.
  size_t filed = 0;
  for (const PieceArea& area : areas) {
    const int a = stripOf(frameHeight, strips, area.top);
    const int b = stripOf(frameHeight, strips, area.bottom);
    for (int s = a; s <= b; ++s)
      ++start[s + 1];
    filed += b - a + 1;
  }
  for (int s = 0; s < strips; ++s)
    start[s + 1] += start[s];
  std::vector<int32_t>& order = m_order[set];
  if (order.size() < filed) order.resize(filed);
  // start[s] moves on past each area filed under strip s, and is put back afterwards.
  for (size_t k = 0; k < areas.size(); ++k) {
    const int b = stripOf(frameHeight, strips, areas[k].bottom);
    for (int s = stripOf(frameHeight, strips, areas[k].top); s <= b; ++s)
      order[start[s]++] = static_cast<int32_t>(k);
  }
  for (int s = strips; s > 0; --s)
    start[s] = start[s - 1];
  start[0] = 0;
}

void BandPainter::DrawStrip(const Job& job, int strip) const {
  const int top = stripTop(job.frameHeight, job.strips, strip);
  const int bottom = stripTop(job.frameHeight, job.strips, strip + 1) - 1;
  const AreaRoutines& routines = areaRoutines();
  const int first = job.stripStart[strip];
  const int end = job.stripStart[strip + 1];
  // Each area's part on the strip is found once, when it is warmed, and kept until it is drawn.
  constexpr int kKept = kWarmAhead + 1;
  DrawArea parts[kKept];
  bool shows[kKept] = {};
  const auto clip = [&](int k) {
    const int slot = (k - first) % kKept;
    shows[slot] = areaInRows(job.areas[job.order[k]], top, bottom, parts[slot]);
    return slot;
  };
  for (int k = first; k < end && k < first + kWarmAhead; ++k)
    clip(k);
  for (int k = first; k < end; ++k) {
    if (k + kWarmAhead < end) {
      const int slot = clip(k + kWarmAhead);
      if (shows[slot]) warmIfSmall(routines, parts[slot], job.areas[job.order[k + kWarmAhead]].orientation);
    }
    const int slot = (k - first) % kKept;
    if (shows[slot]) routines.draw[job.areas[job.order[k]].orientation](parts[slot]);
  }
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
