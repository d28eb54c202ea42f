#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/pixel_buffer.h"

class Piece;

// Draws the board's groups onto the frame on several cores at once. The frame is cut into
// horizontal strips, a few for each core, which the caller's thread and the workers take one
// at a time until none is left, so a worker that wakes late or is held up by another program
// only draws fewer strips. Every strip draws every group that reaches it in the same order,
// clipped to its own rows, and no two strips share a pixel, so the frame comes out exactly as
// drawing the groups one after another leaves it. Before the strips are handed out the caller
// files every group under the strips its rows reach, in drawing order, once; a strip then draws
// its own list and never looks at the groups that lie elsewhere. Small pictures are drawn in one pass on the
// caller's thread: their drawing costs less than waking a worker. The workers start with the
// first large picture and sleep between frames; the caller, done with the strips it could
// take, waits for the last ones awake for a moment before it sleeps too.
class BandPainter {
 public:
  // bands: the drawing threads, the caller's included; 0 takes one per core, at most
  // kMostBands; 1 never starts a worker.
  explicit BandPainter(int bands = 0);
  ~BandPainter();
  BandPainter(const BandPainter&) = delete;
  BandPainter& operator=(const BandPainter&) = delete;

  // Draws groups[last] down to groups[first], the bottom of the board's order first; null
  // entries are passed over.
  void DrawGroups(Piece* const* groups, int first, int last, const PixelBuffer& frame,
                  const PixelBuffer& picture);

  // How many threads draw a frame for a picture of the given size.
  int BandsFor(const PixelBuffer& picture) const;

  static constexpr int kMostBands = 4;
  // Strips per drawing thread: enough that a late thread leaves little undone, few enough that
  // the pieces cut by strip edges cost little.
  static constexpr int kStripsPerBand = 4;
  // Pictures of fewer pixels than this are drawn in one pass.
  static constexpr int64_t kBandedPixels = 1 << 20;

 private:
  struct Job {
    Piece* const* groups = nullptr;
    int first = 0, last = -1;
    PixelBuffer frame, picture;
    int strips = 1;
    // Strip s draws groups[order[k]] for k from stripStart[s] to stripStart[s + 1] - 1.
    const int32_t* order = nullptr;
    const int32_t* stripStart = nullptr;
  };

  // Files the groups under the strips they reach into m_order and m_stripStart (of the job
  // that will use them: frames alternate between two sets, as between two jobs).
  void FileGroups(Piece* const* groups, int first, int last, int frameHeight, int strips, int set);
  void DrawStrip(const Job& job, int strip) const;
  void DrawStrips();
  void StartWorkers();
  void Work(uint32_t seen);
  void WaitForStrips(int strips);

  int m_bands;
  std::vector<std::thread> m_workers;
  // Frames alternate between two jobs. The work word holds the frame's number in its top 32
  // bits, its strip count in the next 16 and the next strip to take in the low 16; a thread
  // that takes a strip by moving that word on holds the frame open until it has counted the
  // strip done, so the job it then reads is never rewritten under it.
  Job m_jobs[2];
  // Grown to the largest puzzle and then reused: no frame allocates.
  std::vector<int32_t> m_order[2], m_stripStart[2];
  std::vector<int32_t> m_firstStrip, m_lastStrip;
  std::atomic<uint64_t> m_work{0};
  std::atomic<int> m_doneStrips{0};
  // Moved on with every frame and at the end; the workers sleep on it.
  std::atomic<uint32_t> m_generation{0};
  std::atomic<bool> m_stopping{false};
  bool m_workersTried = false;
};
