#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

// Runs the action on the modal window of the type as soon as its loop has started.
template <typename Modal>
void whenModal(std::function<void(Modal&)> action) {
  QTimer::singleShot(0, [action] {
    auto* modal = dynamic_cast<Modal*>(QApplication::activeModalWidget());
    ASSERT_NE(modal, nullptr);
    action(*modal);
  });
}
