/*
 * Carries termination signals out of the handler through a pipe: the handler writes one byte, the
 * event loop's notifier sees it, and Drain calls the callback once per byte read. The handler
 * finds the pipe through a single file-wide descriptor, which is why instances cannot coexist.
 */
#include "platform/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The write end of the current instance's pipe; the handler may do nothing but write to it.
volatile sig_atomic_t s_writeEnd = -1;

void onTerminationSignal(int) {
  // The interrupted code may be about to read errno, which write can change.
  const int saved = errno;
  const int fd = s_writeEnd;
  if (fd >= 0) {
    const char byte = 1;
    // A full pipe already holds a request that has not been answered.
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : m_onSignal(std::move(onSignal)) {
  // Non-blocking on both ends: the handler never waits on a full pipe, and Drain's loop ends when
  // the pipe is empty.
  if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    m_pipe[0] = m_pipe[1] = -1;
    return;
  }
  // Set before the handlers are installed, so the first signal already finds the pipe.
  s_writeEnd = m_pipe[1];
  struct sigaction action = {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kSignals)
    sigaction(signal, &action, nullptr);
  m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
  m_installed = true;
}

TerminationSignals::~TerminationSignals() {
  if (m_installed) {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
      sigaction(signal, &action, nullptr);
  }
  // Cleared before the pipe closes, so that no handler writes to a closed or reused descriptor.
  s_writeEnd = -1;
  m_notifier.reset();
  for (const int fd : m_pipe)
    if (fd >= 0) close(fd);
}

void TerminationSignals::Drain() {
  char bytes[16];
  ssize_t got;
  while ((got = read(m_pipe[0], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < got; ++i)
      if (m_onSignal) m_onSignal();
  }
}
