/*
 * Runs a skinned button as a message-driven state machine over a software-painted canvas. Messages
 * enter through handleMessage: mouse messages go to the chosen mouse handler, which sets the
 * requested state and the down flag, timer messages go to tick, and paint messages rebuild the
 * canvas and copy it to the window. The pointer code only asks for a state; tick moves the visual
 * state towards it, mostly when an animation wraps. Images must be added first and finishImages
 * called after them, because the leave direction and the current set are worked out there.
 */
#include "ui/m_button.h"

#include <QImage>
#include <algorithm>
#include <cstring>

#include "archive/archive_fields.h"
#include "media/picture_codes.h"
#include "media/picture_source.h"
#include "platform/tooltip_popup.h"
#include "ui/button_image.h"
#include "ui/button_registry.h"

namespace {

// Ring i of the bevel gets kBevelDelta[i] on its lit edges and its negative on the shaded ones.
constexpr int kBevelDelta[mButton::kBevelRings] = {125, 100, 75, 50, 25};

// Each byte is clamped on its own, so nothing carries into its neighbour. With delta 125,
// 0x00808080 becomes 0x7DFDFDFD, the top byte included; with -125 it becomes 0x00030303.
void addToBytes(uint32_t& pixel, int delta) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int byte = std::clamp(static_cast<int>((pixel >> shift) & 0xFF) + delta, 0, 255);
    out |= static_cast<uint32_t>(byte) << shift;
  }
  pixel = out;
}

}  // namespace

mButton::mButton(QWidget* parent, WindowSystem& windows, ButtonRegistry* registry, uint32_t commandId, int x,
                 int y, int width, int height)
    : ButtonWidget(parent, static_cast<int>(commandId), windows),
      m_registry(registry),
      m_x(x),
      m_y(y),
      m_width(std::max(width, 1)),
      m_height(std::max(height, 1)) {
  if (m_registry) m_registry->keepTooltipWindow(parent);
  // A 100 x 30 button takes 40 + 4 * 3000 = 12040 bytes. The sizes were raised to at least 1
  // above, so there is always a pixel to paint.
  m_canvas.assign(
      kCanvasHeaderSize + size_t{4} * static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0);
  // The header sits directly before the pixels because drawPreview is handed the start of the
  // canvas, not the pixels alone. Fields not written here stay zero from the assign.
  storeU32(m_canvas.data(), kCanvasHeaderSize);
  storeU32(m_canvas.data() + 4, static_cast<uint32_t>(m_width));
  storeU32(m_canvas.data() + 8, static_cast<uint32_t>(-m_height));  // rows run top-down
  m_canvas[12] = 1;
  m_canvas[14] = 32;
  setGeometry(m_x, m_y, m_width, m_height);
  if (m_registry) m_registry->add(this);
  show();
}

// Capture and registry both refer to this object by pointer, so they let go of it before the
// members are destroyed.
mButton::~mButton() {
  if (capture() == this) releaseCapture();
  if (m_registry) m_registry->remove(this);
}

// The sets hold plain pointers while m_images owns the images. Loading a slot twice repoints it
// but keeps the earlier image alive, so a copy in m_currentSet stays valid. That copy sees the new
// image only after finishImages or setDown.
void mButton::addImage(uint32_t state, uint32_t variant, const char* name, SkinArchive& archive,
                       bool reversed) {
  if (state < kButtonEntering || state > kButtonLeaving) return;
  if (variant != kButtonDown && variant != kButtonUp) return;
  std::unique_ptr<ButtonImage> image = ButtonImage::load(archive, name, reversed);
  if (!image) return;
  auto& set = variant == kButtonDown ? m_downSet : m_upSet;
  set[state - kButtonEntering] = image.get();
  m_images.push_back(std::move(image));
}

void mButton::setTooltip(const std::string& text) {
  m_tooltip = text.substr(0, kTooltipCapacity - 1);
}

void mButton::setPushBehaviour(int push) {
  m_mouseHandler = push ? &mButton::pushMouse : &mButton::toggleMouse;
}

// Call it once, after the last addImage. With an enter but no leave, the leave becomes the enter
// played backwards (step -1); a second call would find that slot filled and set the step back to
// 1.
void mButton::finishImages() {
  m_upLeaveStep = 1;
  m_downLeaveStep = 1;
  // Without an enter animation the hover one serves for both ends, replacing even a leave that was
  // loaded.
  if (!m_upSet[kEnter]) {
    m_upSet[kEnter] = m_upSet[kHover];
    m_upSet[kLeave] = m_upSet[kHover];
  } else if (!m_upSet[kLeave]) {
    m_upSet[kLeave] = m_upSet[kEnter];
    m_upLeaveStep = -1;
  }
  // The down set is judged by its hover image: without one the whole up set is taken over,
  // direction included. The up set must therefore be completed first.
  if (!m_downSet[kHover]) {
    m_downSet = m_upSet;
    m_downLeaveStep = m_upLeaveStep;
  } else if (!m_downSet[kEnter]) {
    m_downSet[kEnter] = m_downSet[kHover];
    m_downSet[kLeave] = m_downSet[kHover];
  } else if (!m_downSet[kLeave]) {
    m_downSet[kLeave] = m_downSet[kEnter];
    m_downLeaveStep = -1;
  }
  m_currentSet = m_upSet;
  m_currentStep = m_upLeaveStep;
  // Before the first visit the button rests as it does after every leave: on the first frame
  // of the current enter animation.
  if (m_slotSet == SlotSet::kNone) pointSlot(SlotSet::kCurrent, kEnter);
}

