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

// Whether any piece of the group may lie on frame rows top..bottom. A piece covers rows y to
// y + height - 1 when its group turns as one, as every group the game makes does; the test
// allows its larger side on both sides of y, so that no piece that draws here is ever passed
// over. Most groups lie wholly in other strips, and this costs far less than handing each to its
// orientation's routine to find that out.
bool mayMeetRows(const Piece& head, int top, int bottom) {
  for (const Piece* piece = &head; piece; piece = piece->next) {
    const PieceRecord* record = piece->geometry;
    if (!record) continue;
    const int64_t y = record->y;
    const int64_t side = std::max(record->width, record->height);
    if (y - side <= bottom && y + side > top) return true;
  }
  return false;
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
      if (groups[k]) groups[k]->Draw(frame, picture);
    }
    return;
  }
  // Strips of no rows, on a frame of fewer rows than strips, are taken and drawn as any other.
  const int strips = (1 + static_cast<int>(m_workers.size())) * kStripsPerBand;
  const uint32_t frameNumber = static_cast<uint32_t>(m_work.load(std::memory_order_relaxed) >> 32) + 1;
  m_jobs[frameNumber & 1] = Job{groups, first, last, frame, picture, strips};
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

void BandPainter::DrawStrip(const Job& job, int strip) const {
  const int height = job.frame.height;
  const int top = static_cast<int>(static_cast<int64_t>(height) * strip / job.strips);
  const int bottom = static_cast<int>(static_cast<int64_t>(height) * (strip + 1) / job.strips) - 1;
  for (int k = job.last; k >= job.first; --k) {
    const Piece* group = job.groups[k];
    if (group && mayMeetRows(*group, top, bottom))
      drawPiecesInRows(*group, job.frame, job.picture, top, bottom);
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
