#pragma once

#include <QPointer>
#include <vector>

#include "platform/tooltip_popup.h"

class mButton;
class QWidget;

// The button tick list: every skinned button registers here when created and leaves when
// destroyed; the shell relays each tick of the play area's timer through it. It also keeps the
// one tooltip window its buttons share and the ticks until that window hides.
class ButtonRegistry {
 public:
  void add(mButton* button);
  void remove(mButton* button);
  const std::vector<mButton*>& buttons() const { return m_buttons; }

  // Sends a timer message (both parameters 0) to every registered button, then counts the
  // tooltip down and hides it when the count reaches 0.
  void relayTick();

  // The shared tooltip window, made as a child of parent when there is none (again if the
  // parent it was made for has gone).
  void keepTooltipWindow(QWidget* parent);
  // Null before the first button.
  TooltipPopup* tooltipWindow() const { return m_tooltip.data(); }
  // Ticks until the tooltip hides; -1 when it is not counting.
  int tooltipCountdown() const { return m_tooltipCountdown; }
  void startTooltipCountdown(int ticks) { m_tooltipCountdown = ticks; }

 private:
  void countTooltipDown();

  std::vector<mButton*> m_buttons;
  std::vector<mButton*> m_ticking;  // the buttons of the tick being relayed
  bool m_relaying = false;
  QPointer<TooltipPopup> m_tooltip;
  int m_tooltipCountdown = -1;
};
