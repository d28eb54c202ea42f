/*
 * Drives a toolbar button with hand-made mouse events and hand-counted ticks, then checks its
 * animation state, current image, canvas pixels and notifications. A mouse move only changes the
 * state the button asks for; the visual state and the frames advance when the registry relays a
 * tick, so the tests can count frames exactly. Presses and commands act at once. Notifications are
 * collected through the window system in a log, whose codes the tests compare in order. Images
 * come from a skin unpacked into a temporary folder, and finishImages() is called once a button's
 * images are added, because it fills the slots left empty.
 */
#include "ui/m_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "media/picture_source.h"
#include "platform/toolbar_strip.h"
#include "platform/tooltip_popup.h"
#include "ui/button_image.h"
#include "ui/button_registry.h"
#include "ui_fixtures.h"

namespace {

// Sends the event synchronously, so a test can check the button on the next line. A move has no
// button of its own and carries only what is held, which is how a drag differs from a hover. A
// press counts the left button as held, while a release names it as the button that changed and by
// default leaves none held.
void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held = Qt::NoButton) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  if (type == QEvent::MouseButtonPress) held = Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

// The log takes the window system by reference, so m_windows has to be declared before m_log. The
// registry and the window system, being plain members, outlive the strip and skin that TearDown()
// releases.
class ButtonTest : public testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, but TearDown() still runs, and
  // resetting a null pointer does nothing.
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(extractSkin(m_dir));
    m_skin = SkinArchive::open(m_skinFiles, folderOf(m_dir).c_str(), "kx73.but", 0);
    ASSERT_NE(m_skin, nullptr);
    m_strip = std::make_unique<ToolbarStrip>(nullptr, m_windows);
    m_strip->resize(800, 32);
    m_strip->show();
  }
  // The strip goes before the skin whose images its buttons show.
  void TearDown() override {
    m_strip.reset();
    m_skin.reset();
  }

  // The pixel tests index the canvas as y * 32 + x, so they depend on the default width of 32.
  mButton* makeButton(uint32_t id, int x = 64, int width = 32) {
    return new mButton(m_strip.get(), m_windows, &m_registry, id, x, 0, width, 32);
  }
  // Qt mouse events delivered to the button's window, as they reach the window that holds the
  // pointer capture (the offscreen platform grabs nothing, and QTest would send a move outside
  // the button to the window under it); y = 0 is the button's top row.
  static void moveTo(mButton* b, int x, int y) { sendMouse(b, QEvent::MouseMove, QPoint(x, y)); }
  static void press(mButton* b) { sendMouse(b, QEvent::MouseButtonPress, QPoint(10, 10)); }
  static void release(mButton* b) { sendMouse(b, QEvent::MouseButtonRelease, QPoint(10, 10)); }
  // Ticks are relayed by hand instead of by a timer, so n ticks are exactly n animation steps.
  void ticks(int n) {
    for (int i = 0; i < n; ++i)
      m_registry.relayTick();
  }

  QTemporaryDir m_dir;
  ArchiveFiles m_skinFiles;
  std::unique_ptr<SkinArchive> m_skin;
  WindowSystem m_windows;
  std::unique_ptr<ToolbarStrip> m_strip;
  ButtonRegistry m_registry;
  NotificationLog m_log{m_windows};
};

