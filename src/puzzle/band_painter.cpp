#include "puzzle/band_painter.h"

#include <sched.h>

#include <algorithm>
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

}  // namespace

BandPainter::BandPainter(int bands) : m_bands(std::clamp(bands == 0 ? coreCount() : bands, 1, kMostBands)) {}

BandPainter::~BandPainter() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_start.notify_all();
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
  // Every worker takes its band, an empty one on a frame of fewer rows than bands.
  Job job{groups, first, last, frame, picture, 1 + static_cast<int>(m_workers.size())};
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_job = job;
    m_pending = job.bands - 1;
    ++m_generation;
  }
  m_start.notify_all();
  DrawBand(job, 0);
  std::unique_lock<std::mutex> lock(m_mutex);
  m_done.wait(lock, [this] { return m_pending == 0; });
}

void BandPainter::DrawBand(const Job& job, int band) const {
  const int height = job.frame.height;
  const int top = static_cast<int>(static_cast<int64_t>(height) * band / job.bands);
  const int bottom = static_cast<int>(static_cast<int64_t>(height) * (band + 1) / job.bands) - 1;
  for (int k = job.last; k >= job.first; --k) {
    if (job.groups[k]) drawPiecesInRows(*job.groups[k], job.frame, job.picture, top, bottom);
  }
}

void BandPainter::StartWorkers() {
  // A worker that cannot be started leaves its band to the ones that were.
  m_workersTried = true;
  for (int band = 1; band < m_bands; ++band) {
    try {
      m_workers.emplace_back(&BandPainter::Work, this, band);
    } catch (const std::system_error&) {
      break;
    }
  }
}

void BandPainter::Work(int band) {
  uint64_t seen = 0;
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_start.wait(lock, [&] { return m_stopping || m_generation != seen; });
      if (m_stopping) return;
      seen = m_generation;
      job = m_job;
    }
    DrawBand(job, band);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      --m_pending;
      if (m_pending == 0) m_done.notify_one();
    }
  }
}
