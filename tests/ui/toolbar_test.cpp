/*
 * Builds the whole toolbar on an 800-pixel strip and checks the table it comes from: order,
 * places, tooltips, kinds, images and colours. createToolbar() makes the buttons and enters them
 * in the registry, and its result tells whether the skin was found. Later calls on the toolbar
 * reach the buttons by their id, while the last one, the home button, also has calls of its own.
 * destroy() takes them all out of the registry again and has to come before the strip is released.
 */
#include "ui/toolbar.h"

#include <gtest/gtest.h>

#include <QPalette>
#include <memory>

#include "platform/toolbar_strip.h"
#include "ui/button_image.h"
#include "ui/button_registry.h"
#include "ui_fixtures.h"

namespace {

class ToolbarTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(extractSkin(m_dir));
    m_strip = std::make_unique<ToolbarStrip>(nullptr, m_windows);
    m_strip->resize(800, 32);
  }
  // One test has already destroyed the toolbar by this point, so destroy() must accept a second
  // call.
  void TearDown() override {
    m_toolbar.destroy();
    m_strip.reset();
  }
  // The mask drops the alpha byte that Qt puts on top, so the result compares directly with a
  // 0xRRGGBB colour.
  uint32_t stripColour() const { return m_strip->palette().color(QPalette::Window).rgb() & 0xFFFFFF; }

  QTemporaryDir m_dir;
  WindowSystem m_windows;
  std::unique_ptr<ToolbarStrip> m_strip;
  ButtonRegistry m_registry;
  Toolbar m_toolbar;
};

TEST_F(ToolbarTest, EighteenButtonsInTableOrderWithTheirPlacesTooltipsAndKinds) {
  ASSERT_TRUE(m_toolbar.createToolbar(m_strip.get(), &m_registry, folderOf(m_dir)));
  struct Row {
    uint32_t id;
    const char* tooltip;
    // True for a button that reports clicks, false for one that latches.
    bool push;
    // True when the skin gives the button separate images for its down state; otherwise both
    // states share one set.
    bool downImages;
  };
  const Row rows[] = {
      {4010, "Restore puzzle", false, false},
      {4011, "Save puzzle", false, false},
      {4012, "Sound on/off", false, true},
      {4013, "Animation stop/pusk", false, false},
      {4014, "Picture show/hide", false, false},
      {4015, "Magnifying glass", false, true},
      {4016, "Set background and buttons color", false, false},
      {4017, "To set true orientation pie ", true, false},
      {4018, "To join neighbour pie", false, false},
      {4019, "Automatic assemble puzzle", false, true},
      {4020, "Increase picture size", true, false},
      {4021, "Decrease picture size", true, false},
      {4022, "Increase window size", true, false},
      {4023, "Decrease window size", true, false},
      {4024, "Viduvu help", true, false},
      {4025, "Top 10", true, false},
      {4026, "New puzzle from your picture", true, false},
      {4027, Toolbar::kMakerAddress, true, false},
  };
  ASSERT_EQ(m_registry.buttons().size(), 18u);
  for (int i = 0; i < 18; ++i) {
    const Row& row = rows[i];
    mButton* b = m_toolbar.buttons()[static_cast<size_t>(i)];
    ASSERT_NE(b, nullptr);
    // The registry must hold the buttons in the same order as the toolbar.
    EXPECT_EQ(m_registry.buttons()[static_cast<size_t>(i)], b);
    EXPECT_EQ(static_cast<uint32_t>(b->controlId()), row.id);
    EXPECT_EQ(m_toolbar.button(row.id), b);
    EXPECT_EQ(b->tooltip(), row.tooltip);
    EXPECT_EQ(b->pushBehaviour(), row.push) << row.id;
    // Buttons stand side by side, 32 pixels each, so 4026 at index 16 starts at 512. The last one
    // is twice as wide and ends at the strip's right edge: 736 + 64 = 800.
    const QRect expected = row.id == 4027 ? QRect(736, 0, 64, 32) : QRect(32 * i, 0, 32, 32);
    EXPECT_EQ(b->geometry(), expected) << row.id;
    // At creation the home button shares the strip's colour, and the others start out grey.
    EXPECT_EQ(b->colour(), row.id == 4027 ? 0xA0u : 0x808080u);
    // The animation button shows the picture; every other one has its hover animation.
    EXPECT_EQ(b->upSet()[1] == nullptr, row.id == 4013) << row.id;
    EXPECT_EQ(b->downSet() != b->upSet(), row.downImages) << row.id;
  }
  // Restore has an enter animation different from its hover.
  EXPECT_NE(m_toolbar.button(4010)->upSet()[0], m_toolbar.button(4010)->upSet()[1]);
  // New Puzzle has an enter, a hover and a leave animation of its own.
  const auto& newPuzzle = m_toolbar.button(4026)->upSet();
  ASSERT_TRUE(newPuzzle[0] && newPuzzle[1] && newPuzzle[2]);
  EXPECT_NE(newPuzzle[0], newPuzzle[2]);
  EXPECT_NE(newPuzzle[1], newPuzzle[2]);
  EXPECT_EQ(stripColour(), 0xA0u);
}

