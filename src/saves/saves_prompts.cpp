#include "saves/saves_prompts.h"

#include <QFileDialog>
#include <QMessageBox>

#include "platform/file_chooser.h"

std::string QtSavesPrompts::chooseSavePath() {
  // One filter, "pzk" for "*.pzk"; a name typed without an extension gets ".pzk". The chooser
  // asks before it overwrites and has no title of its own.
  QFileDialog dialog(m_owner);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter("pzk (*.pzk)");
  dialog.setDefaultSuffix("pzk");
  dialog.selectFile(QStringLiteral("jigsaw.") + "pzk");
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog.setOption(QFileDialog::ReadOnly, false);
  nameFilesByExtension(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

void QtSavesPrompts::restoreBroking() {
  QMessageBox box(QMessageBox::NoIcon, kGameTitle, kRestoreBroking, QMessageBox::Ok);
  box.exec();
}

std::string saveFailedText(const std::string& path, const std::string& reason) {
  return "The puzzle was not saved to\n" + path + "\n\n" + reason + ".";
}

void QtSavesPrompts::saveFailed(const std::string& path, const std::string& reason) {
  QMessageBox box(QMessageBox::Warning, kGameTitle, QString::fromStdString(saveFailedText(path, reason)),
                  QMessageBox::Ok, m_owner);
  box.exec();
}
