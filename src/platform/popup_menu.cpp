/*
 * Builds a checkable menu whose items carry their ids as action data, runs it modally, and posts
 * the choice to the owner's message queue instead of returning it alone.
 */
#include "platform/popup_menu.h"

#include "platform/message_widget.h"

void PopupMenu::addItem(const QString& text, uint32_t id) {
  QAction* item = m_menu.addAction(text);
  item->setCheckable(true);
  item->setData(id);
}

// A linear search over the actions: with duplicate ids the first one added wins, and an unknown id
// gives null, which setChecked ignores and isChecked reports as unchecked.
QAction* PopupMenu::action(uint32_t id) const {
  for (QAction* item : m_menu.actions()) {
    if (item->data().toUInt() == id) return item;
  }
  return nullptr;
}

void PopupMenu::setChecked(uint32_t id, bool checked) {
  if (QAction* item = action(id)) item->setChecked(checked);
}

bool PopupMenu::isChecked(uint32_t id) const {
  const QAction* item = action(id);
  return item && item->isChecked();
}

uint32_t PopupMenu::open(MessageWidget* owner, QPoint screenPoint) {
  // A choice must not toggle the mark itself: the game sets the marks before opening.
  QList<bool> marks;
  for (QAction* item : m_menu.actions())
    marks.push_back(item->isChecked());
  // Qt toggles a checkable action as it is chosen, so the marks saved above are put back before
  // the command is posted.
  QAction* chosen = m_menu.exec(screenPoint);
  const QList<QAction*> items = m_menu.actions();
  for (qsizetype i = 0; i < items.size() && i < marks.size(); ++i)
    items[i]->setChecked(marks[i]);
  if (!chosen) return 0;
  const uint32_t id = chosen->data().toUInt();
  MessageWidget::postMessage(owner, Message{kMsgCommand, id, 0});
  return id;
}
