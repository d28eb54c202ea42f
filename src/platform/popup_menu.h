#pragma once

#include <QMenu>
#include <QString>
#include <cstdint>

class MessageWidget;

// A popup menu of command items with check marks; the chosen item arrives at its owner as a
// command message whose first parameter is the item's id.
class PopupMenu {
 public:
  PopupMenu() = default;

  void addItem(const QString& text, uint32_t id);
  // Puts a check mark on the item of this id, or takes it away.
  void setChecked(uint32_t id, bool checked);
  bool isChecked(uint32_t id) const;

  // Opens the menu at a point of the screen and waits for a choice; the command is posted to
  // the owner. Returns the id chosen, 0 when the menu was dismissed.
  uint32_t open(MessageWidget* owner, QPoint screenPoint);
  QMenu& menu() { return m_menu; }

 private:
  QAction* action(uint32_t id) const;
  QMenu m_menu;
};
