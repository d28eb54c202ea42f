// The file managers' thumbnailer of the game's files:
//
//   vorel-viduvu-thumbnailer [-s SIZE] INPUT OUTPUT.png
//
// writes a saved puzzle's own picture of its board, or a scene archive's first frame, as a PNG
// whose longer side is SIZE pixels (256 unless given). A file that is neither, or is damaged,
// gives no output file and exit code 1; wrong arguments give code 2.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "saves/packed_file_stream.h"
#include "thumbnailer/thumbnail_maker.h"

namespace {

int usage(const char* program) {
  std::fprintf(stderr, "usage: %s [-s SIZE] INPUT OUTPUT.png\n", program);
  return 2;
}

bool readAll(int handle, std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(handle, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

QImage pictureOf(const char* path) {
  // Opened without blocking, so that a named pipe or a device in a file manager's folder cannot
  // hold the thumbnailer; only a regular file is read.
  const int handle = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (handle < 0) return {};
  QImage picture;
  struct stat info {};
  uint8_t head[8] = {};
  if (fstat(handle, &info) == 0 && S_ISREG(info.st_mode) &&
      pread(handle, head, sizeof head, 0) == sizeof head) {
    const auto size = static_cast<uint64_t>(info.st_size);
    switch (thumbnail::kindOf(head, sizeof head)) {
      case thumbnail::Kind::SavedPuzzle: {
        // The stream reads through the handle already checked, not the name again.
        PackedFileStream packed("/proc/self/fd/" + std::to_string(handle), false);
        picture = thumbnail::savedPuzzlePicture(packed);
        break;
      }
      case thumbnail::Kind::Scene:
        if (size <= thumbnail::kMaxSceneBytes) {
          std::vector<uint8_t> bytes(static_cast<size_t>(size));
          if (readAll(handle, bytes))
            picture = thumbnail::sceneFirstFrame(bytes.data(), static_cast<uint32_t>(size));
        }
        break;
      case thumbnail::Kind::Unknown:
        break;
    }
  }
  close(handle);
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  int size = 256;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "-s") == 0) {
    char* end = nullptr;
    const long asked = std::strtol(argv[2], &end, 10);
    if (!end || *end != '\0' || asked <= 0 || asked > thumbnail::kMaxSize) return usage(argv[0]);
    size = static_cast<int>(asked);
    first = 3;
  }
  if (argc - first != 2) return usage(argv[0]);
  const char* input = argv[first];
  const char* output = argv[first + 1];

  const QImage shown = thumbnail::fitted(pictureOf(input), size);
  if (shown.isNull()) {
    std::fprintf(stderr, "%s: no thumbnail for %s\n", argv[0], input);
    return 1;
  }
  if (!shown.save(QString::fromLocal8Bit(output), "PNG")) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], output);
    std::remove(output);
    return 1;
  }
  return 0;
}