TEST_F(ToolbarTest, DecreaseButtonsPlayTheIncreaseFramesReversed) {
  ASSERT_TRUE(m_toolbar.createToolbar(m_strip.get(), &m_registry, folderOf(m_dir)));
  // Each pair names the increase button first and its decrease button second.
  for (auto [grow, shrink] : {std::pair{4020u, 4021u}, std::pair{4022u, 4023u}}) {
    const ButtonImage* forwards = m_toolbar.button(grow)->upSet()[1];
    const ButtonImage* backwards = m_toolbar.button(shrink)->upSet()[1];
    ASSERT_TRUE(forwards && backwards);
    ASSERT_EQ(forwards->frameCount(), backwards->frameCount());
    const int n = forwards->frameCount();
    for (int i = 0; i < n; ++i) {
      const ButtonFrame& a = forwards->frame(i);
      // Frame i is compared with its mirror image in the order: with five frames, 0 meets 4 and 1
      // meets 3.
      const ButtonFrame& b = backwards->frame(n - 1 - i);
      EXPECT_EQ(QRect(QPoint(a.x0, a.y0), QPoint(a.x1, a.y1)), QRect(QPoint(b.x0, b.y0), QPoint(b.x1, b.y1)));
      // Equal bytes show that only the order is reversed and that the pictures themselves are not
      // changed.
      EXPECT_EQ(a.rows, b.rows);
    }
  }
}

TEST_F(ToolbarTest, ColourReachesEveryButtonAndTheStrip) {
  ASSERT_TRUE(m_toolbar.createToolbar(m_strip.get(), &m_registry, folderOf(m_dir)));
  m_toolbar.setButtonsColour(0x00102030);
  for (const auto& b : m_toolbar.buttons())
    EXPECT_EQ(b->colour(), 0x00102030u);
  EXPECT_EQ(m_toolbar.buttonsColour(), 0x00102030u);
  EXPECT_EQ(stripColour(), 0x00102030u);

  // The argument is the right edge: 650 less the button's width of 64 puts it at 586. The other
  // buttons stay put, so 4025 is still at 15 * 32 = 480.
  m_toolbar.moveHome(650);
  EXPECT_EQ(m_toolbar.home()->pos(), QPoint(586, 0));
  EXPECT_EQ(m_toolbar.button(4025)->pos(), QPoint(480, 0));
  m_toolbar.setHomeTooltip("www.example.org");
  EXPECT_EQ(m_toolbar.home()->tooltip(), "www.example.org");
  m_toolbar.enableButton(4019, false);
  m_toolbar.setButtonDown(4018, true);
  EXPECT_FALSE(m_toolbar.button(4019)->enabled());
  EXPECT_TRUE(m_toolbar.button(4018)->down());
}

TEST_F(ToolbarTest, WithoutTheSkinTheButtonsStillWork) {
  QTemporaryDir empty;
  // A missing skin is reported by the result, but all the buttons are still made, only with empty
  // image slots.
  EXPECT_FALSE(m_toolbar.createToolbar(m_strip.get(), &m_registry, folderOf(empty)));
  ASSERT_EQ(m_registry.buttons().size(), 18u);
  EXPECT_EQ(m_toolbar.button(4011)->upSet()[1], nullptr);
  EXPECT_EQ(m_toolbar.buttonsColour(), 0xA0u);
  m_toolbar.destroy();
  // Destroying must also take the buttons out of the registry, or later ticks would go to deleted
  // ones.
  EXPECT_TRUE(m_registry.buttons().empty());
  EXPECT_EQ(m_toolbar.home(), nullptr);
}

}  // namespace
