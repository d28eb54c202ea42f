// Generating the content again gives the same bytes as the build did.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the content generators and the packer again in a temporary directory, then compares each
// result with the file from the build. The steps follow their inputs: the video exists before the
// package that takes it, and the manifests and script are in place before packing. readAll returns
// an empty array for a file it cannot open, so the built file is first required to have content;
// otherwise two absent files would compare as equal.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Succeeds only if the program ends by itself within 120 seconds with exit code 0.
bool run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

TEST(ContentGeneration, GivesTheSameBytesEveryTime) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString built = VV_CONTENT_DIR;
  const QString video = dir.filePath("harbour.avi");
  ASSERT_TRUE(run(VV_CONTENT_VIDEO, {video}));
  ASSERT_TRUE(
      run(VV_CONTENT_ART, {"package", video, "harbour.avi", VV_WEB_ADDRESS, dir.filePath("package")}));
  ASSERT_TRUE(run(VV_CONTENT_ART, {"lens", dir.filePath("lens")}));
  ASSERT_TRUE(run(VV_CONTENT_ART, {"click", dir.filePath("click")}));
  ASSERT_TRUE(run(VV_CONTENT_ART, {"skin", dir.filePath("skin")}));
  ASSERT_TRUE(run(VV_PACKER, {"pack", dir.filePath("skin/kx73.manifest"), dir.filePath("skin.but")}));
  ASSERT_TRUE(run(VV_CONTENT_ART, {"end", dir.filePath("end")}));
  ASSERT_TRUE(QFile::copy(QString(VV_CONTENT_SOURCES) + "/finita/finita.manifest",
                          dir.filePath("end/finita.manifest")));
  ASSERT_TRUE(run(VV_PACKER, {"pack", dir.filePath("end/finita.manifest"), dir.filePath("finita")}));
  ASSERT_TRUE(run(VV_CONTENT_ART, {"scenes", dir.filePath("scenes")}));
  ASSERT_TRUE(QFile::copy(QString(VV_CONTENT_SOURCES) + "/scenes/pond.scn", dir.filePath("scenes/pond.scn")));
  ASSERT_TRUE(run(VV_PACKER, {"pack", dir.filePath("scenes/pond.manifest"), dir.filePath("pond.kvf")}));
  const struct {
    const char* again;
    const char* resource;
  } pairs[] = {{"package", "JIGSAW/175"}, {"lens", "LUPA/180"},
               {"click", "WAVE/159"},     {"skin.but", "KX73BUT/190"},
               {"finita", "FINITA/196"},  {"pond.kvf", "../work/scenes/pond.kvf"}};
  for (const auto& pair : pairs) {
    const QByteArray first = readAll(built + "/" + pair.resource);
    ASSERT_FALSE(first.isEmpty()) << pair.resource;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the binary contents.
    EXPECT_TRUE(first == readAll(dir.filePath(pair.again))) << pair.resource;
  }
}

}  // namespace
