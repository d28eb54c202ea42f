// The thumbnailer's readers over arbitrary bytes: as a saved puzzle's packed file and as a scene
// archive, whatever the first bytes say, and the picture scaled as a file manager asks.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "saves/packed_file_stream.h"
#include "thumbnailer/thumbnail_maker.h"

namespace {

void show(const QImage& picture) {
  const QImage shown = thumbnail::fitted(picture, 48);
  if (!picture.isNull() && shown.isNull()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  thumbnail::kindOf(data, size);
  show(thumbnail::sceneFirstFrame(data, static_cast<uint32_t>(size)));

  static const int handle = memfd_create("thumbnailer-fuzz", 0);
  if (handle < 0 || ftruncate(handle, 0) != 0 || pwrite(handle, data, size, 0) != static_cast<ssize_t>(size))
    return 0;
  PackedFileStream packed("/proc/self/fd/" + std::to_string(handle), false);
  show(thumbnail::savedPuzzlePicture(packed));
  return 0;
}