void mButton::moveTo(int x, int y) {
  m_x = x;
  m_y = y;
  move(x, y);
}

intptr_t mButton::command(uint32_t code, intptr_t value) {
  return sendMessage(this, Message{kMsgCommand, code, value});
}

// The pointer travels as an integer and is kept without ownership, so the source has to outlive
// its use here or be replaced by null.
void mButton::setPicture(const PictureSource* picture) {
  command(kButtonSetPicture, reinterpret_cast<intptr_t>(picture));
}

// Changes only the look: unlike a mouse press, it does not notify the parent.
void mButton::setAnimationButton(uint32_t notification) {
  if (notification == kButtonDown || notification == kButtonUp) command(notification);
}

intptr_t mButton::handleMessage(const Message& message) {
  switch (message.kind) {
    case kMsgPaint:
      paint();
      return 0;
    case kMsgTimer:
      tick();
      return 0;
    case kMsgCommand:
      return handleCommand(static_cast<uint32_t>(message.first), message.second);
    case kMsgMouseMove:
    case kMsgLeftButtonDown:
    case kMsgLeftButtonUp:
    case kMsgCaptureLost:
      (this->*m_mouseHandler)(message);
      return 0;
    default:
      return defaultProcedure(message);
  }
}

intptr_t mButton::handleCommand(uint32_t code, intptr_t value) {
  switch (code) {
    case kButtonSetColour:
      m_colour = static_cast<uint32_t>(value);
      invalidate();
      return 0;
    case kButtonGetColour:
      return static_cast<intptr_t>(m_colour);
    case kButtonDown:
    case kButtonUp:
      setDown(code == kButtonDown);
      invalidate();
      return 0;
    case kButtonEnable:
      m_enabled = value ? 1 : 0;
      invalidate();
      return 0;
    case kButtonSetPicture:
      m_picture = reinterpret_cast<const PictureSource*>(value);
      // Null brings the skin animation back and leaves the down and enabled flags as they were.
      if (m_picture) {
        // A video or scene shows the button down and undimmed; every other kind shows it up and
        // darkened.
        const bool moving = m_picture->kind() == kKindVideo || m_picture->kind() == kKindScene;
        m_enabled = moving ? 1 : 0;
        setDown(moving);
      }
      invalidate();
      return 0;
    default:
      // The rest of 4000..4031, and anything else, is accepted and ignored.
      return 0;
  }
}

// Set and leave step change together, since a step of -1 belongs to the leave image of its own
// set. The slot is left alone, so a running animation changes pictures without changing state.
void mButton::setDown(bool down) {
  m_down = down ? 1 : 0;
  m_currentSet = down ? m_downSet : m_upSet;
  m_currentStep = down ? m_downLeaveStep : m_upLeaveStep;
}

void mButton::pointerMoved(const Message& message) {
  // The halves are read as unsigned 16-bit values, so the top row and anything left of or
  // above the button lie outside.
  const uint32_t x = static_cast<uint32_t>(message.second) & 0xFFFF;
  // A y of -1 arrives as 0xFFFF, or 65535, and so fails the height test without a separate check
  // for negatives.
  const uint32_t y = (static_cast<uint32_t>(message.second) >> 16) & 0xFFFF;
  const bool inside = x < static_cast<uint32_t>(m_width) && y > 0 && y < static_cast<uint32_t>(m_height);
  if (inside && !m_hot) {
    m_hot = 1;
    // Capture keeps the moves coming once the pointer is outside, which is how the leave is
    // noticed.
    setCapture();
    m_requestedState = kButtonEntering;
  } else if (!inside && m_hot) {
    // With capture held, m_hot stays set here and the capture-lost message is relied on to clear
    // it. That path runs through the mouse handler, where pushMouse finishes a held click.
    if (capture() == this) {
      releaseCapture();
    } else {
      captureLost();
    }
  }
}

void mButton::captureLost() {
  if (!m_hot) return;
  if (capture() == this) releaseCapture();
  m_hot = 0;
  m_requestedState = kButtonLeaving;
}

