/*
 * Shows the table's lines as they stand when the dialog is built; the list is a copy of the text
 * and does not follow later changes to the table. Clear empties both the list and the table, while
 * the other ways out end in done. The table is held by reference and must outlive the dialog.
 */
#include "app/top_ten_dialog.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "game/records_table.h"

TopTenDialog::TopTenDialog(RecordsTable& table, QWidget* owner) : QDialog(owner), m_table(table) {
  setWindowTitle(QStringLiteral("Vorel! Viduvu Top 10"));
  setObjectName(QString::number(kDialogId));
  m_list = new QListWidget(this);
  m_list->setObjectName(QString::number(kList));
  m_list->setSelectionMode(QAbstractItemView::NoSelection);
  m_list->setFocusPolicy(Qt::NoFocus);
  // The lines are laid out in columns by their widths in characters.
  m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  for (const std::string& line : table.Lines())
    m_list->addItem(QString::fromStdString(line));
  // Room for 96 characters by 11 text rows: in a fixed font with an advance of 8 pixels the list
  // is at least 768 wide.
  const int lineWidth = m_list->fontMetrics().horizontalAdvance(QString(96, QLatin1Char('0')));
  m_list->setMinimumSize(lineWidth, m_list->fontMetrics().height() * 11);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QString::number(kOk));
  ok->setDefault(true);
  m_clear = new QPushButton(QStringLiteral("Clear"), this);
  m_clear->setObjectName(QString::number(kClear));
  // A button in a dialog is auto-default unless told otherwise; without this, Enter would press
  // Clear whenever it had the focus.
  m_clear->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_clear, &QPushButton::clicked, this, [this] { onClear(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_clear);
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addLayout(buttons);
}

// The list has to be emptied by hand, as it holds its own copies of the lines.
void TopTenDialog::onClear() {
  m_list->clear();
  m_table.Clear();
}

// QDialog's accept and reject both come through here, so OK, Escape and the close box share this
// path.
void TopTenDialog::done(int result) {
  m_list->clear();
  QDialog::done(result);
}

void TopTenDialog::run(RecordsTable& table, QWidget* owner) {
  TopTenDialog dialog(table, owner);
  dialog.exec();
}
