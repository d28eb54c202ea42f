#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class RecordsTable;

// Dialog 177, "Vorel! Viduvu Top 10": the table's lines in a list without selection (id 1066),
// "Clear" (id 1067) emptying the table and its file while the dialog stays open, and OK (id 1)
// closing it like Escape and the close box.
class TopTenDialog : public QDialog {
 public:
  static constexpr int kDialogId = 177;
  static constexpr int kOk = 1;
  static constexpr int kList = 1066;
  static constexpr int kClear = 1067;

  TopTenDialog(RecordsTable& table, QWidget* owner);

  QListWidget* list() const { return m_list; }
  QPushButton* clearButton() const { return m_clear; }

  // Runs the dialog modally.
  static void run(RecordsTable& table, QWidget* owner);

 protected:
  void done(int result) override;

 private:
  void onClear();

  RecordsTable& m_table;
  QListWidget* m_list;
  QPushButton* m_clear;
};