TEST_F(ButtonTest, HoverOnlyButtonPlaysItsAnimationInAndOutAndRestsOnFrameZero) {
  mButton* b = makeButton(4011);
  // The single hover image has to serve the enter, hover and leave slots, and the down set as
  // well, since nothing else is added.
  b->addImage(kButtonHovering, kButtonUp, "save", *m_skin, false);
  b->finishImages();
  const ButtonImage* save = b->upSet()[1];
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(b->upSet()[0], save);
  EXPECT_EQ(b->upSet()[2], save);
  EXPECT_EQ(b->downSet(), b->upSet());
  const int n = save->frameCount();
  // The checks below expect to see frame 1, which a one-frame image doesn't have.
  ASSERT_GE(n, 2);

  // The top row lies outside; one row lower the pointer arrives.
  moveTo(b, 5, 0);
  EXPECT_FALSE(b->hot());
  moveTo(b, 5, 1);
  EXPECT_TRUE(b->hot());
  EXPECT_EQ(b->requestedState(), 4003u);
  // With five frames, this tick shows frame 0 of the enter, four more reach frame 4, and the next
  // starts the hover at frame 0. Six further ticks go once round the loop and stop on frame 1.
  ticks(1);
  EXPECT_EQ(b->visualState(), 4003u);
  EXPECT_EQ(b->shownImage(), save);
  EXPECT_EQ(save->current(), 0);
  ticks(n - 1);
  EXPECT_EQ(b->visualState(), 4003u);
  EXPECT_EQ(save->current(), n - 1);
  ticks(1);
  EXPECT_EQ(b->visualState(), 4004u);
  EXPECT_EQ(save->current(), 0);
  ticks(n + 1);  // it loops
  EXPECT_EQ(b->visualState(), 4004u);
  EXPECT_EQ(save->current(), 1);

  // Leaving changes only the requested state. From frame 1 of five, four ticks show frames 2, 3
  // and 4 and then frame 0 of the leave.
  moveTo(b, 5, 0);
  EXPECT_FALSE(b->hot());
  EXPECT_EQ(b->requestedState(), 4005u);
  ticks(n - 1);  // the loop runs to its end before the leave starts
  EXPECT_EQ(b->visualState(), 4005u);
  EXPECT_EQ(save->current(), 0);
  for (int f = 1; f < n; ++f) {
    ticks(1);
    EXPECT_EQ(save->current(), f) << "the leave plays forwards";
  }
  // The tick after the last leave frame returns to idle on frame 0 but still counts as animating;
  // one more tick is needed before the button comes to rest and its hover count is zero.
  ticks(1);
  EXPECT_EQ(b->visualState(), 4002u);
  EXPECT_EQ(save->current(), 0);
  EXPECT_TRUE(b->animating());
  ticks(1);
  EXPECT_FALSE(b->animating());
  EXPECT_EQ(b->hoverTicks(), 0u);
}

TEST_F(ButtonTest, EnterWithoutLeavePlaysTheEnterBackwardsOnLeaving) {
  mButton* b = makeButton(4010);
  b->addImage(kButtonHovering, kButtonUp, "load2", *m_skin, false);
  b->addImage(kButtonEntering, kButtonUp, "load1", *m_skin, false);
  b->finishImages();
  const ButtonImage* enter = b->upSet()[0];
  const ButtonImage* hover = b->upSet()[1];
  ASSERT_TRUE(enter && hover && enter != hover);
  // With no leave image given, the enter image fills the leave slot and the step of -1 makes it
  // run backwards.
  EXPECT_EQ(b->upSet()[2], enter);
  EXPECT_EQ(b->upLeaveStep(), -1);
  const int e = enter->frameCount(), h = hover->frameCount();

  moveTo(b, 5, 5);
  // One tick leaves idle on frame 0, and e more run through the enter animation into the hover.
  ticks(1 + e);
  EXPECT_EQ(b->visualState(), 4004u);
  EXPECT_EQ(b->shownImage(), hover);
  // x = 40 lies beyond the right edge of the 32-pixel button. The hover loop has just begun, so it
  // takes all h ticks before the leave can start.
  moveTo(b, 40, 5);
  ticks(h);
  ASSERT_EQ(b->visualState(), 4005u);
  EXPECT_EQ(b->shownImage(), enter);
  std::vector<int> played{enter->current()};
  // The limit of 50 ends the loop if the button never gets back to idle. For four enter frames the
  // list should be 3, 2, 1, 0 and then 0 again for the idle state.
  while (b->visualState() == 4005u && played.size() < 50) {
    ticks(1);
    played.push_back(enter->current());
  }
  std::vector<int> expected;
  for (int f = e - 1; f >= 0; --f)
    expected.push_back(f);
  expected.push_back(0);  // back on the enter animation's first frame, idle
  EXPECT_EQ(played, expected);
  EXPECT_EQ(b->visualState(), 4002u);

  // Leaving half-way through the entry goes straight to the leave at the entry's end, and
  // coming back during the leave enters again.
  moveTo(b, 5, 5);
  // Two ticks reach frame 1 of the enter. With four frames, the next three ticks show 2 and 3 and
  // then begin the leave, without passing through the hover.
  ticks(2);
  moveTo(b, 5, 40);
  ticks(e - 1);
  EXPECT_EQ(b->visualState(), 4005u);
  moveTo(b, 5, 5);
  // The leave starts on frame e - 1, so it takes e - 1 ticks to reach frame 0 and one more to
  // enter again.
  ticks(e);
  EXPECT_EQ(b->visualState(), 4003u);
}