// Latches on the press and ignores the release. The command runs before the notification, so the
// parent finds the new state when it is told.
void mButton::toggleMouse(const Message& message) {
  switch (message.kind) {
    case kMsgMouseMove:
      pointerMoved(message);
      break;
    case kMsgCaptureLost:
      captureLost();
      break;
    case kMsgLeftButtonDown:
      if (m_down) {
        command(kButtonUp);
        notifyParent(kButtonUp);
      } else {
        command(kButtonDown);
        notifyParent(kButtonDown);
      }
      break;
    default:
      break;
  }
}

void mButton::pushMouse(const Message& message) {
  switch (message.kind) {
    case kMsgMouseMove:
      pointerMoved(message);
      break;
    case kMsgCaptureLost:
      // Leaving a held button counts as a click.
      if (m_down) sendMessage(this, Message{kMsgLeftButtonUp, 0, 0});
      captureLost();
      break;
    case kMsgLeftButtonDown:
      command(kButtonDown);
      break;
    case kMsgLeftButtonUp:
      // A release counts only while the button is down. After leaving a held button has already
      // produced the click, the later release does nothing.
      if (m_down) {
        command(kButtonUp);
        notifyParent(kButtonClicked);
      }
      break;
    default:
      break;
  }
}

ButtonImage* mButton::slotImage() const {
  switch (m_slotSet) {
    case SlotSet::kUp:
      return m_upSet[m_slot];
    case SlotSet::kCurrent:
      return m_currentSet[m_slot];
    default:
      return nullptr;
  }
}

void mButton::startLeave() {
  pointSlot(SlotSet::kCurrent, kLeave);
  if (ButtonImage* leave = slotImage()) {
    // A backward leave of 8 frames starts at frame 7, a forward one at frame 0.
    leave->setFrame(m_currentStep < 0 ? leave->frameCount() - 1 : 0);
    leave->setStep(m_currentStep);
  }
}

void mButton::tick() {
  switch (m_visualState) {
    case kButtonIdle:
      // m_animating is still set on the tick that ends a leave, so the resting frame gets painted;
      // the next idle tick clears it and the hover count.
      if (m_requestedState == kButtonIdle) {
        m_animating = 0;
        m_hoverTicks = 0;
      } else if (m_requestedState == kButtonEntering) {
        m_animating = 1;
        // The entry always comes from the up set, even while the button is down.
        pointSlot(SlotSet::kUp, kEnter);
        if (ButtonImage* enter = slotImage()) {
          enter->setFrame(0);
          enter->setStep(1);
        }
        m_visualState = kButtonEntering;
      }
      break;
    case kButtonEntering: {
      ++m_hoverTicks;
      // Testing for exactly 2 shows the tooltip once per visit. The count restarts only at idle,
      // so coming back during the leave animation does not show it again.
      if (m_hoverTicks == 2 && !m_tooltip.empty()) showTooltip();
      ButtonImage* image = slotImage();
      if (image && image->advance() != ButtonImage::kFrame) {
        // If the pointer has already gone when the enter animation wraps, hover is skipped and the
        // leave starts at once.
        if (m_requestedState == kButtonEntering) {
          pointSlot(SlotSet::kCurrent, kHover);
          if (ButtonImage* hover = slotImage()) {
            hover->setFrame(0);
            hover->setStep(1);
          }
          m_visualState = m_requestedState = kButtonHovering;
        } else if (m_requestedState == kButtonLeaving) {
          startLeave();
          m_visualState = m_requestedState = kButtonLeaving;
        }
      }
      break;
    }
    case kButtonHovering: {
      // A missing animation counts as one that wrapped, so the cycle never stalls here.
      ButtonImage* image = slotImage();
      const bool wrapped = !image || image->advance() != ButtonImage::kFrame;
      // The hover cycle is finished before leaving. A pointer that left and returned before the
      // wrap has replaced the request with entering, so hover simply goes on.
      if (wrapped && m_requestedState == kButtonLeaving) {
        startLeave();
        m_visualState = kButtonLeaving;
      }
      break;
    }
    case kButtonLeaving: {
      ButtonImage* image = slotImage();
      const bool wrapped = !image || image->advance() != ButtonImage::kFrame;
      if (wrapped) {
        // The first enter frame is both the resting picture and the start of a new entry. An entry
        // begun here uses the current set, whereas one begun from idle uses the up set.
        pointSlot(SlotSet::kCurrent, kEnter);
        if (ButtonImage* enter = slotImage()) {
          enter->setStep(1);
          enter->setFrame(0);
        }
        if (m_requestedState == kButtonEntering) {
          m_visualState = m_requestedState = kButtonEntering;
        } else if (m_requestedState == kButtonLeaving) {
          m_visualState = m_requestedState = kButtonIdle;
        }
      }
      break;
    }
    default:
      break;
  }
  // previewMoved repaints the whole canvas, so it is tried only when no animation already forces a
  // paint.
  if (m_animating || (m_picture && previewMoved())) invalidate();
}

