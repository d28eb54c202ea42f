#pragma once

#include <vector>

class mButton;

// The button tick list: every skinned button registers here when created and leaves when
// destroyed; the shell relays each tick of the play area's timer through it.
class ButtonRegistry {
 public:
  void add(mButton* button);
  void remove(mButton* button);
  const std::vector<mButton*>& buttons() const { return m_buttons; }

  // Sends a timer message (both parameters 0) to every registered button, then counts the
  // tooltip down and hides it when the count reaches 0.
  void relayTick();

 private:
  std::vector<mButton*> m_buttons;
  std::vector<mButton*> m_ticking;  // the buttons of the tick being relayed
  bool m_relaying = false;
};