TEST_F(ButtonTest, ButtonWithoutImagesStaysEnteringAndShowsItsTooltipOnce) {
  mButton* b = makeButton(4013);
  b->setTooltip("Animation stop/pusk");
  b->finishImages();
  moveTo(b, 5, 5);
  ticks(30);
  EXPECT_EQ(b->visualState(), 4003u);
  EXPECT_EQ(b->hoverTicks(), 29u);  // the first tick only leaves the idle state
  EXPECT_TRUE(b->animating());
  // Without images there is no last frame to carry the button out of the entering state. Leaving
  // and coming back therefore finds it still entering, and no second tooltip is expected.
  moveTo(b, 5, 50);
  ticks(5);
  moveTo(b, 5, 5);
  ticks(5);
  EXPECT_EQ(b->visualState(), 4003u);
  // Pending events are run before the 4028 entries are counted, unlike the click codes, which are
  // read straight after the mouse event.
  QApplication::processEvents();
  size_t shown = 0;
  for (const auto& entry : m_log.entries)
    shown += entry.code == 4028;
  EXPECT_EQ(shown, 1u);
}

TEST_F(ButtonTest, PushButtonReportsAClickOnReleaseAndWhenDraggedOff) {
  mButton* b = makeButton(4017);
  b->setPushBehaviour(1);
  b->finishImages();
  moveTo(b, 5, 5);
  press(b);
  EXPECT_TRUE(b->down());
  // A push button goes down on the press but reports nothing until the release. The log entry then
  // carries the control's id and the button's own address.
  EXPECT_TRUE(m_log.entries.empty());
  release(b);
  EXPECT_FALSE(b->down());
  ASSERT_EQ(m_log.codes(), (std::vector<uint32_t>{4008}));
  EXPECT_EQ(m_log.entries[0].id, 4017u);
  EXPECT_EQ(m_log.entries[0].second, reinterpret_cast<intptr_t>(b));

  press(b);
  // Dragging off with the button held reports the click at once, lets the button up and asks for
  // the leave. The later release outside must not report it a second time.
  sendMouse(b, QEvent::MouseMove, QPoint(5, -3), Qt::LeftButton);  // held and dragged above the button
  EXPECT_EQ(m_log.codes(), (std::vector<uint32_t>{4008, 4008}));
  EXPECT_FALSE(b->down());
  EXPECT_FALSE(b->hot());
  EXPECT_EQ(b->requestedState(), 4005u);
  sendMouse(b, QEvent::MouseButtonRelease, QPoint(5, -3));
  EXPECT_EQ(m_log.entries.size(), 2u);
}

TEST_F(ButtonTest, ToggleAlternatesAndOutsideCommandsDoNotNotify) {
  mButton* b = makeButton(4012);
  b->addImage(kButtonHovering, kButtonUp, "sound1", *m_skin, false);
  b->addImage(kButtonHovering, kButtonDown, "sound2", *m_skin, false);
  b->finishImages();
  moveTo(b, 5, 5);
  // One tick to leave idle and one for each enter frame bring the button into its hover.
  ticks(1 + b->upSet()[0]->frameCount());
  ASSERT_EQ(b->visualState(), 4004u);
  EXPECT_EQ(b->shownImage(), b->upSet()[1]);
  // Without push behaviour the press itself toggles the button, and the release changes nothing.
  press(b);
  release(b);
  EXPECT_TRUE(b->down());
  EXPECT_EQ(b->currentSet(), b->downSet());
  // Pressed while hovering, the button shows the down set's animation at once.
  EXPECT_EQ(b->shownImage(), b->downSet()[1]);
  EXPECT_NE(b->downSet()[1], b->upSet()[1]);
  // The button is down here, so these two presses take it up and down again. Together with the
  // first press that gives 4006, 4007, 4006.
  press(b);
  press(b);
  EXPECT_EQ(m_log.codes(), (std::vector<uint32_t>{4006, 4007, 4006}));
  // Commands from outside change the state and the image set but add nothing to the log, so the
  // count stays at three. The last of them leaves the button down, which is why the next press
  // reports 4007.
  b->command(kButtonUp);
  EXPECT_FALSE(b->down());
  EXPECT_EQ(b->currentSet(), b->upSet());
  b->command(kButtonDown);
  b->command(4026);  // accepted and ignored
  EXPECT_EQ(m_log.entries.size(), 3u);
  press(b);
  EXPECT_EQ(m_log.codes().back(), 4007u);
  EXPECT_EQ(b->command(kButtonSetColour, 0x123456), 0);
  EXPECT_EQ(b->command(kButtonGetColour), 0x123456);
}

