// content_art: draws and writes the program's built-in pictures and sounds.
//   content_art lens OUT.tga
//   content_art click OUT.wav
//   content_art package MEDIA MEDIA_NAME WEB_ADDRESS OUT
//   content_art skin DIR          (pictures and manifest of the toolbar skin, for vvpack)
//   content_art end DIR           (pictures of the end archive, for vvpack)
//   content_art scenes DIR        (sources of the example scene and still archives, for vvpack)
// Output is the same bytes for the same program and inputs: nothing depends on the clock.
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "click_sound.h"
#include "end_pictures.h"
#include "lens_picture.h"
#include "package_record.h"
#include "packer_sources.h"
#include "scene_pictures.h"
#include "tga_writer.h"
#include "wave_writer.h"

namespace {

bool writeFile(const char* path, const QByteArray& bytes) {
  QFile file(QString::fromLocal8Bit(path));
  if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(bytes) == bytes.size() && file.flush();
}

int usage() {
  std::fputs(
      "usage: content_art lens OUT | click OUT | package MEDIA MEDIA_NAME WEB_ADDRESS OUT | skin DIR | end "
      "DIR\n"
      "       | scenes DIR\n",
      stderr);
  return 2;
}

int fail(const char* what) {
  std::fprintf(stderr, "content_art: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  if (argc < 3) return usage();
  const char* command = argv[1];
  if (std::strcmp(command, "lens") == 0 && argc == 3) {
    return writeFile(argv[2], tgaFromIndexed(drawLensPicture())) ? 0 : fail("cannot write the lens");
  }
  if (std::strcmp(command, "click") == 0 && argc == 3) {
    return writeFile(argv[2], waveFromPcm8(synthesizeClick(), kClickRate)) ? 0
                                                                           : fail("cannot write the click");
  }
  if (std::strcmp(command, "package") == 0 && argc == 6) {
    QFile media(QString::fromLocal8Bit(argv[2]));
    if (!media.open(QIODevice::ReadOnly)) return fail("cannot read the media file");
    const QByteArray package = buildPackage({argv[3], argv[4]}, media.readAll());
    if (package.isEmpty()) return fail("media name or web address does not fit the record");
    return writeFile(argv[5], package) ? 0 : fail("cannot write the package");
  }
  if (std::strcmp(command, "end") == 0 && argc == 3) {
    return writeEndPictures(QString::fromLocal8Bit(argv[2])) ? 0 : fail("cannot write the end pictures");
  }
  if (std::strcmp(command, "scenes") == 0 && argc == 3) {
    return writeScenePictures(QString::fromLocal8Bit(argv[2])) ? 0 : fail("cannot write the scene sources");
  }
  if (std::strcmp(command, "skin") == 0 && argc == 3) {
    return writeSkinSources(QString::fromLocal8Bit(argv[2])) ? 0 : fail("cannot write the skin's pictures");
  }
  return usage();
}
