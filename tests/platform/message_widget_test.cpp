/*
 * Drives the message layer over Qt widgets: input, timers, closing, focus, capture, menus and
 * drops are turned into messages, and the tests check their kind, order and parameters. The
 * fixture builds a main window with a toolbar strip and a play area, all served by one shared
 * procedure that logs a message, runs the test's callback and then the default handling. Posted
 * messages wait for the event loop while sent ones run at once, so tests spin the loop before
 * checking anything posted. Buttons handle their own messages and report to the strip.
 */
#include "platform/message_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QDialog>
#include <QElapsedTimer>
#include <QMimeData>
#include <QStyleHints>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <vector>

#include "platform/button_widget.h"
#include "platform/display.h"
#include "platform/main_window.h"
#include "platform/play_area.h"
#include "platform/popup_menu.h"
#include "platform/toolbar_strip.h"
#include "platform/virtual_key.h"

namespace {

// One logged message with the control id of the window that received it; the tests below expect 0
// for the main window.
struct Received {
  int window;
  Message message;
};

// The three windows of the game with a procedure that records what arrives.
class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    main = new MainWindow(windows);
    main->setClientSize(200, 132);
    strip = new ToolbarStrip(main, windows);
    strip->setGeometry(0, 0, 200, ToolbarStrip::kHeight);
    area = new PlayArea(main, windows);
    area->setGeometry(0, ToolbarStrip::kHeight, 200, 100);
    // The message is logged before the callback runs, so a callback that sends another message
    // finds the outer one already in the log. Paint, move and focus messages come as the window
    // system sees fit and would upset exact counts, so they are left out of the log but still
    // reach the callback.
    windows.setSharedProcedure([this](MessageWidget& w, const Message& m) -> intptr_t {
      if (m.kind != kMsgPaint && m.kind != kMsgMove && m.kind != kMsgSetFocus && m.kind != kMsgKillFocus) {
        received.push_back({w.controlId(), m});
      }
      if (onMessage) onMessage(w, m);
      return w.defaultProcedure(m);
    });
    // Showing the window produces messages of its own; the log is emptied after the window is
    // exposed, so that a test starts from nothing.
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    received.clear();
  }
  void TearDown() override {
    // The callback and the hook may hold references to locals of a test body that has already
    // returned. Both routes are cut before the windows are deleted, since deletion can still
    // produce messages.
    windows.setSharedProcedure(nullptr);
    windows.setLoopHook(nullptr);
    // The strip and the play area are children of the main window and go with it. The window
    // system they refer to is a member of the fixture and outlives them.
    delete main;
  }

  // Returns copies in order of arrival, so a result kept by a test does not grow when more
  // messages come; call it again to see those.
  std::vector<Received> of(uint32_t kind) const {
    std::vector<Received> r;
    for (const Received& x : received) {
      if (x.message.kind == kind) r.push_back(x);
    }
    return r;
  }

  WindowSystem windows;
  MainWindow* main = nullptr;
  ToolbarStrip* strip = nullptr;
  PlayArea* area = nullptr;
  std::vector<Received> received;
  std::function<void(MessageWidget&, const Message&)> onMessage;
};

}  // namespace

TEST(MessagePacking, PointsKeepTheirSign) {
  struct Case {
    int x, y;
  };
  for (const Case& c :
       {Case{0, 0}, Case{799, 599}, Case{-1, -1}, Case{-300, 20}, Case{5, -32768}, Case{32767, 3}}) {
    // x goes into the low 16 bits and y into the next 16, and reading them back has to extend the
    // sign: -300 is stored as 0xFED4 and must not return as 65236.
    const intptr_t packed = packPoint(c.x, c.y);
    EXPECT_EQ(pointX(packed), c.x);
    EXPECT_EQ(pointY(packed), c.y);
  }
  EXPECT_EQ(packPoint(3, 2), 0x00020003);
  // A command carries the notification in the high word and the control id in the low word: here
  // 4006 above 4012.
  EXPECT_EQ(commandParameter(4012, kButtonDown), (uintptr_t{4006} << 16) | 4012);
  EXPECT_EQ(commandId(commandParameter(4012, kButtonClicked)), 4012u);
  EXPECT_EQ(commandNotification(commandParameter(4012, kButtonClicked)), 4008u);
}

