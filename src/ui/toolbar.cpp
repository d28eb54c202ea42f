/*
 * Builds the strip's buttons from one fixed table, then passes later requests to them as commands,
 * finding the button by its id. Position, images, tooltip and kind all come from the button's row,
 * so a change to a button starts in the table. The buttons are held through QPointer, which turns
 * null when a button is deleted elsewhere, and both the lookup and the colour loop skip null
 * entries. The colour in use has no field here: the home button holds it, and the strip is painted
 * to match.
 */
#include "ui/toolbar.h"

#include <QPalette>
#include <QWidget>
#include <memory>

#include "archive/skin_archive.h"

namespace {

// A null name marks an unused place. Rows with fewer than three images leave the rest zero-filled
// by aggregate initialisation, and createToolbar skips those.
struct ImageRow {
  uint32_t state;
  uint32_t variant;
  const char* name;
  bool reversed;
};

struct ButtonRow {
  uint32_t id;
  ImageRow images[3];
  const char* tooltip;
  bool push;
};

// The down and up commands sent by setButtonDown serve here a second time, as the key that says
// which of a button's two image sets a picture belongs to.
constexpr uint32_t kEnter = kButtonEntering, kHover = kButtonHovering, kLeave = kButtonLeaving;
constexpr uint32_t kDownSet = kButtonDown, kUpSet = kButtonUp;

// The buttons in creation order; each but the last stands 32 pixels right of the one before.
const ButtonRow kButtons[Toolbar::kButtonCount] = {
    {4010, {{kHover, kUpSet, "load2", false}, {kEnter, kUpSet, "load1", false}}, "Restore puzzle", false},
    {4011, {{kHover, kUpSet, "save", false}}, "Save puzzle", false},
    {4012, {{kHover, kUpSet, "sound1", false}, {kHover, kDownSet, "sound2", false}}, "Sound on/off", false},
    {4013, {}, "Animation stop/pusk", false},
    {4014, {{kHover, kUpSet, "eye", false}}, "Picture show/hide", false},
    {4015, {{kHover, kUpSet, "lupa1", false}, {kHover, kDownSet, "lupa2", false}}, "Magnifying glass", false},
    {4016, {{kHover, kUpSet, "bk", false}}, "Set background and buttons color", false},
    {4017, {{kHover, kUpSet, "compas", false}}, "To set true orientation pie ", true},
    {4018, {{kHover, kUpSet, "join", false}}, "To join neighbour pie", false},
    {4019,
     {{kHover, kUpSet, "auto1", false}, {kHover, kDownSet, "auto2", false}},
     "Automatic assemble puzzle",
     false},
    {4020, {{kHover, kUpSet, "pole", false}}, "Increase picture size", true},
    {4021, {{kHover, kUpSet, "pole", true}}, "Decrease picture size", true},
    {4022, {{kHover, kUpSet, "win", false}}, "Increase window size", true},
    {4023, {{kHover, kUpSet, "win", true}}, "Decrease window size", true},
    {4024, {{kHover, kUpSet, "help", false}}, "Viduvu help", true},
    {4025, {{kHover, kUpSet, "ten", false}}, "Top 10", true},
    {Toolbar::kNewPuzzleId,
     {{kHover, kUpSet, "new2", false}, {kEnter, kUpSet, "new1", false}, {kLeave, kUpSet, "new3", false}},
     "New puzzle from your picture",
     true},
    {Toolbar::kHomeId, {{kHover, kUpSet, "home", false}}, Toolbar::kMakerAddress, true},
};

}  // namespace

Toolbar::~Toolbar() {
  destroy();
}

