/*
 * Opens a private connection to the X server and copies frames into memory that the server reads
 * directly. create accepts only a screen whose pixel layout matches what widenRow writes; present
 * then waits for the previous put, grows the segment if needed, widens the rows and queues the
 * next put. m_pending links the two calls: present sets it and finish clears it once the
 * completion event arrives, so the pixels are not overwritten while the server reads them.
 * m_broken is final: once set, present refuses all later frames.
 */
#include "platform/shm_presenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "platform/frame_painter.h"

namespace {

// The screen's own visual shows 0x00RRGGBB in 32-bit pixels, lowest byte first.
bool showsWidePixels(const xcb_setup_t* setup, const xcb_screen_t* screen) {
  if (screen->root_depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  bool wide = false;
  // Depth 24 may also be stored packed in 3 bytes, which would not match the segment's uint32_t
  // pixels, so the depth alone is not enough.
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
    if (f.data->depth == 24) wide = f.data->bits_per_pixel == 32;
  }
  if (!wide) return false;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      if (v.data->visual_id != screen->root_visual) continue;
      return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
             v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<ShmPresenter> ShmPresenter::create() {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (!c || xcb_connection_has_error(c)) {
    if (c) xcb_disconnect(c);
    return nullptr;
  }
  // The presenter takes the connection before the remaining checks, so each early return below
  // disconnects through the destructor.
  std::unique_ptr<ShmPresenter> presenter(new ShmPresenter());
  presenter->m_connection = c;
  const xcb_setup_t* setup = xcb_get_setup(c);
  auto screens = xcb_setup_roots_iterator(setup);
  for (int i = 0; i < screenNumber && screens.rem; ++i)
    xcb_screen_next(&screens);
  if (!screens.rem || !showsWidePixels(setup, screens.data)) return nullptr;
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
  if (!shm || !shm->present) return nullptr;
  // The version is not used; a reply only shows that the server answers requests of the extension.
  xcb_shm_query_version_reply_t* version = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
  if (!version) return nullptr;
  std::free(version);
  // The server assigns extension event numbers at run time, so the completion event is an offset
  // from the extension's first event.
  presenter->m_completionEvent = static_cast<uint8_t>(shm->first_event + XCB_SHM_COMPLETION);
  return presenter;
}

ShmPresenter::~ShmPresenter() {
  if (!m_connection) return;
  // A broken presenter may have no completion event coming, so only a working one waits for its
  // last put.
  if (!m_broken) finish();
  dropSegment();
  if (m_gc) xcb_free_gc(m_connection, m_gc);
  xcb_disconnect(m_connection);
}

bool ShmPresenter::makeSegment(int width, int height) {
  const size_t bytes = static_cast<size_t>(width) * height * 4;
  m_shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (m_shmId < 0) return false;
  void* address = shmat(m_shmId, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(m_shmId, IPC_RMID, nullptr);
    m_shmId = -1;
    return false;
  }
  m_segment = xcb_generate_id(m_connection);
  // The checked attach waits for the server's answer, so the server has already attached, or
  // refused, when the segment is marked for removal below.
  xcb_generic_error_t* error =
      xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, m_segment, m_shmId, 0));
  // Marked for removal at once: the segment goes when both sides have let go of it, even if
  // the program dies.
  shmctl(m_shmId, IPC_RMID, nullptr);
  if (error) {
    std::free(error);
    shmdt(address);
    m_shmId = -1;
    m_segment = 0;
    return false;
  }
  m_pixels = static_cast<uint32_t*>(address);
  m_width = width;
  m_height = height;
  return true;
}

// Also works with no segment, as before the first frame. The id needs no removal here because
// makeSegment has already marked it.
void ShmPresenter::dropSegment() {
  if (m_segment) xcb_shm_detach(m_connection, m_segment);
  if (m_pixels) shmdt(m_pixels);
  xcb_flush(m_connection);
  m_segment = 0;
  m_pixels = nullptr;
  m_shmId = -1;
  m_width = m_height = 0;
}

// Drains events until the pending put is settled, taking one already queued before blocking for
// the next. Events other than the completion or an error are discarded.
bool ShmPresenter::finish() {
  while (m_pending) {
    xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
    if (!event) event = xcb_wait_for_event(m_connection);
    if (!event) {
      m_broken = true;  // the connection is gone
      return false;
    }
    // The top bit only marks events sent by another client; without the mask such an event would
    // not match its type.
    const uint8_t type = event->response_type & 0x7F;
    std::free(event);
    if (type == m_completionEvent) m_pending = false;
    if (type == 0) {
      // An error: the window went away under the put, or the server refused it.
      m_pending = false;
      m_broken = true;
      return false;
    }
  }
  return true;
}

bool ShmPresenter::present(uint32_t window, const QImage& frame, const QRect& rect) {
  if (m_broken || frame.format() != QImage::Format_RGB16) return false;
  if (!finish()) return false;
  // A smaller frame reuses the segment, so m_width may exceed the frame's width and is the row
  // stride to use below.
  if (frame.width() > m_width || frame.height() > m_height) {
    dropSegment();
    if (!makeSegment(frame.width(), frame.height())) {
      m_broken = true;
      return false;
    }
  }
  // A graphics context fits only drawables of the same root and depth, so a new window id gets a
  // new one.
  if (window != m_window) {
    if (m_gc) xcb_free_gc(m_connection, m_gc);
    m_gc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, m_gc, window, 0, nullptr);
    m_window = window;
  }
  const QRect r = rect & frame.rect();
  // Nothing is put, so m_pending must stay false: no completion event would come to clear it.
  if (r.isEmpty()) return true;
  const uchar* from = frame.constBits();
  const qsizetype pitch = frame.bytesPerLine();
  for (int y = r.top(); y <= r.bottom(); ++y) {
    // The source pitch is in bytes and includes row padding, while the target counts pixels: in a
    // segment 640 wide, pixel (10, 2) lies at 2 * 640 + 10 = 1290.
    widenRow(reinterpret_cast<const uint16_t*>(from + y * pitch) + r.left(), r.width(),
             m_pixels + static_cast<size_t>(y) * m_width + r.left());
  }
  // The 1 before m_segment requests the completion event; without it finish would wait for an
  // event that never comes.
  xcb_shm_put_image(m_connection, window, m_gc, static_cast<uint16_t>(m_width),
                    static_cast<uint16_t>(m_height), static_cast<uint16_t>(r.left()),
                    static_cast<uint16_t>(r.top()), static_cast<uint16_t>(r.width()),
                    static_cast<uint16_t>(r.height()), static_cast<int16_t>(r.left()),
                    static_cast<int16_t>(r.top()), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, m_segment, 0);
  xcb_flush(m_connection);
  m_pending = true;
  return true;
}