TEST(VirtualKeys, QtKeysMapToTheGameCodes) {
  struct Case {
    int qt;
    bool keypad;
    uint32_t code;
  };
  // Letters and digits map to their ASCII codes, but a keypad digit has a code of its own: 7 on
  // the keypad gives 0x67, not 0x37. Return and the keypad's Enter share 0x0D, and a key without a
  // code gives 0.
  const Case cases[] = {
      {Qt::Key_A, false, 0x41},     {Qt::Key_J, false, 0x4A},      {Qt::Key_V, false, 0x56},
      {Qt::Key_0, false, 0x30},     {Qt::Key_7, true, 0x67},       {Qt::Key_F1, false, 0x70},
      {Qt::Key_F12, false, 0x7B},   {Qt::Key_Escape, false, 0x1B}, {Qt::Key_Return, false, 0x0D},
      {Qt::Key_Enter, true, 0x0D},  {Qt::Key_Left, false, 0x25},   {Qt::Key_Down, false, 0x28},
      {Qt::Key_Plus, true, 0x6B},   {Qt::Key_Minus, true, 0x6D},   {Qt::Key_Space, false, 0x20},
      {Qt::Key_Shift, false, 0x10}, {Qt::Key_Eacute, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(virtualKeyFromQt(c.qt, c.keypad), c.code) << std::hex << c.qt;
}

TEST_F(Windows, PostedMessagesArriveAfterTheCurrentOneInOrder) {
  std::vector<uintptr_t> order;
  onMessage = [&](MessageWidget& w, const Message& m) {
    if (m.kind != kMsgKeyDown) return;
    order.push_back(m.first);
    if (m.first == 'A') {
      MessageWidget::postMessage(area, Message{kMsgKeyDown, 'B', 0});
      MessageWidget::postMessage(&w, Message{kMsgKeyDown, 'C', 0});
      // Sending runs the procedure for D inside the handling of A, before the next line records
      // 'a'. B and C, though posted earlier, wait until A has returned, which gives A, D, a, B, C.
      MessageWidget::sendMessage(area, Message{kMsgKeyDown, 'D', 0});
      order.push_back('a');
    }
  };
  MessageWidget::postMessage(area, Message{kMsgKeyDown, 'A', 0});
  EXPECT_TRUE(order.empty());  // posting never calls the procedure at once
  QTRY_COMPARE(order.size(), size_t{5});
  EXPECT_EQ(order, (std::vector<uintptr_t>{'A', 'D', 'a', 'B', 'C'}));
}

TEST_F(Windows, TimerTicksEverySixtySixMillisecondsAndLateTicksMerge) {
  std::vector<qint64> ticks;
  QElapsedTimer clock;
  clock.start();
  bool stall = false;
  onMessage = [&](MessageWidget& w, const Message& m) {
    if (m.kind != kMsgTimer) return;
    EXPECT_EQ(w.controlId(), PlayArea::kControlId);
    EXPECT_EQ(m.first, PlayArea::kTickTimer);
    // The time is noted before the stall, so the 350 ms fall into the gap after this tick, and
    // only a gap after that one can be short.
    ticks.push_back(clock.elapsed());
    if (stall) {
      stall = false;
      QThread::msleep(350);  // five ticks fall due meanwhile
    }
  };
  area->setTimer(PlayArea::kTickTimer, PlayArea::kTickMs);
  QTest::qWait(1000);
  // A busy machine may make a tick late, never early: the mean stays near 66 ms.
  ASSERT_GE(ticks.size(), 11u);
  // 1000 ms hold 15 periods of 66 ms. The upper bound allows one tick more; the lower one leaves
  // room for a slow machine.
  EXPECT_LE(ticks.size(), 16u);
  // n ticks enclose n - 1 gaps: 15 ticks from 66 to 990 ms give 924 / 14 = 66.
  const double mean =
      static_cast<double>(ticks.back() - ticks.front()) / static_cast<double>(ticks.size() - 1);
  EXPECT_GE(mean, 63.0);
  EXPECT_LE(mean, 75.0);

  ticks.clear();
  stall = true;
  QTest::qWait(600);
  area->stopTimer(PlayArea::kTickTimer);
  ASSERT_GE(ticks.size(), 3u);
  // After the stall there is at most one catch-up tick, not a burst of five.
  int quick = 0;
  // A gap under 30 ms, less than half a period, marks a tick that was delivered to catch up.
  for (size_t i = 1; i < ticks.size(); ++i)
    quick += ticks[i] - ticks[i - 1] < 30;
  EXPECT_LE(quick, 1);
  const size_t count = ticks.size();
  // Three more periods would fit into this wait, so a timer still running would add to the count.
  QTest::qWait(200);
  EXPECT_EQ(ticks.size(), count);  // killed
}

TEST_F(Windows, MouseInputBecomesMessagesWithBoardPositions) {
  std::vector<int> hookSawX;
  bool hookFirst = false;
  // The loop hook has to see a move before the window's procedure does. It notes the x it saw, and
  // the callback below compares that with the x of the message it is handling; the flag keeps the
  // result of the latest move.
  windows.setLoopHook([&](MessageWidget&, const Message& m) {
    if (m.kind == kMsgMouseMove) hookSawX.push_back(pointX(m.second));
  });
  onMessage = [&](MessageWidget&, const Message& m) {
    if (m.kind == kMsgMouseMove) hookFirst = !hookSawX.empty() && hookSawX.back() == pointX(m.second);
  };
  QTest::mouseMove(area, QPoint(10, 20));
  QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
  QTest::mouseMove(area, QPoint(-15, -25));  // dragged past the top-left corner: still the play area's
  QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(-15, -25));
  QTest::mousePress(area, Qt::RightButton, Qt::ShiftModifier, QPoint(5, 6));
  QTest::mouseRelease(area, Qt::RightButton, Qt::NoModifier, QPoint(5, 6));
  // Two quick clicks through the window system: the widget gets press, release, double click,
  // release, and the double click is the second press.
  QTest::mouseDClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, area->mapTo(main, QPoint(7, 8)));

  std::vector<Received> got;
  // Extra moves can accompany the simulated input. Those at x = 30, the place of the first press,
  // are dropped here, and the comparison loop skips others that turn up where no move is expected.
  for (const Received& r : received) {
    if (r.message.kind != kMsgMouseMove || pointX(r.message.second) != 30) got.push_back(r);
  }
  struct Expected {
    uint32_t kind;
    int x, y;
  };
  const Expected expected[] = {
      {kMsgMouseMove, 10, 20},      {kMsgLeftButtonDown, 30, 40}, {kMsgMouseMove, -15, -25},
      {kMsgLeftButtonUp, -15, -25}, {kMsgRightButtonDown, 5, 6},  {kMsgRightButtonUp, 5, 6},
      {kMsgLeftButtonDown, 7, 8},   {kMsgLeftButtonUp, 7, 8},     {kMsgLeftButtonDown, 7, 8},
      {kMsgLeftButtonUp, 7, 8},
  };
  ASSERT_GE(got.size(), std::size(expected));
  EXPECT_EQ(of(kMsgLeftButtonDown).size(), 3u);
  size_t i = 0;
  for (const Received& r : got) {
    if (i == std::size(expected)) break;
    if (r.message.kind == kMsgMouseMove && expected[i].kind != kMsgMouseMove) continue;
    EXPECT_EQ(r.window, PlayArea::kControlId);
    EXPECT_EQ(r.message.kind, expected[i].kind) << i;
    EXPECT_EQ(pointX(r.message.second), expected[i].x) << i;
    EXPECT_EQ(pointY(r.message.second), expected[i].y) << i;
    ++i;
  }
  // The loop can also end because the messages ran out, so this makes sure that every expected
  // entry was matched.
  EXPECT_EQ(i, std::size(expected));
  EXPECT_TRUE(hookFirst);
  const auto downs = of(kMsgLeftButtonDown);
  ASSERT_FALSE(downs.empty());
  // The state sent with a press already includes the button that has just gone down.
  EXPECT_EQ(downs[0].message.first & kMouseLeftHeld, kMouseLeftHeld);
  EXPECT_EQ(of(kMsgRightButtonDown)[0].message.first & (kMouseRightHeld | kMouseShiftHeld),
            kMouseRightHeld | kMouseShiftHeld);
}

