// A format B archive, written to a file as the skin archive is, opened and read entry by entry.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "archive/skin_archive.h"

// Writes the input to a file in a temporary folder, since the archive is opened by folder and
// name, then looks up, releases and reads its entries. The folder is made once per process and
// reused, while the file is rewritten for each input and removed at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const std::string folder = [] {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/vvfuzz-skin-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  const std::string path = folder + "/kx73.but";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  ArchiveFiles files;
  std::unique_ptr<SkinArchive> skin = SkinArchive::open(files, folder.c_str(), "kx73.but", 0);
  if (skin) {
    // The cap bounds the work for an input that declares a huge number of entries.
    const uint32_t count = skin->entryCount() < 64 ? skin->entryCount() : 64;
    for (uint32_t i = 0; i < count; ++i) {
      SkinEntryInfo info;
      if (!skin->entryAt(i, &info)) continue;
      uint32_t entrySize = 0;
      if (skin->entryByName(info.name, &entrySize)) {
        // A second lookup while the first is still held; the two releases below balance the two
        // lookups.
        skin->entryByName(info.name);
        skin->releaseEntry(info.name);
        skin->releaseEntry(info.name);
      }
      skin->readBlock(info.blockOffset, info.unpackedSize, info.packedSize);
    }
  }
  std::remove(path.c_str());
  return 0;
}
