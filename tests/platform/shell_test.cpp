/*
 * Runs the Shell services and the tooltip popup against a real Qt application and checks what can
 * be observed from outside. For opening files and addresses, the tests write small scripts into a
 * temporary folder, hand one to Shell as its opener, and read back the list of requests the script
 * wrote down. Outcomes arrive by callback from the event loop, so the tests keep that loop turning
 * with QTest waits before they judge a result. The remaining tests check the override cursor, the
 * pointer, the tick count and the popup's pixels.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "platform/tooltip_popup.h"

namespace {

// A stand-in for the desktop's opener: a shell script that notes what it was asked and ends
// with the status given.
QString writeOpener(const QTemporaryDir& dir, const char* name, const char* body) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  // The script finds its own folder from $0, so the record lands beside it whatever the working
  // directory is. Noting comes before the body, so even a script that kills itself has left its
  // line.
  file.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >>\"$(dirname \"$0\")/asked\"\n");
  file.write(body);
  // Must be closed before it is run: the text may still be buffered, and Linux refuses to execute
  // a file that is open for writing.
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

QStringList asked(const QTemporaryDir& dir) {
  QFile file(dir.filePath("asked"));
  // No record means that no opener ran; the empty list then equals the {} expected by the failing
  // cases.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

TEST(Shell, OpenWithDefaultActionReportsTheOpenersOutcomeWithoutWaitingForIt) {
  Shell shell;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile help(dir.filePath("Vorel! Viduvu.html"));
  ASSERT_TRUE(help.open(QIODevice::WriteOnly));
  help.close();
  // The space in the file name makes the encoding visible: the opener must receive a file URL
  // containing %20, not the plain path.
  const QString helpUrl = QUrl::fromLocalFile(help.fileName()).toEncoded();
  struct Case {
    const char* what;
    QString opener;
    QString target;
    bool opened;
    QStringList asked;
  };
  // All the scripts are written before the first case runs, so writing "opens" several times only
  // repeats the same content.
  const Case cases[] = {
      {"opens",
       writeOpener(dir, "opens", "exit 0\n"),
       "http://www.example.org",
       true,
       {"http://www.example.org"}},
      {"a file", writeOpener(dir, "opens", "exit 0\n"), help.fileName(), true, {helpUrl}},
      {"refuses",
       writeOpener(dir, "refuses", "exit 4\n"),
       "http://www.example.org",
       false,
       {"http://www.example.org"}},
      {"dies",
       writeOpener(dir, "dies", "kill -9 $$\n"),
       "http://www.example.org",
       false,
       {"http://www.example.org"}},
      {"takes its time",
       writeOpener(dir, "slow", "sleep 1\nexit 0\n"),
       "http://x.example.org",
       true,
       {"http://x.example.org"}},
      {"no opener at all", dir.filePath("no-such-opener"), "http://www.example.org", false, {}},
      {"no such file", writeOpener(dir, "opens", "exit 0\n"), "/no/such/folder/help.htm", false, {}},
      {"relative, missing", writeOpener(dir, "opens", "exit 0\n"), "no-such-help.htm", false, {}},
      {"nothing", writeOpener(dir, "opens", "exit 0\n"), "", false, {}},
  };
  for (const Case& c : cases) {
    // The scripts append, so a leftover record would add the previous case's request to this one.
    QFile::remove(dir.filePath("asked"));
    shell.setOpenerProgram(c.opener);
    int outcomes = 0;
    // Starts as the opposite of what is expected, so a value that was never reported cannot pass.
    bool opened = !c.opened;
    QElapsedTimer clock;
    clock.start();
    shell.openWithDefaultAction(c.target, nullptr, [&](bool result) {
      ++outcomes;
      opened = result;
    });
    // The slow opener sleeps for a full second, so a call that waited for it would exceed this
    // limit.
    EXPECT_LT(clock.elapsed(), 500) << c.what;
    // Holds for failures too: even an empty target is reported later, not from inside the call.
    EXPECT_EQ(outcomes, 0) << c.what << ": reported before the opener was done";
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcomes > 0; }, 10000)) << c.what;
    // Leaves time for a second report, which would break the rule of one outcome per request.
    QTest::qWait(50);
    EXPECT_EQ(outcomes, 1) << c.what;
    EXPECT_EQ(opened, c.opened) << c.what;
    EXPECT_EQ(asked(dir), c.asked) << c.what;
  }
}

TEST(Shell, OutcomeIsDroppedWhenItsReceiverHasGone) {
  Shell shell;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  shell.setOpenerProgram(writeOpener(dir, "slow", "sleep 0.3\nexit 4\n"));
  int outcomes = 0;
  auto* receiver = new QObject();
  shell.openWithDefaultAction("http://www.example.org", receiver, [&](bool) { ++outcomes; });
  // An empty target fails without running a script, so both kinds of pending outcome are covered
  // when the receiver is deleted.
  shell.openWithDefaultAction("", receiver, [&](bool) { ++outcomes; });
  delete receiver;
  EXPECT_TRUE(QTest::qWaitFor([&] { return asked(dir).size() == 1; }, 5000));
  // Outlasts the script's 0.3 seconds with the event loop running, so a late outcome would be
  // counted.
  QTest::qWait(600);
  EXPECT_EQ(outcomes, 0);
}

TEST(Shell, HourglassAndMoveCursorsAreSetForTheWholeProgramAndTheArrowLeavesEachWindowItsOwn) {
  Shell shell;
  EXPECT_EQ(shell.setCursor(Shell::kHourglassCursor), Shell::kArrowCursor);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_EQ(shell.setCursor(Shell::kMoveCursor), Shell::kHourglassCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
  EXPECT_EQ(shell.setCursor(Shell::kArrowCursor), Shell::kMoveCursor);
  // Qt stacks override cursors. One arrow after two other cursors must leave none, so each change
  // has to replace the last cursor instead of piling up.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(shell.currentCursor(), Shell::kArrowCursor);
  EXPECT_EQ(shell.setCursor(Shell::kMoveCursor), Shell::kArrowCursor);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
  shell.setCursor(Shell::kArrowCursor);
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
      // Smoothed text blends with the background, so the test looks for a clear lead of blue
      // instead of an exact colour. The background cannot match, since its blue of 192 is below
      // its red and green.
      darkBlue = c.blue() > c.red() + 60 && c.blue() > c.green() + 60;
    }
  }
  EXPECT_TRUE(darkBlue);
  tip.hide();
}