TEST_F(Windows, EverySecondQuickPressIsAPressInEveryWindow) {
  struct Case {
    MessageWidget* window;
    Qt::MouseButton button;
    uint32_t down, up;
  };
  const Case cases[] = {
      {area, Qt::LeftButton, kMsgLeftButtonDown, kMsgLeftButtonUp},
      {area, Qt::RightButton, kMsgRightButtonDown, kMsgRightButtonUp},
      {strip, Qt::LeftButton, kMsgLeftButtonDown, kMsgLeftButtonUp},
      {strip, Qt::RightButton, kMsgRightButtonDown, kMsgRightButtonUp},
  };
  // However long the desktop's double-click interval, the second press is within it.
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(5000);
  for (const Case& c : cases) {
    received.clear();
    // The clicks go to the native window rather than to the widget, so that Qt finds the widget
    // under the point and makes the second press a double click itself. The position is therefore
    // mapped into the main window first.
    QTest::mouseDClick(main->windowHandle(), c.button, Qt::NoModifier, c.window->mapTo(main, QPoint(12, 9)));
    std::vector<uint32_t> presses;
    for (const Received& r : received) {
      if (r.message.kind == kMsgMouseMove) continue;
      EXPECT_EQ(r.window, c.window->controlId());
      EXPECT_EQ(pointX(r.message.second), 12);
      presses.push_back(r.message.kind);
    }
    EXPECT_EQ(presses, (std::vector<uint32_t>{c.down, c.up, c.down, c.up}))
        << c.window->controlId() << " " << c.button;
  }
  // The style hints belong to the whole application; a negative interval brings back the
  // platform's own value for the tests that follow.
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(-1);
}