// A picture's preview keeps up with its frames from the start, hovered or not: a puzzle just
// opened or restored has drawn no frame yet when the button first paints it. The window is
// asked to paint only when the canvas differs from what it shows.
bool mButton::previewMoved() {
  paintCanvas();
  // Before the first paint m_screen is empty, so the sizes differ and a paint is requested.
  if (m_screen.width() != m_width || m_screen.height() != m_height) return true;
  const uint32_t* from = pixels();
  for (int y = 0; y < m_height; ++y) {
    const auto* shown = reinterpret_cast<const uint32_t*>(m_screen.constScanLine(y));
    for (int x = 0; x < m_width; ++x)
      if ((from[y * m_width + x] | 0xFF000000u) != shown[x]) return true;
  }
  return false;
}

void mButton::showTooltip() {
  TooltipPopup* tip = m_registry ? m_registry->tooltipWindow() : nullptr;
  QWidget* parent = parentWidget();
  if (!tip || !parent) return;
  const QString text = QString::fromUtf8(m_tooltip.c_str());
  const QSize size = tip->measure(text);
  // Centres the tip over the button: at x 100 and width 40, a 60-wide text starts at 100 + 20 - 30
  // = 90. The right-hand limit is applied last and wins when both limits apply.
  int left = m_x + m_width / 2 - size.width() / 2;
  const int top = m_y - size.height();
  const int width = size.width() + 2 * TooltipPopup::kEdge;
  const int height = size.height() + 2 * TooltipPopup::kEdge;
  if (left < 0) left = 0;
  if (left + width > parent->width()) left = parent->width() - width;
  tip->showAt(QRect(parent->mapToGlobal(QPoint(left, top)), QSize(width, height)), text);
  m_registry->startTooltipCountdown(kTooltipTicks);
  postToParent(kButtonTooltipShown, reinterpret_cast<intptr_t>(tip));
}

void mButton::paintCanvas() {
  uint32_t* canvas = pixels();
  const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
  // The fill must come first: the bevel adds to what is there and would build up from one paint to
  // the next.
  std::fill(canvas, canvas + count, m_colour);
  if (m_picture) {
    m_picture->drawPreview(m_canvas.data());
  } else if (const ButtonImage* image = slotImage()) {
    const int shift = m_down ? 2 : 0;
    image->draw(canvas, m_width, m_height, shift, shift);
  }
  // Swapping the sign turns the raised bevel into a sunken one while the button is down.
  const int lit = m_down ? -1 : 1;
  for (int i = 0; i < kBevelRings; ++i) {
    const int delta = kBevelDelta[i] * lit;
    const int right = m_width - 1 - i, bottom = m_height - 1 - i;
    // Stops when the rings meet: an 8 x 8 button gets rings 0 to 3, as ring 4 would have its right
    // edge at 3.
    if (right < i || bottom < i) break;
    for (int x = i; x <= right; ++x)
      addToBytes(canvas[i * m_width + x], delta);
    // The side columns leave out the corner rows, which the top and bottom edges already cover, so
    // corners are not shifted twice.
    for (int y = i + 1; y <= m_height - 2 - i; ++y)
      addToBytes(canvas[y * m_width + i], delta);
    for (int x = i; x <= right; ++x)
      addToBytes(canvas[bottom * m_width + x], -delta);
    for (int y = i + 1; y <= m_height - 2 - i; ++y)
      addToBytes(canvas[y * m_width + right], -delta);
  }
  if (!m_enabled) {
    // Halves every byte at once; clearing the low bits first keeps them from sliding into the byte
    // below. 0x00FF8040 becomes 0x007F4020.
    for (size_t i = 0; i < count; ++i)
      canvas[i] = (canvas[i] & 0xFEFEFEFEu) >> 1;
  }
  m_painted = true;
}

const uint32_t* mButton::canvasPixels() {
  if (!m_painted) paintCanvas();
  return pixels();
}

void mButton::paint() {
  paintCanvas();
  // The canvas keeps whatever the bevel left in the unused top byte; the copy for the window is
  // made opaque so that no paint engine reads that byte as alpha.
  if (m_screen.width() != m_width || m_screen.height() != m_height)
    m_screen = QImage(m_width, m_height, QImage::Format_RGB32);
  // This copy is also what previewMoved later compares the canvas with, so both apply the same
  // opaque top byte.
  const uint32_t* from = pixels();
  for (int y = 0; y < m_height; ++y) {
    auto* to = reinterpret_cast<uint32_t*>(m_screen.scanLine(y));
    for (int x = 0; x < m_width; ++x)
      to[x] = from[y * m_width + x] | 0xFF000000u;
  }
  drawCanvas(m_screen);
}
