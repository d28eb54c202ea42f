#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

// Runs the action on the modal dialog as soon as its loop has started.
template <typename Dialog>
void whenShown(std::function<void(Dialog&)> action) {
  QTimer::singleShot(0, [action] {
    auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    action(*dialog);
  });
}
