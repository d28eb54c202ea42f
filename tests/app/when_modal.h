#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

// Runs the action on the modal window of the type as soon as its loop has started. The window
// is looked for on every pass of the event loop, not once: a dialog that handles events while
// it is set up (a file chooser reading its folder) may start its loop after the first pass, and
// the test would then wait on it for good. A window that never comes fails the test.
template <typename Modal>
void whenModal(std::function<void(Modal&)> action) {
  auto* poll = new QTimer;
  QElapsedTimer waited;
  waited.start();
  QObject::connect(poll, &QTimer::timeout, [poll, waited, action] {
    auto* modal = dynamic_cast<Modal*>(QApplication::activeModalWidget());
    if (!modal && waited.elapsed() < 10000) return;
    poll->stop();
    poll->deleteLater();
    if (!modal) {
      ADD_FAILURE() << "no modal window of the expected type came";
      return;
    }
    action(*modal);
  });
  poll->start(0);
}