TEST_F(Windows, KeysBecomeKeyDownAndUpWithTheirCodes) {
  QTest::keyClick(main, Qt::Key_J);
  QTest::keyClick(main, Qt::Key_Escape);
  QTest::keyPress(main, Qt::Key_S, Qt::NoModifier);
  // An auto-repeated press is built by hand, with the last argument marking it as a repeat.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QString("s"), true);
  QApplication::sendEvent(main, &repeat);
  QTest::keyRelease(main, Qt::Key_S, Qt::NoModifier);
  QTest::keyClick(main, Qt::Key_Eacute);  // no code: not passed on

  struct Expected {
    uint32_t kind;
    uintptr_t key;
    bool repeated;
  };
  // The was-down bit is clear on a first press and set on a repeat and on every release, so S
  // gives a down without it, a down with it and an up with it. The accented key adds nothing,
  // which the exact size check confirms.
  const Expected expected[] = {{kMsgKeyDown, 0x4A, false}, {kMsgKeyUp, 0x4A, true},
                               {kMsgKeyDown, 0x1B, false}, {kMsgKeyUp, 0x1B, true},
                               {kMsgKeyDown, 0x53, false}, {kMsgKeyDown, 0x53, true},
                               {kMsgKeyUp, 0x53, true}};
  ASSERT_EQ(received.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(received[i].window, 0);
    EXPECT_EQ(received[i].message.kind, expected[i].kind) << i;
    EXPECT_EQ(received[i].message.first, expected[i].key) << i;
    EXPECT_EQ((received[i].message.second & kKeyWasDown) != 0, expected[i].repeated) << i;
  }
}