bool Toolbar::createToolbar(MessageWidget* strip, ButtonRegistry* registry, const std::string& folder) {
  // The old buttons go before the strip is checked, so a call with a null strip still leaves the
  // toolbar empty.
  destroy();
  if (!strip) return false;
  m_strip = strip;
  // The skin is read while the buttons are made; its file closes with it.
  ArchiveFiles files;
  std::unique_ptr<SkinArchive> skin = SkinArchive::open(files, folder.c_str(), kSkinFileName, 0);
  int x = 0;
  for (int i = 0; i < kButtonCount; ++i) {
    const ButtonRow& row = kButtons[i];
    const bool isHome = row.id == kHomeId;
    // The home button ignores x. On a strip 800 wide it stands at 800 - 64 = 736, while the button
    // before it, at index 16, starts at 16 * 32 = 512.
    const int left = isHome ? strip->width() - kHomeWidth : x;
    auto* button = new mButton(strip, strip->windows(), registry, row.id, left, 0,
                               isHome ? kHomeWidth : kButtonSize, kButtonSize);
    if (skin) {
      for (const ImageRow& image : row.images) {
        if (image.name) button->addImage(image.state, image.variant, image.name, *skin, image.reversed);
      }
    }
    button->setTooltip(row.tooltip);
    if (row.push) button->setPushBehaviour(1);
    button->finishImages();
    m_buttons[static_cast<size_t>(i)] = button;
    x += kButtonSize;
  }
  // This must come before paintStrip below, which reads the colour back from the home button.
  home()->command(kButtonSetColour, kHomeColourAtStart);
  // The buttons hold their own copies of the images from here on.
  skin.reset();
  paintStrip(buttonsColour());
  // The first button answers for the whole skin: an image missing from a later row does not change
  // the result.
  return m_buttons[0] && m_buttons[0]->upSet()[1] != nullptr;
}

void Toolbar::destroy() {
  for (auto& button : m_buttons) {
    // Deleting a button that is already gone does nothing, since its QPointer gives null. This
    // makes repeated calls harmless, as from createToolbar and then the destructor.
    delete button.data();
    button = nullptr;
  }
}

mButton* Toolbar::button(uint32_t commandId) const {
  for (const auto& button : m_buttons) {
    if (button && static_cast<uint32_t>(button->controlId()) == commandId) return button.data();
  }
  return nullptr;
}

void Toolbar::setButtonsColour(uint32_t colour) {
  for (const auto& button : m_buttons) {
    if (button) button->command(kButtonSetColour, static_cast<intptr_t>(colour));
  }
  paintStrip(colour);
}

uint32_t Toolbar::buttonsColour() const {
  mButton* h = home();
  return h ? static_cast<uint32_t>(h->command(kButtonGetColour)) : 0;
}

void Toolbar::paintStrip(uint32_t colour) {
  if (!m_strip) return;
  QPalette palette = m_strip->palette();
  // The colour is 0xRRGGBB: the starting 0xA0 gives red 0, green 0, blue 160. Bits above the
  // lowest 24 are ignored.
  palette.setColor(QPalette::Window, QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
  m_strip->setPalette(palette);
  // Without this Qt does not fill a child widget with its palette's Window colour.
  m_strip->setAutoFillBackground(true);
  m_strip->update();
}

void Toolbar::enableButton(uint32_t commandId, bool enabled) {
  if (mButton* b = button(commandId)) b->command(kButtonEnable, enabled ? 1 : 0);
}

void Toolbar::setButtonDown(uint32_t commandId, bool down) {
  if (mButton* b = button(commandId)) b->command(down ? kButtonDown : kButtonUp);
}

void Toolbar::setHomeTooltip(const std::string& text) {
  if (mButton* h = home()) h->setTooltip(text);
}

void Toolbar::setPicture(const PictureSource* picture) {
  if (mButton* b = button(kAnimationId)) b->setPicture(picture);
}

// A width of 800 puts the button at 736; a strip narrower than 64 gives a negative position, which
// cuts off its left side.
void Toolbar::moveHome(int stripWidth) {
  if (mButton* h = home()) h->moveTo(stripWidth - kHomeWidth, 0);
}
