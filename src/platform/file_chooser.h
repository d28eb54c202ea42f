#pragma once

#include <QFileDialog>
#include <QFileIconProvider>
#include <QString>

// The desktop's icon provider tells a file's type from its first bytes, read on the game's one
// thread as a chooser lists a folder; a file that never answers (the kernel log in /proc, which
// root may read) would hold the whole game in that read. This one goes by the name alone.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;
  using QFileIconProvider::icon;
};

// Gives the chooser the provider above.
void nameFilesByExtension(QFileDialog& dialog);

// QFileDialog::getOpenFileName with the provider above.
QString chooseFileToOpen(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter, QFileDialog::Options options = {});