TEST_F(ButtonTest, TwoQuickClicksAreTwoClicks) {
  // A push value of 0 makes a toggle, which reports down and then up; 1 makes a push button, which
  // reports the same code for both clicks. Either way the button must end up released.
  struct Case {
    uint32_t id;
    int push;
    std::vector<uint32_t> codes;
  };
  const Case cases[] = {
      {4014, 0, {4006, 4007}},  // the picture comes and goes again: charged once, hidden at the end
      {4015, 0, {4006, 4007}},
      {4017, 1, {4008, 4008}},
  };
  for (const Case& c : cases) {
    // Each case starts with an empty log and, because the last button was deleted, with only its
    // own button at the shared position.
    m_log.entries.clear();
    mButton* b = makeButton(c.id);
    b->setPushBehaviour(c.push);
    b->finishImages();
    // Through the window system, which turns the second press into a double-click event.
    QTest::mouseDClick(m_strip->windowHandle(), Qt::LeftButton, Qt::NoModifier, b->geometry().center());
    EXPECT_EQ(m_log.codes(), c.codes) << c.id;
    EXPECT_FALSE(b->down()) << c.id;
    delete b;
  }
}

TEST_F(ButtonTest, DisabledButtonReportsClicksAndIsDrawnHalved) {
  mButton* b = makeButton(4014);
  b->addImage(kButtonHovering, kButtonUp, "eye", *m_skin, false);
  b->finishImages();
  moveTo(b, 5, 5);
  ticks(3);
  b->paintCanvas();
  // The lit pixels are copied because the next paint draws over the canvas. No tick comes between
  // the two paints, so both show the same frame.
  const std::vector<uint32_t> lit(b->canvasPixels(), b->canvasPixels() + 32 * 32);
  b->command(kButtonEnable, 0);
  EXPECT_FALSE(b->enabled());
  b->paintCanvas();
  // The mask clears the lowest bit of each byte, so the shift can't push it into the byte below:
  // 0x00FF0301 becomes 0x00FE0200 and then 0x007F0100.
  for (int i = 0; i < 32 * 32; ++i)
    ASSERT_EQ(b->canvasPixels()[i], (lit[i] & 0xFEFEFEFEu) >> 1) << i;
  // Disabling changes how the button is drawn, not whether it takes a press: it still toggles and
  // notifies.
  press(b);
  EXPECT_EQ(m_log.codes(), (std::vector<uint32_t>{4006}));
}

TEST_F(ButtonTest, BevelRaisesWhenUpAndSinksWhenDown) {
  mButton* b = makeButton(4011);
  b->finishImages();
  b->command(kButtonSetColour, 0x808080);
  struct Case {
    int x, y;
    // Ring 0 changes each byte by 125, or 0x7D: 0x80 becomes 0xFD or 0x03, while the zero top byte
    // becomes 0x7D or is clamped to 0. Ring 4 changes them by 0x19, giving 0x99 or 0x67.
    uint32_t up, down;
  };
  // Every byte, the unused top one included, takes the ring's delta, clamped.
  const Case cases[] = {
      {5, 0, 0x7DFDFDFD, 0x00030303},    // top edge of ring 0
      {31, 0, 0x7DFDFDFD, 0x00030303},   // its last column belongs to the top edge
      {0, 5, 0x7DFDFDFD, 0x00030303},    // left edge of ring 0
      {5, 31, 0x00030303, 0x7DFDFDFD},   // bottom edge
      {31, 5, 0x00030303, 0x7DFDFDFD},   // right edge
      {0, 31, 0x00030303, 0x7DFDFDFD},   // bottom-left corner: bottom edge
      {10, 4, 0x19999999, 0x00676767},   // top edge of ring 4: +-25
      {27, 10, 0x00676767, 0x19999999},  // right edge of ring 4
      {10, 10, 0x00808080, 0x00808080},  // inside the bevel
  };
  for (bool down : {false, true}) {
    b->command(down ? kButtonDown : kButtonUp);
    b->paintCanvas();
    for (const Case& c : cases)
      EXPECT_EQ(b->canvasPixels()[c.y * 32 + c.x], down ? c.down : c.up)
          << c.x << "," << c.y << " down " << down;
  }
}

