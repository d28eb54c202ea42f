#include "platform/file_chooser.h"

#include <QMimeDatabase>

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
  return QFileIconProvider::icon(info.isDir() ? QAbstractFileIconProvider::Folder
                                              : QAbstractFileIconProvider::File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
  // Folders, devices and pipes are told apart by their status alone.
  if (!info.isFile()) return QFileIconProvider::type(info);
  return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
}

void nameFilesByExtension(QFileDialog& dialog) {
  // A chooser's folder model reads the provider from its own thread until the model is gone,
  // and the icons it holds are not to outlive the application: it lives for the whole run.
  static NameOnlyIconProvider* const provider = new NameOnlyIconProvider;
  dialog.setIconProvider(provider);
}

QString chooseFileToOpen(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter, QFileDialog::Options options) {
  QFileDialog dialog(parent, caption, folder, filter);
  dialog.setOptions(options);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  nameFilesByExtension(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}
