#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

// Dialog 176, "Enter you name": one edit control (id 1065) filling the dialog, showing the last
// name offered, selected and focused. Enter, Escape and the close box all end it the same way:
// the text left in the control is the name.
class NameDialog : public QDialog {
 public:
  static constexpr int kDialogId = 176;
  static constexpr int kNameEdit = 1065;
  static constexpr int kMaxCharacters = 259;

  NameDialog(const std::string& name, QWidget* owner);

  std::string name() const;
  QLineEdit* edit() const { return m_edit; }

  // Runs the dialog modally and returns the name left in it.
  static std::string ask(const std::string& name, QWidget* owner);

 private:
  QLineEdit* m_edit;
};
