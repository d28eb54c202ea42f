#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

// The signals by which a desktop session, a service manager or a terminal asks a program to
// end (SIGTERM, SIGHUP, SIGINT), turned into a call on the main thread's event loop, so that
// the program can end as when its window is closed instead of dying where it stands.
// One instance at a time; destroying it restores the signals' default actions.
class TerminationSignals {
 public:
  // onSignal runs from the event loop, once for each signal received.
  explicit TerminationSignals(std::function<void()> onSignal);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // False when the pipe or the handlers could not be set up; the signals then keep their
  // default actions.
  bool installed() const { return m_installed; }

 private:
  void Drain();

  std::function<void()> m_onSignal;
  std::unique_ptr<QSocketNotifier> m_notifier;
  int m_pipe[2] = {-1, -1};
  bool m_installed = false;
};
