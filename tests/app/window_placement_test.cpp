#include "app/window_placement.h"

#include <gtest/gtest.h>

namespace {

// The board's centring holds where the window fits; where it does not, the title bar and the
// toolbar (the window's top-left) stay on the available area.
TEST(WindowPlacement, CentredWhereItFitsTopLeftOnTheAreaWhereNot) {
  struct Case {
    const char* what;
    QPoint wanted;
    QSize outer;
    QRect available;
    QPoint expected;
  };
  const Case cases[] = {
      {"fits, centred", {240, 180}, {806, 658}, {0, 0, 1280, 1024}, {240, 180}},
      {"larger than 640 x 480", {-80, -60}, {806, 658}, {0, 0, 640, 480}, {0, 0}},
      {"below a top panel", {240, 10}, {806, 658}, {0, 30, 1280, 994}, {240, 30}},
      {"would run past the right", {700, 100}, {806, 658}, {0, 0, 1280, 1024}, {474, 100}},
      {"wider only", {-80, 100}, {806, 658}, {100, 0, 640, 1024}, {100, 100}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keepOnScreen(c.wanted, c.outer, c.available), c.expected) << c.what;
}

}  // namespace
