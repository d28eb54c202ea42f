// A weston module for the Wayland test: a seat with a pointer and a keyboard whose events come
// from the lines written to a FIFO, so that the game, a Wayland client of a headless weston,
// receives a click or a key from the compositor as it would from a real device.
//
// The FIFO's path is in VV_WESTON_INPUT. Each line is one event:
//   motion X Y        the pointer to (X, Y) in the compositor's global space
//   button CODE 0|1   an evdev button (272 the left one) released or pressed
//   key CODE 0|1      an evdev key (1 Escape, 25 P) released or pressed
// Once the seat is there the module writes "ready" to standard error.

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <libweston/libweston.h>
#include <wayland-server.h>

// Input entry points that libweston exports for its backends; the public header of this
// version does not declare them.
void notify_motion_absolute(struct weston_seat* seat, const struct timespec* time, double x, double y);
void notify_button(struct weston_seat* seat, const struct timespec* time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat* seat);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* compositor, const char* name);
void weston_seat_init_pointer(struct weston_seat* seat);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void weston_seat_release(struct weston_seat* seat);

struct InputFeed {
  struct weston_compositor* compositor;
  struct weston_seat seat;
  struct wl_listener destroyed;
  struct wl_event_source* source;
  int fd;
  char line[256];
  size_t used;
};

static void playLine(struct InputFeed* feed, const char* line) {
  struct timespec now;
  weston_compositor_get_time(&now);
  double x, y;
  int code, down;
  if (sscanf(line, "motion %lf %lf", &x, &y) == 2) {
    notify_motion_absolute(&feed->seat, &now, x, y);
    notify_pointer_frame(&feed->seat);
  } else if (sscanf(line, "button %d %d", &code, &down) == 2) {
    notify_button(&feed->seat, &now, code,
                  down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    notify_pointer_frame(&feed->seat);
  } else if (sscanf(line, "key %d %d", &code, &down) == 2) {
    notify_key(&feed->seat, &now, (uint32_t)code,
               down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED, STATE_UPDATE_AUTOMATIC);
  } else {
    fprintf(stderr, "vv-input: not an event: %s\n", line);
  }
}

static int readFeed(int fd, uint32_t mask, void* data) {
  (void)mask;
  struct InputFeed* feed = data;
  for (;;) {
    char byte;
    ssize_t got = read(fd, &byte, 1);
    if (got <= 0) return 0;
    if (byte == '\n') {
      feed->line[feed->used] = '\0';
      playLine(feed, feed->line);
      feed->used = 0;
    } else if (feed->used + 1 < sizeof feed->line) {
      feed->line[feed->used++] = byte;
    }
  }
}

// The compositor going down takes the seat and the FIFO with it: weston checks that no seat
// outlives it.
static void releaseFeed(struct wl_listener* listener, void* data) {
  (void)data;
  struct InputFeed* feed = wl_container_of(listener, feed, destroyed);
  wl_event_source_remove(feed->source);
  close(feed->fd);
  weston_seat_release(&feed->seat);
  free(feed);
}

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]) {
  (void)argc;
  (void)argv;
  const char* path = getenv("VV_WESTON_INPUT");
  if (!path) {
    fprintf(stderr, "vv-input: VV_WESTON_INPUT names no FIFO\n");
    return -1;
  }
  struct InputFeed* feed = calloc(1, sizeof *feed);
  if (!feed) return -1;
  feed->compositor = compositor;
  // Read and write, so that a writer closing its end is no end of file.
  feed->fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (feed->fd < 0) {
    fprintf(stderr, "vv-input: %s: %s\n", path, strerror(errno));
    free(feed);
    return -1;
  }
  weston_seat_init(&feed->seat, compositor, "vv-input");
  weston_seat_init_pointer(&feed->seat);
  if (weston_seat_init_keyboard(&feed->seat, NULL) < 0) {
    fprintf(stderr, "vv-input: no keyboard\n");
    return -1;
  }
  feed->source = wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), feed->fd,
                                      WL_EVENT_READABLE, readFeed, feed);
  weston_compositor_add_destroy_listener_once(compositor, &feed->destroyed, releaseFeed);
  fprintf(stderr, "vv-input: ready\n");
  return 0;
}
