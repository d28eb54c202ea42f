#include "platform/shell.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QTemporaryFile>
#include <QTest>
#include <QUrl>

#include "platform/tooltip_popup.h"

namespace {

// Stands in for the desktop's handler of one address scheme.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public Q_SLOTS:
  void open(const QUrl& url) { opened.push_back(url); }
};

}  // namespace

TEST(Shell, OpenWithDefaultActionReportsFailure) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler("vvtest", &catcher, "open");
  EXPECT_TRUE(Shell::openWithDefaultAction("vvtest://home/page"));
  ASSERT_EQ(catcher.opened.size(), 1);
  EXPECT_EQ(catcher.opened[0], QUrl("vvtest://home/page"));
  QDesktopServices::unsetUrlHandler("vvtest");

  EXPECT_FALSE(Shell::openWithDefaultAction(""));
  EXPECT_FALSE(Shell::openWithDefaultAction("/no/such/folder/help.htm"));
  EXPECT_FALSE(Shell::openWithDefaultAction("no-such-help.htm"));
}

TEST(Shell, HourglassAndMoveCursorsAreSetForTheWholeProgramAndTheArrowLeavesEachWindowItsOwn) {
  EXPECT_EQ(Shell::setCursor(Shell::kHourglassCursor), Shell::kArrowCursor);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_EQ(Shell::setCursor(Shell::kMoveCursor), Shell::kHourglassCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
  EXPECT_EQ(Shell::setCursor(Shell::kArrowCursor), Shell::kMoveCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Shell::currentCursor(), Shell::kArrowCursor);
  EXPECT_EQ(Shell::setCursor(Shell::kMoveCursor), Shell::kArrowCursor);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
  Shell::setCursor(Shell::kArrowCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Shell, ScreenPointerAndClock) {
  EXPECT_GT(Shell::screenSize().width(), 0);
  EXPECT_GT(Shell::screenSize().height(), 0);
  Shell::setPointerPosition(QPoint(40, 30));
  EXPECT_EQ(Shell::pointerPosition(), QPoint(40, 30));
  const uint32_t before = Shell::tickCount();
  Shell::sleep(30);
  const uint32_t elapsed = Shell::tickCount() - before;  // modulo 2^32, like the game's clock
  EXPECT_GE(elapsed, 30u);
  EXPECT_LT(elapsed, 1000u);
}

TEST(TooltipPopup, DarkBlueOnLightYellowWithoutTakingFocus) {
  QWidget owner;
  owner.resize(300, 40);
  owner.show();
  TooltipPopup tip(&owner);
  EXPECT_FALSE(tip.isVisible());
  EXPECT_TRUE(tip.windowFlags() & Qt::FramelessWindowHint);
  const QSize text = tip.measure("Automatic assemble puzzle");
  EXPECT_GT(text.width(), 0);
  EXPECT_GT(text.height(), 0);
  const QRect where(QPoint(20, 5), text + QSize(2 * TooltipPopup::kEdge, 2 * TooltipPopup::kEdge));
  tip.showAt(where, "Automatic assemble puzzle");
  EXPECT_TRUE(tip.isVisible());
  EXPECT_EQ(tip.geometry(), where);
  EXPECT_FALSE(tip.isActiveWindow());
  const QImage shown = tip.grab().toImage();
  EXPECT_EQ(shown.pixelColor(shown.width() - 2, shown.height() - 2), QColor(255, 255, 192));
  bool darkBlue = false;
  for (int y = 0; y < shown.height() && !darkBlue; ++y) {
    for (int x = 0; x < shown.width() && !darkBlue; ++x) {
      const QColor c = shown.pixelColor(x, y);
      darkBlue = c.blue() > c.red() + 60 && c.blue() > c.green() + 60;
    }
  }
  EXPECT_TRUE(darkBlue);
  tip.hide();
}

#include "shell_test.moc"
