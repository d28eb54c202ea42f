#include "ui/button_registry.h"

#include <algorithm>

#include "ui/m_button.h"

void ButtonRegistry::add(mButton* button) {
  if (button && std::find(m_buttons.begin(), m_buttons.end(), button) == m_buttons.end())
    m_buttons.push_back(button);
}

void ButtonRegistry::remove(mButton* button) {
  m_buttons.erase(std::remove(m_buttons.begin(), m_buttons.end(), button), m_buttons.end());
}

void ButtonRegistry::relayTick() {
  // A button may be destroyed by what its tick causes, so the list is walked over a copy and
  // each button is looked up again before it gets its tick.
  // The copy reuses one list from tick to tick; a tick relayed from within a button's own tick
  // (a dialog's loop started there) walks a list of its own.
  std::vector<mButton*> nested;
  std::vector<mButton*>& buttons = m_relaying ? nested : m_ticking;
  const bool outermost = !m_relaying;
  m_relaying = true;
  buttons.assign(m_buttons.begin(), m_buttons.end());
  for (mButton* button : buttons) {
    if (std::find(m_buttons.begin(), m_buttons.end(), button) == m_buttons.end()) continue;
    MessageWidget::sendMessage(button, Message{kMsgTimer, 0, 0});
  }
  if (outermost) m_relaying = false;
  countTooltipDown();
}

void ButtonRegistry::keepTooltipWindow(QWidget* parent) {
  if (!m_tooltip) m_tooltip = new TooltipPopup(parent);
}

void ButtonRegistry::countTooltipDown() {
  if (m_tooltipCountdown < 0) return;
  --m_tooltipCountdown;
  if (m_tooltipCountdown == 0 && m_tooltip) m_tooltip->hide();
}
