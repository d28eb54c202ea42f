#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "puzzle/pixel_buffer.h"

class Piece;

// Draws the board's groups onto the frame in horizontal bands at once, one band per core.
// Every band draws every group in the same order, clipped to its own rows, and no two bands
// share a pixel, so the frame comes out exactly as drawing the groups one after another
// leaves it. Small pictures are drawn in one pass on the caller's thread: their drawing costs
// less than waking a worker. The workers start with the first large picture and sleep between
// frames; the caller, done with its own band, waits for the others awake for a moment before
// it sleeps too.
class BandPainter {
 public:
  // bands = 0 takes one band per core, at most kMostBands; 1 never starts a worker.
  explicit BandPainter(int bands = 0);
  ~BandPainter();
  BandPainter(const BandPainter&) = delete;
  BandPainter& operator=(const BandPainter&) = delete;

  // Draws groups[last] down to groups[first], the bottom of the board's order first; null
  // entries are passed over.
  void DrawGroups(Piece* const* groups, int first, int last, const PixelBuffer& frame,
                  const PixelBuffer& picture);

  // How many bands a frame is cut into for a picture of the given size.
  int BandsFor(const PixelBuffer& picture) const;

  static constexpr int kMostBands = 4;
  // Pictures of fewer pixels than this are drawn in one pass.
  static constexpr int64_t kBandedPixels = 1 << 20;

 private:
  struct Job {
    Piece* const* groups = nullptr;
    int first = 0, last = -1;
    PixelBuffer frame, picture;
    int bands = 1;
  };

  void DrawBand(const Job& job, int band) const;
  void StartWorkers();
  void Work(int band, uint32_t seen);
  void WaitForBands();

  int m_bands;
  std::vector<std::thread> m_workers;
  // The caller writes the job only while no worker is drawing, then moves the generation on;
  // each worker reads the job after it sees the new generation, and counts itself off pending.
  Job m_job;
  std::atomic<uint32_t> m_generation{0};
  std::atomic<int> m_pending{0};
  std::atomic<bool> m_stopping{false};
  bool m_workersTried = false;
};
