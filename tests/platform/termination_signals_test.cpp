/*
 * Raises real signals in the test process and checks that TerminationSignals turns each into one
 * callback run by the Qt event loop, and that destroying it brings the default handlers back.
 */
#include "platform/termination_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>

namespace {

void processEventsFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// With a null new action, sigaction reports the current one and changes nothing.
sighandler_t currentHandler(int signal) {
  struct sigaction action = {};
  sigaction(signal, nullptr, &action);
  return action.sa_handler;
}

TEST(TerminationSignals, EachSignalBecomesOneCallFromTheEventLoopAndTheDefaultsComeBack) {
  int calls = 0;
  {
    TerminationSignals termination([&] { ++calls; });
    ASSERT_TRUE(termination.installed());
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGTERM})
      ASSERT_EQ(raise(signal), 0);
    // Nothing runs inside the handler: the calls come from the event loop.
    EXPECT_EQ(calls, 0);
    processEventsFor(200);
    EXPECT_EQ(calls, 4);
  }
  for (const int signal : {SIGTERM, SIGHUP, SIGINT})
    EXPECT_EQ(currentHandler(signal), SIG_DFL) << signal;
}

}  // namespace