TEST_F(ButtonTest, TransparentPixelsShowTheColourAndDownShiftsTheImage) {
  mButton* b = makeButton(4015);
  b->addImage(kButtonHovering, kButtonUp, "lupa1", *m_skin, false);
  b->finishImages();
  b->command(kButtonSetColour, 0x00345678);
  moveTo(b, 5, 5);
  // One tick is enough to leave idle and put the image's first frame on show.
  ticks(1);
  const ButtonImage* image = b->shownImage();
  ASSERT_NE(image, nullptr);
  const ButtonFrame& f = image->frame(image->current());
  int transparent = 0, opaque = 0;
  // No down image was added, so both states draw the same frame and differ only by the shift of
  // two pixels right and down.
  for (bool down : {false, true}) {
    b->command(down ? kButtonDown : kButtonUp);
    b->paintCanvas();
    const int shift = down ? 2 : 0;
    for (int y = 0; y < f.height(); ++y) {
      for (int x = 0; x < f.width(); ++x) {
        const int cx = f.x0 + x + shift, cy = f.y0 + y + shift;
        // Five bevel rings on each side of a 32-pixel canvas leave columns and rows 5 to 26
        // untouched.
        if (cx < 5 || cy < 5 || cx > 26 || cy > 26) continue;  // the bevel changes the rest
        const uint32_t source = f.bitsPerPixel == 8
                                    ? f.palette[f.rows[static_cast<size_t>(y * f.rowBytes + x)]]
                                    : *reinterpret_cast<const uint32_t*>(&f.rows[y * f.rowBytes + 4 * x]);
        const uint32_t shown = b->canvasPixels()[cy * 32 + cx];
        // Transparency is decided by the colour, not the palette index: a pixel whose looked-up
        // value is 0 lets the button's colour through.
        if (source == 0) {
          EXPECT_EQ(shown, 0x00345678u);
          ++transparent;
        } else {
          EXPECT_EQ(shown, source);
          ++opaque;
        }
      }
    }
  }
  // Both kinds of pixel must have turned up, or the loops above could pass without checking
  // anything.
  EXPECT_GT(transparent, 0);
  EXPECT_GT(opaque, 0);
}

TEST_F(ButtonTest, TooltipIsCentredAboveAndKeptInsideTheStrip) {
  const std::string longText = "A tooltip long enough to pass either edge of its button";
  mButton* left = makeButton(4010, 0);
  mButton* middle = makeButton(4018, 384);
  mButton* right = makeButton(4027, 800 - 64, 64);
  for (mButton* b : {left, middle, right}) {
    b->setTooltip(longText);
    b->finishImages();
  }
  TooltipPopup* tip = m_registry.tooltipWindow();
  ASSERT_NE(tip, nullptr);
  const QSize text = tip->measure(QString::fromStdString(longText));
  const QPoint origin = m_strip->mapToGlobal(QPoint(0, 0));
  const int width = text.width() + 2 * TooltipPopup::kEdge;
  // A popup wider than the strip could not be kept inside it, and the expected positions would
  // make no sense.
  ASSERT_LT(width, 800);
  struct Case {
    mButton* button;
    int expectedLeft;
  };
  // The left button's centre is at 16 and the right one's at 768, so centred text would cross the
  // strip's ends and is held at 0 and at 800 - width. The middle button's centre is 400, and half
  // the text width, without the edges, is taken from it.
  const Case cases[] = {{left, 0}, {middle, 384 + 16 - text.width() / 2}, {right, 800 - width}};
  for (const Case& c : cases) {
    moveTo(c.button, 5, 5);
    ticks(2);  // leaving idle, then the first tick of entering
    EXPECT_FALSE(tip->isVisible());
    ticks(1);  // the second tick of entering shows it
    ASSERT_TRUE(tip->isVisible());
    // The popup starts one text height above the strip and is four pixels taller than the text, so
    // its bottom four rows overlap the strip.
    EXPECT_EQ(tip->geometry(),
              QRect(origin + QPoint(c.expectedLeft, -text.height()), QSize(width, text.height() + 4)));
    EXPECT_EQ(tip->text().toStdString(), longText);
    // The tick that shows it also counts it down once.
    EXPECT_EQ(m_registry.tooltipCountdown(), 19);
    // The countdown goes on after the pointer has left: from 19, eighteen ticks leave 1 with the
    // popup still visible, and the next tick hides it.
    moveTo(c.button, 5, 50);
    ticks(18);
    EXPECT_TRUE(tip->isVisible());
    ticks(1);
    EXPECT_FALSE(tip->isVisible());
    ticks(60);
  }
  QApplication::processEvents();
  size_t shown = 0;
  for (const auto& entry : m_log.entries) {
    if (entry.code != 4028) continue;
    ++shown;
    // For a tooltip notification the second value is the popup's address, where a click gives the
    // button's.
    EXPECT_EQ(entry.second, reinterpret_cast<intptr_t>(tip));
  }
  EXPECT_EQ(shown, 3u);
}

