/*
 * Asks for a name in a small modal dialog: ask fills it with the old name, waits in exec and
 * returns what the edit field then holds.
 */
#include "app/name_dialog.h"

#include <QLineEdit>
#include <QVBoxLayout>

NameDialog::NameDialog(const std::string& name, QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Enter you name"));
  setObjectName(QString::number(kDialogId));
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QString::number(kNameEdit));
  // The limit also cuts a longer name passed in.
  m_edit->setMaxLength(kMaxCharacters);
  m_edit->setText(QString::fromStdString(name));
  m_edit->selectAll();
  m_edit->setMinimumWidth(220);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(m_edit);
  // Enter is OK; Escape and the close box are Cancel. Both keep the text.
  connect(m_edit, &QLineEdit::returnPressed, this, &QDialog::accept);
  m_edit->setFocus();
}

std::string NameDialog::name() const {
  return m_edit->text().toStdString();
}

std::string NameDialog::ask(const std::string& name, QWidget* owner) {
  NameDialog dialog(name, owner);
  // The result is not looked at: after Escape the edited text is returned, not the name passed in.
  dialog.exec();
  return dialog.name();
}