TEST_F(Windows, ClosingTheMainWindowDestroysItOnce) {
  main->close();
  main->close();
  // The second close still asks the procedure, but the window is already destroyed and no second
  // destroy message follows.
  ASSERT_EQ(of(kMsgClose).size(), 2u);
  ASSERT_EQ(of(kMsgDestroy).size(), 1u);
  EXPECT_TRUE(main->isDestroyed());
  EXPECT_FALSE(main->isVisible());
}

TEST_F(Windows, ProcedureMayKeepTheWindowOpen) {
  // This replaces the fixture's procedure. Returning 0 without calling defaultProcedure is what
  // keeps the window open, since the default handling of a close destroys it.
  windows.setSharedProcedure([](MessageWidget& w, const Message& m) -> intptr_t {
    return m.kind == kMsgClose ? 0 : w.defaultProcedure(m);
  });
  main->close();
  EXPECT_FALSE(main->isDestroyed());
  EXPECT_TRUE(main->isVisible());
}

TEST_F(Windows, PlayAreaShowsThePresentedFrame) {
  Display display;
  ASSERT_TRUE(display.init(area, 200, 100));
  display.fillImage(*display.frameBuffer(), pixelFromChannels(255, 0, 0));
  // A single blue pixel at column 101 of row 50 shows a shifted frame or swapped axes, which a
  // plain fill would hide.
  display.frameBuffer()->row16(50)[101] = pixelFromChannels(0, 0, 255);
  ASSERT_TRUE(display.present());
  const QImage shown = area->grab().toImage();
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(shown.pixelColor(199, 99), QColor(255, 0, 0));
  EXPECT_EQ(shown.pixelColor(101, 50), QColor(0, 0, 255));
  // The window's own surface holds the frame at the play area's place, the strip above intact.
  const auto* surface = dynamic_cast<QImage*>(main->backingStore()->paintDevice());
  // The cast succeeds only where the backing store paints into a QImage, as the checks on the
  // surface below need.
  ASSERT_NE(surface, nullptr);
  const int top = ToolbarStrip::kHeight;
  EXPECT_EQ(surface->pixelColor(101, top + 50), QColor(0, 0, 255));
  EXPECT_EQ(surface->pixelColor(0, top), QColor(255, 0, 0));
  EXPECT_EQ(surface->pixelColor(199, top + 99), QColor(255, 0, 0));
  EXPECT_NE(surface->pixelColor(0, top - 1), QColor(255, 0, 0));

  // The depth changes before the resize, which recreates the buffers for the new size and must
  // pick up the indexed path.
  area->setScreenDepth(8);
  display.resize(area, 120, 80);
  EXPECT_TRUE(display.presentsIndexed());
  display.fillImage(*display.frameBuffer(), 0xFFFF);
  ASSERT_TRUE(display.present());
  EXPECT_EQ(area->grab().toImage().pixelColor(119, 79), QColor(255, 255, 255));
}

namespace {

// A button that handles its messages in its own override, so they are logged here and not by the
// shared procedure.
class RecordingButton : public ButtonWidget {
 public:
  using ButtonWidget::ButtonWidget;
  std::vector<Message> got;

 protected:
  intptr_t handleMessage(const Message& m) override {
    got.push_back(m);
    return defaultProcedure(m);
  }
};

}  // namespace