TEST_F(ButtonTest, StillPictureDisablesAndMovingPictureLatchesTheButton) {
  mButton* b = makeButton(4013);
  b->finishImages();
  QImage jpeg(64, 48, QImage::Format_RGB32);
  jpeg.fill(QColor(200, 30, 30));
  const QString jpegPath = m_dir.filePath("still.jpg");
  ASSERT_TRUE(jpeg.save(jpegPath, "JPG"));
  PictureSource still;
  ASSERT_TRUE(still.open(jpegPath.toLocal8Bit().constData(), 0));
  // The button is latched first so that the still picture can be seen to release it as well as
  // disable it.
  b->command(kButtonDown);
  b->setPicture(&still);
  EXPECT_FALSE(b->enabled());
  EXPECT_FALSE(b->down());
  b->paintCanvas();
  // The preview fills the canvas; disabled, it is halved.
  const uint32_t centre = b->canvasPixels()[16 * 32 + 16];
  // Halving turns the red of 200 into about 0x64 and the blue of 30 into about 0x0F; the limits
  // leave room for JPEG loss.
  EXPECT_GT((centre >> 16) & 0xFF, 0x50u);
  EXPECT_LT(centre & 0xFF, 0x20u);

  PictureSource scene;
  ASSERT_TRUE(scene.open(VV_SCENE_DIR "/pond.kvf", 0));
  b->setPicture(&scene);
  EXPECT_TRUE(b->enabled());
  EXPECT_TRUE(b->down());
  b->setAnimationButton(AnimationButton::kReleased);
  EXPECT_FALSE(b->down());
  b->setPicture(nullptr);
  EXPECT_EQ(b->picture(), nullptr);
  // Latching, releasing and disabling through a picture are not clicks, so nothing may have been
  // logged.
  EXPECT_TRUE(m_log.entries.empty());
}

// Counts the paint requests that reach a window.
struct PaintCounter : QObject {
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  // Returning false passes the event on, so the widget still paints while it is being counted.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

TEST_F(ButtonTest, PicturePreviewFollowsItsFramesBeforeAnyHover) {
  mButton* b = makeButton(4013);
  b->finishImages();
  const PaintCounter paints(b);
  // Without a host the scene stands still, as a puzzle restored with the animation off does.
  PictureSource scene;
  ASSERT_TRUE(scene.open(VV_SCENE_DIR "/pond.kvf", 0));
  b->setPicture(&scene);
  b->setAnimationButton(AnimationButton::kReleased);
  // Waiting runs the event loop, which turns requested updates into paint events. The count so far
  // is kept as a base because opening may take more than one paint.
  QTest::qWait(20);
  const int opened = paints.count;
  EXPECT_GE(opened, 1);
  EXPECT_EQ(b->canvasPixels()[16 * 32 + 16] & 0xFFFFFF, 0u);  // no frame composed yet

  // The board's tick composes the first frame; the button's tick shows it.
  std::vector<uint16_t> board(320 * 240);
  PixelBuffer target;
  target.pixels = reinterpret_cast<uint8_t*>(board.data());
  target.width = 320;
  target.height = 240;
  // The pitch is in bytes: 320 pixels of two bytes each.
  target.pitch = 640;
  scene.draw(target);
  ticks(1);
  QTest::qWait(20);
  EXPECT_EQ(paints.count, opened + 1);
  EXPECT_NE(b->canvasPixels()[16 * 32 + 16] & 0xFFFFFF, 0u);
  EXPECT_FALSE(b->down());
  EXPECT_FALSE(b->hot());
  // A frame that stays the same is not painted again.
  ticks(3);
  QTest::qWait(20);
  EXPECT_EQ(paints.count, opened + 1);
}

TEST_F(ButtonTest, DestroyedButtonLeavesTheTickList) {
  mButton* a = makeButton(4010);
  mButton* c = makeButton(4011);
  EXPECT_EQ(m_registry.buttons().size(), 2u);
  delete a;
  EXPECT_EQ(m_registry.buttons(), (std::vector<mButton*>{c}));
  // The registry holds plain pointers, so ticking after the delete checks that the destroyed
  // button is no longer reached.
  ticks(2);
}

}  // namespace
