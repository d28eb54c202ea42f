// The metafile loaders and their record player, on both kinds: the same bytes go through the
// Windows and the enhanced loader, each refusing what is not its kind.
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

#include "media/metafile_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "media_metafile_fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  MetafilePicture picture;
  picture.loadWmfBytes(data, size, 64, 48);
  picture.loadEmfBytes(data, size);
  return 0;
}