TEST_F(Windows, ButtonsHaveTheirOwnProcedureAndNotifyTheStrip) {
  auto* button = new RecordingButton(strip, 4012, windows);
  button->setGeometry(10, 0, 32, 32);
  button->show();
  QTest::mouseMove(button, QPoint(3, 4));
  ASSERT_FALSE(button->got.empty());
  EXPECT_EQ(button->got.back().kind, kMsgMouseMove);
  EXPECT_TRUE(of(kMsgMouseMove).empty());  // the shared procedure did not see it

  // The command goes to the strip with the id and notification packed in its first parameter and
  // the button's address in the second. The log shows it without the event loop running, so it was
  // sent and not posted.
  button->notifyParent(kButtonDown);
  const auto commands = of(kMsgCommand);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].window, ToolbarStrip::kControlId);
  EXPECT_EQ(commands[0].message.first, commandParameter(4012, kButtonDown));
  EXPECT_EQ(commands[0].message.second, reinterpret_cast<intptr_t>(button));

  button->setCapture();
  EXPECT_EQ(windows.capture(), button);
  button->got.clear();
  windows.releaseCapture();
  EXPECT_EQ(windows.capture(), nullptr);
  ASSERT_EQ(button->got.size(), 1u);
  EXPECT_EQ(button->got[0].kind, kMsgCaptureLost);
  // Another window taking the capture takes it from the button.
  button->setCapture();
  // The log is emptied after the button takes the capture, so the single entry that follows can
  // only come from the play area taking it over.
  button->got.clear();
  area->setCapture();
  ASSERT_EQ(button->got.size(), 1u);
  EXPECT_EQ(button->got[0].kind, kMsgCaptureLost);
  windows.releaseCapture();
}

TEST_F(Windows, ModalDialogTakesTheCaptureFromAButton) {
  auto* button = new RecordingButton(strip, 4016, windows);
  button->setGeometry(10, 0, 32, 32);
  button->show();
  button->setCapture();
  button->got.clear();
  QDialog dialog(area);
  // The dialog is shown and not executed, so the test goes on while the dialog blocks the main
  // window.
  dialog.setModal(true);
  dialog.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(windows.capture(), nullptr);
  ASSERT_EQ(button->got.size(), 1u);
  EXPECT_EQ(button->got[0].kind, kMsgCaptureLost);
  // While the dialog is up, the blocked button cannot take the capture back (a pointer move
  // queued before the dialog opened reaches it only now), but a widget of the dialog can.
  button->setCapture();
  EXPECT_EQ(windows.capture(), nullptr);
  auto* inDialog = new RecordingButton(&dialog, 4017, windows);
  inDialog->setCapture();
  EXPECT_EQ(windows.capture(), inDialog);
  windows.releaseCapture();
  // Once the dialog is hidden the block ends and the button can take the capture again.
  dialog.hide();
  button->setCapture();
  EXPECT_EQ(windows.capture(), button);
  windows.releaseCapture();
}

TEST_F(Windows, PopupMenuPostsTheChoiceAsACommand) {
  PopupMenu menu;
  menu.addItem("x&2", 137);
  menu.addItem("x&3", 138);
  menu.setChecked(138, true);
  EXPECT_TRUE(menu.isChecked(138));
  EXPECT_FALSE(menu.isChecked(137));
  // open does not return until the menu closes, so the click is scheduled beforehand and runs in
  // the menu's own event loop.
  QTimer::singleShot(50, [&] {
    QMenu& open = menu.menu();
    ASSERT_TRUE(open.isVisible());
    QTest::mouseClick(&open, Qt::LeftButton, Qt::NoModifier, open.actionGeometry(open.actions()[0]).center());
  });
  EXPECT_EQ(menu.open(main, main->mapToGlobal(QPoint(20, 20))), 137u);
  EXPECT_TRUE(of(kMsgCommand).empty());  // posted, not sent
  QTRY_COMPARE(of(kMsgCommand).size(), size_t{1});
  EXPECT_EQ(of(kMsgCommand)[0].window, 0);
  // A menu choice has no notification code, so the first parameter is the bare id.
  EXPECT_EQ(of(kMsgCommand)[0].message.first, 137u);
  // The marks are the game's to set; choosing does not change them.
  EXPECT_FALSE(menu.isChecked(137));
  EXPECT_TRUE(menu.isChecked(138));

  // Closing the menu without a choice makes open return 0, which therefore cannot serve as the id
  // of an item.
  QTimer::singleShot(50, [&] { menu.menu().close(); });
  EXPECT_EQ(menu.open(main, main->mapToGlobal(QPoint(20, 20))), 0u);
}

