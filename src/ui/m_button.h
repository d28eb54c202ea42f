#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/picture_host.h"
#include "platform/button_widget.h"

class ButtonImage;
class ButtonRegistry;
class PictureSource;
class SkinArchive;

// A skinned toolbar button: it paints a flat colour, an animation from the skin archive (or a
// live preview of the picture), a five-ring bevel and, when disabled, a darkening, into its own
// 32-bit canvas. It latches (toggle) or springs back (push), plays its enter, hover and leave
// animations on the shell's tick, shows a tooltip after two ticks of hovering, takes the
// commands 4000..4031 and notifies its parent with 4006, 4007, 4008 and 4028.
class mButton : public ButtonWidget, public AnimationButton {
 public:
  static constexpr int kBevelRings = 5;
  static constexpr int kTooltipTicks = 20;
  static constexpr size_t kTooltipCapacity = 260;
  static constexpr size_t kCanvasHeaderSize = 40;

  // A visible child of parent at (x, y), registered for ticks; the registry's shared tooltip
  // window is made on its first button (again if its owner has gone).
  mButton(QWidget* parent, WindowSystem& windows, ButtonRegistry* registry, uint32_t commandId, int x, int y,
          int width, int height);
  ~mButton() override;

  // Loads an animation into the slot of state (4003, 4004, 4005) and variant (4006 down,
  // 4007 up); other states or variants, and entries that do not load, are ignored.
  void addImage(uint32_t state, uint32_t variant, const char* name, SkinArchive& archive, bool reversed);
  void setTooltip(const std::string& text);
  // 0 toggle, 1 push.
  void setPushBehaviour(int push);
  // Completes the sets from the animations there are and makes the up set current.
  void finishImages();
  void moveTo(int x, int y);

  // The button protocol as a direct call: a command message to this window.
  intptr_t command(uint32_t code, intptr_t value = 0);
  // 4031: picture source or null.
  void setPicture(const PictureSource* picture);
  // The picture source's hook: 4006 shows the button down, 4007 up.
  void setAnimationButton(uint32_t notification) override;

  uint32_t colour() const { return m_colour; }
  bool down() const { return m_down != 0; }
  bool enabled() const { return m_enabled != 0; }
  bool hot() const { return m_hot != 0; }
  bool animating() const { return m_animating != 0; }
  bool pushBehaviour() const { return m_mouseHandler == &mButton::pushMouse; }
  uint32_t visualState() const { return m_visualState; }
  uint32_t requestedState() const { return m_requestedState; }
  uint32_t hoverTicks() const { return m_hoverTicks; }
  const std::string& tooltip() const { return m_tooltip; }
  const PictureSource* picture() const { return m_picture; }
  int32_t upLeaveStep() const { return m_upLeaveStep; }
  int32_t downLeaveStep() const { return m_downLeaveStep; }
  // The animation being shown, or null.
  const ButtonImage* shownImage() const { return slotImage(); }
  // The image set in use: enter, hover, leave; and the two stored sets.
  const std::array<ButtonImage*, 3>& currentSet() const { return m_currentSet; }
  const std::array<ButtonImage*, 3>& upSet() const { return m_upSet; }
  const std::array<ButtonImage*, 3>& downSet() const { return m_downSet; }
  // The canvas pixels 0x00RRGGBB, rows top-down, as last painted; paints first if never.
  const uint32_t* canvasPixels();
  // Paints the canvas now (what a paint request does before copying it to the window).
  void paintCanvas();

 protected:
  intptr_t handleMessage(const Message& message) override;

 private:
  enum Slot { kEnter = 0, kHover = 1, kLeave = 2 };
  // The slot shown lies in the up set or in the current set, so that pressing the button while
  // it animates switches the picture at once.
  enum class SlotSet { kNone, kUp, kCurrent };

  using MouseHandler = void (mButton::*)(const Message&);

  void toggleMouse(const Message& message);
  void pushMouse(const Message& message);
  void pointerMoved(const Message& message);
  void captureLost();
  intptr_t handleCommand(uint32_t code, intptr_t value);
  void setDown(bool down);
  void tick();
  void showTooltip();
  void pointSlot(SlotSet set, Slot slot) {
    m_slotSet = set;
    m_slot = slot;
  }
  ButtonImage* slotImage() const;
  // Points the slot at the current leave animation, started at the end its direction begins.
  void startLeave();
  void paint();
  // Paints the canvas; true when it differs from the copy in the window.
  bool previewMoved();
  uint32_t* pixels() { return reinterpret_cast<uint32_t*>(m_canvas.data() + kCanvasHeaderSize); }

  MouseHandler m_mouseHandler = &mButton::toggleMouse;
  ButtonRegistry* m_registry = nullptr;
  int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
  std::vector<uint8_t> m_canvas;  // 40-byte header, then width x height pixels
  uint32_t m_colour = 0x808080;
  uint32_t m_down = 0;
  uint32_t m_visualState = 4002;
  uint32_t m_requestedState = 4002;
  uint32_t m_hot = 0;
  std::array<ButtonImage*, 3> m_downSet{};
  std::array<ButtonImage*, 3> m_upSet{};
  std::array<ButtonImage*, 3> m_currentSet{};
  SlotSet m_slotSet = SlotSet::kNone;
  Slot m_slot = kEnter;
  uint32_t m_hoverTicks = 0;
  uint32_t m_animating = 0;
  int32_t m_upLeaveStep = 1, m_downLeaveStep = 1;
  int32_t m_currentStep = 1;
  std::string m_tooltip;
  uint32_t m_enabled = 1;
  const PictureSource* m_picture = nullptr;
  bool m_painted = false;
  QImage m_screen;  // the canvas as copied to the window
  // Every animation loaded, each once; the sets point into these.
  std::vector<std::unique_ptr<ButtonImage>> m_images;
};
