#include "platform/file_chooser.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>

namespace {

// A file is named by its extension, never by what reading it would tell: a file without an
// extension that starts like a PDF is listed as a plain file, one that ends in .png as a PNG.
TEST(FileChooserTest, ChoosersNameFilesWithoutReadingThem) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString named = folder.filePath("picture.png");
  const QString bare = folder.filePath("notes");
  for (const QString& path : {named, bare}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 plain words, not a picture\n");
  }
  ASSERT_EQ(QMimeDatabase().mimeTypeForFile(bare).name(), "application/pdf") << "the reading this avoids";
  NameOnlyIconProvider provider;
  QMimeDatabase types;
  EXPECT_EQ(provider.type(QFileInfo(named)), types.mimeTypeForName("image/png").comment());
  EXPECT_EQ(provider.type(QFileInfo(bare)), types.mimeTypeForName("application/octet-stream").comment());
  EXPECT_EQ(provider.type(QFileInfo(folder.path())), QFileIconProvider().type(QFileInfo(folder.path())));

  QFileDialog dialog;
  nameFilesByExtension(dialog);
  EXPECT_NE(dynamic_cast<const NameOnlyIconProvider*>(dialog.iconProvider()), nullptr);
}

}  // namespace
