#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

// Puts 16-bit frames onto a window of an X server through a shared-memory image of its own: each
// frame is widened into the segment the server reads and put onto the window, with no round
// trip. The server's completion event says when it is done reading, and is waited for only if it
// has not come by the next frame. Qt's own backing store asks the server for a reply before every
// paint of a region it has just sent, which a game presenting every tick pays each time.
class ShmPresenter {
 public:
  // Null unless the desktop is an X server with the shared-memory extension that shows 24-bit
  // colour in 32-bit little-endian pixels.
  static std::unique_ptr<ShmPresenter> create();
  ~ShmPresenter();
  ShmPresenter(const ShmPresenter&) = delete;
  ShmPresenter& operator=(const ShmPresenter&) = delete;

  // Puts the part of the 16-bit frame inside rect at the same place on the window. False when
  // the server can no longer be used: the caller paints through Qt from then on.
  bool present(uint32_t window, const QImage& frame, const QRect& rect);
  // Waits until the server has put the last frame (the next present does it otherwise).
  bool finish();

 private:
  ShmPresenter() = default;
  bool makeSegment(int width, int height);
  void dropSegment();

  xcb_connection_t* m_connection = nullptr;
  uint8_t m_completionEvent = 0;
  uint32_t m_window = 0;
  uint32_t m_gc = 0;
  uint32_t m_segment = 0;
  int m_shmId = -1;
  uint32_t* m_pixels = nullptr;
  int m_width = 0;
  int m_height = 0;
  bool m_pending = false;
  bool m_broken = false;
};
