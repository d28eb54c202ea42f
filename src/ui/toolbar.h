#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <QPointer>

#include "ui/m_button.h"

class ButtonRegistry;
class PictureSource;
class QWidget;

// The eighteen skinned buttons of the toolbar strip, addressed by their command ids
// (4010..4027, the GameButton ids), and their shared colour: the game's seventeen and, after
// Top 10, "New puzzle from your picture".
class Toolbar {
 public:
  static constexpr int kButtonCount = 18;
  static constexpr int kButtonSize = 32;
  static constexpr int kHomeWidth = 64;
  static constexpr uint32_t kHomeId = 4027;
  static constexpr uint32_t kAnimationId = 4013;
  static constexpr uint32_t kNewPuzzleId = 4026;
  static constexpr uint32_t kHomeColourAtStart = 0xA0;
  static constexpr const char* kSkinFileName = "kx73.but";
  // The home button's tooltip until a puzzle package names its own address.
  static constexpr const char* kMakerAddress = "www.vorel-viduvu.example";

  Toolbar() = default;
  ~Toolbar();
  Toolbar(const Toolbar&) = delete;
  Toolbar& operator=(const Toolbar&) = delete;

  // Builds the buttons on the strip in table order with their images from folder + "kx73.but",
  // tooltips and kinds; the home button at the strip's right edge in colour 0xA0, and the
  // strip's background in the home button's colour. Without the skin the buttons are made
  // all the same, without images, and false is returned.
  bool createToolbar(MessageWidget* strip, ButtonRegistry* registry, const std::string& folder);
  // Destroys the buttons with their images.
  void destroy();

  // The button of a command id, or null.
  mButton* button(uint32_t commandId) const;
  mButton* home() const { return button(kHomeId); }
  // The "Animation stop/pusk" button, which a picture source sets after its commands.
  AnimationButton* animationButton() const { return button(kAnimationId); }
  // Every button in creation order (null before createToolbar).
  const std::array<QPointer<mButton>, kButtonCount>& buttons() const { return m_buttons; }

  // Gives every button the colour (command 4000) in table order, then paints the strip's
  // background in it.
  void setButtonsColour(uint32_t colour);
  // The colour in use, as the home button holds it (command 4001); 0 without buttons.
  uint32_t buttonsColour() const;

  // What the game asks of the toolbar through its shell.
  void enableButton(uint32_t commandId, bool enabled);
  void setButtonDown(uint32_t commandId, bool down);
  void setHomeTooltip(const std::string& text);
  // The animation button shows the picture (command 4031).
  void setPicture(const PictureSource* picture);
  // Keeps the home button at the right edge of a strip of the new width.
  void moveHome(int stripWidth);

 private:
  void paintStrip(uint32_t colour);

  QPointer<QWidget> m_strip;
  std::array<QPointer<mButton>, kButtonCount> m_buttons;
};
