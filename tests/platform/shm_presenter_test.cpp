// Runs on an X display (tests/e2e/on_display.sh starts one): frames put through the shared-memory
// image must reach the window's pixels exactly as the widening gives them, and the play area's
// frames must fill it at any scale of the desktop.
#include "platform/shm_presenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <vector>

#include "platform/frame_painter.h"
#include "platform/main_window.h"
#include "platform/play_area.h"

namespace {

QImage patternFrame(int width, int height, uint16_t seed) {
  QImage frame(width, height, QImage::Format_RGB16);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(frame.scanLine(y));
    for (int x = 0; x < width; ++x)
      row[x] = static_cast<uint16_t>((x * 2053 + y * 977) ^ seed);
  }
  reinterpret_cast<uint16_t*>(frame.scanLine(0))[0] = 0xFFFF;
  reinterpret_cast<uint16_t*>(frame.scanLine(0))[1] = 0x0000;
  return frame;
}

// How many pixels inside rect of the window differ from the widened frame.
int differences(QWidget& window, const QImage& frame, const QRect& rect) {
  const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
  int wrong = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(frame.constScanLine(y));
    std::vector<uint32_t> wide(frame.width());
    widenRow(row, frame.width(), wide.data());
    for (int x = rect.left(); x <= rect.right(); ++x)
      wrong += (shown.pixel(x, y) & 0xFFFFFF) != (wide[x] & 0xFFFFFF);
  }
  return wrong;
}

// A window that Qt leaves to the presenter, as the play area is.
class PresentedWindow : public QWidget {
 public:
  QPaintEngine* paintEngine() const override { return nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {}
};

class ShmPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "not on an X display";
    presenter = ShmPresenter::create();
    ASSERT_NE(presenter, nullptr);
    window.setAttribute(Qt::WA_PaintOnScreen);
    window.setAttribute(Qt::WA_NoSystemBackground);
    window.setFixedSize(96, 60);
    window.show();
    // What is put onto a window the desktop has not mapped yet is lost.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  std::unique_ptr<ShmPresenter> presenter;
  PresentedWindow window;
};

// A whole frame, then a part of another one over it, then a frame larger than the first (the
// segment grows): each time the window shows the widened pixels, and only where they were put.
TEST_F(ShmPresenterTest, WindowShowsTheWidenedFrame) {
  const auto id = static_cast<uint32_t>(window.winId());
  const QImage first = patternFrame(64, 48, 0);
  ASSERT_TRUE(presenter->present(id, first, first.rect()));
  ASSERT_TRUE(presenter->finish());
  EXPECT_EQ(differences(window, first, first.rect()), 0);

  const QImage second = patternFrame(64, 48, 0x5A5A);
  const QRect part(10, 7, 21, 13);
  ASSERT_TRUE(presenter->present(id, second, part));
  ASSERT_TRUE(presenter->finish());
  EXPECT_EQ(differences(window, second, part), 0);
  EXPECT_EQ(differences(window, first, QRect(0, 0, 64, 7)), 0);
  EXPECT_EQ(differences(window, first, QRect(31, 7, 33, 41)), 0);

  const QImage larger = patternFrame(96, 60, 0x1234);
  ASSERT_TRUE(presenter->present(id, larger, larger.rect()));
  ASSERT_TRUE(presenter->finish());
  EXPECT_EQ(differences(window, larger, larger.rect()), 0);
}

TEST_F(ShmPresenterTest, RefusesFramesThatAreNot16Bit) {
  QImage wide(8, 8, QImage::Format_RGB32);
  EXPECT_FALSE(presenter->present(static_cast<uint32_t>(window.winId()), wide, wide.rect()));
}

// The play area on the desktop as the game has it, at whatever scale the desktop gives (the
// test runs at 1 and again at 2): every frame fills the whole area, whether it went up through
// the shared-memory image or through Qt.
TEST(PlayAreaOnDisplay, EveryFrameFillsTheWholeArea) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "not on an X display";
  WindowSystem windows;
  MainWindow main(windows);
  main.setClientSize(160, 120);
  PlayArea* area = new PlayArea(&main, windows);
  area->setGeometry(0, 0, 160, 120);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  const qreal scale = main.devicePixelRatio();
  for (const QColor colour : {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0)}) {
    QImage frame(160, 120, QImage::Format_RGB16);
    frame.fill(colour);
    area->showFrame(frame);
    QCoreApplication::processEvents();
    QTest::qWait(50);
    const QImage shown = main.screen()->grabWindow(main.winId()).toImage();
    ASSERT_GE(shown.width(), qRound(160 * scale) - 1);
    ASSERT_GE(shown.height(), qRound(120 * scale) - 1);
    for (const QPoint p : {QPoint(0, 0), QPoint(shown.width() / 2, shown.height() / 2),
                           QPoint(shown.width() - 1, shown.height() - 1)}) {
      EXPECT_EQ(shown.pixelColor(p), colour) << "at " << p.x() << ", " << p.y() << ", scale " << scale;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