TEST_F(Windows, MainWindowReportsGainingAndLosingTheActivation) {
  std::vector<uint32_t> focus;
  onMessage = [&](MessageWidget& w, const Message& m) {
    if (m.kind == kMsgSetFocus || m.kind == kMsgKillFocus) {
      EXPECT_EQ(&w, main);
      focus.push_back(m.kind);
    }
  };
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  QWidget other;
  other.resize(50, 50);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  // Only the last two focus messages are compared, because gaining the activation at the start may
  // or may not have added one before them.
  ASSERT_GE(focus.size(), 2u);
  EXPECT_EQ(focus[focus.size() - 2], kMsgKillFocus);
  EXPECT_EQ(focus.back(), kMsgSetFocus);
}

TEST_F(Windows, PresentingWhileTheStripPaintsShowsTheFrameAfterwards) {
  Display display;
  ASSERT_TRUE(display.init(area, 200, 100));
  display.fillImage(*display.frameBuffer(), pixelFromChannels(0, 255, 0));
  int presented = 0;
  onMessage = [&](MessageWidget& w, const Message& m) {
    // A paused game presents its last frame again when the strip is repainted.
    if (m.kind == kMsgPaint && &w == strip) presented += display.present();
  };
  // repaint paints before it returns, so the nested present has already happened when the count is
  // checked. The play area's own update may come later, which the wait below allows for.
  strip->repaint();
  EXPECT_EQ(presented, 1);
  QTest::qWait(50);
  EXPECT_EQ(area->grab().toImage().pixelColor(10, 10), QColor(0, 255, 0));
}

TEST_F(Windows, ADroppedLocalFileArrivesAsAPostedMessageWithItsPath) {
  // Qt looks for the window that takes a drop from the widget under the pointer up through its
  // parents: the strip and the play area leave it to the main window.
  EXPECT_TRUE(main->acceptDrops());
  EXPECT_FALSE(area->acceptDrops());
  EXPECT_FALSE(strip->acceptDrops());

  // Plays both halves of a drag, the entry and the drop, straight to the main window and returns
  // whether each was accepted.
  const auto drop = [this](QMimeData& data) {
    const QPointF at(100, 60);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main, &enter);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main, &dropped);
    return std::pair{enter.isAccepted(), dropped.isAccepted()};
  };
  QMimeData files;
  // A web address stands first on purpose: the window has to pass over it and take the first local
  // file, with the spaces in its path kept.
  files.setUrls({QUrl(QStringLiteral("https://example.org/clip.avi")),
                 QUrl::fromLocalFile("/tmp/a b/clip one.avi"), QUrl::fromLocalFile("/tmp/second.jpg")});
  QMimeData web;
  web.setUrls({QUrl(QStringLiteral("https://example.org/clip.avi"))});
  QMimeData text;
  text.setText(QStringLiteral("/tmp/clip.avi"));

  EXPECT_EQ(drop(web), std::pair(false, false));
  EXPECT_EQ(drop(text), std::pair(false, false));
  EXPECT_EQ(drop(files), std::pair(true, true));
  // Nothing arrives inside the drop itself: the drag's source hears first that it is done.
  EXPECT_TRUE(of(kMsgDropFiles).empty());
  // The posted message is delivered here, once for the whole drop even though two of its files are
  // local.
  QCoreApplication::processEvents();
  const auto arrived = of(kMsgDropFiles);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0].window, 0);
  // The first local file of the drop, once.
  EXPECT_EQ(main->takeDroppedFile(), QStringLiteral("/tmp/a b/clip one.avi"));
  // Taking the path also clears it, so a second call gives an empty string.
  EXPECT_EQ(main->takeDroppedFile(), QString());
}
