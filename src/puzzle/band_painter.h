#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/pixel_buffer.h"
#include "puzzle/piece_drawing.h"

class Piece;

// Draws the board's groups onto the frame, in one pass or on several cores at once. First the
// caller gathers the visible area of every piece of every group, in drawing order, into one
// list (the pieces and their records lie scattered over the heap, and following them costs
// more than drawing a small piece); drawing then reads that list in order, and asks for the
// lines of each small area two areas before it draws it. A small picture is drawn in one pass
// on the caller's thread: its drawing costs less than waking a worker. A large one is cut into
// horizontal strips, a few for each core, which the caller's thread and the
// workers take one at a time until none is left, so a worker that wakes late or is held up by
// another program only draws fewer strips. Each area is filed under the strips its rows reach,
// in drawing order, once; a strip draws its own list, each area clipped to its rows, and no two
// strips share a pixel, so the frame comes out exactly as drawing the groups one after another
// leaves it. The workers start with the first large picture and sleep between frames; the
// caller, done with the strips it could take, waits for the last ones awake for a moment before
// it sleeps too.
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
    const PieceArea* areas = nullptr;
    int frameHeight = 0;
    int strips = 1;
    // Strip s draws areas[order[k]] for k from stripStart[s] to stripStart[s + 1] - 1.
    const int32_t* order = nullptr;
    const int32_t* stripStart = nullptr;
  };

  // Gathers the groups' areas into m_areas[set], in drawing order.
  void GatherAreas(Piece* const* groups, int first, int last, const PixelBuffer& frame,
                   const PixelBuffer& picture, int set);
  void DrawAreas(const std::vector<PieceArea>& areas) const;
  // Files the areas of a set under the strips they reach into its m_order and m_stripStart
  // (of the job that will use them: frames alternate between two sets, as between two jobs).
  void FileAreas(int frameHeight, int strips, int set);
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
  std::vector<PieceArea> m_areas[2];
  std::vector<int32_t> m_order[2], m_stripStart[2];
  std::atomic<uint64_t> m_work{0};
  std::atomic<int> m_doneStrips{0};
  // Moved on with every frame and at the end; the workers sleep on it.
  std::atomic<uint32_t> m_generation{0};
  std::atomic<bool> m_stopping{false};
  bool m_workersTried = false;
};
