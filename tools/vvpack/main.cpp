// vvpack: builds the game's archives from a manifest, and lists and extracts them through the
// game's own readers. See README.md.
#include <QImage>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/skin_archive.h"
#include "manifest.h"

namespace {

// Returns 2 so that a wrong command line can be told from a run that failed, which gives 1. The
// commands return this value straight to main.
int usage() {
  std::fprintf(stderr,
               "usage:\n"
               "  vvpack pack MANIFEST OUTPUT [--depfile FILE]\n"
               "  vvpack list ARCHIVE\n"
               "  vvpack extract ARCHIVE ENTRY OUTPUT\n");
  return 2;
}

// Handed to packManifest as its ImageLoader, which keeps Qt out of the manifest code. A failure
// leaves only a reason; the caller adds the path and the line number.
bool loadImage(const std::string& path, RgbaImage* out, std::string* error) {
  QImage image;
  if (!image.load(QString::fromStdString(path))) {
    *error = "not a picture Qt can read";
    return false;
  }
  // Format_ARGB32 holds unpremultiplied 0xAARRGGBB words, the layout ImageLoader promises, so rows
  // can be copied whole whatever format the file had.
  image = image.convertToFormat(QImage::Format_ARGB32);
  out->width = image.width();
  out->height = image.height();
  out->pixels.resize(static_cast<size_t>(out->width) * static_cast<size_t>(out->height));
  // Each row is fetched by constScanLine, so nothing here depends on the picture's own row stride,
  // while the copy in out is packed without gaps.
  for (int y = 0; y < out->height; ++y) {
    std::memcpy(out->pixels.data() + static_cast<size_t>(y) * out->width, image.constScanLine(y),
                static_cast<size_t>(out->width) * 4);
  }
  return true;
}

// An empty file counts as read and gives no bytes; false means that the file could not be opened.
bool readAll(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Written to a temporary file first and renamed over the target, so a failed run leaves no
// half-written archive behind.
bool writeAll(const std::string& path, const void* data, size_t size) {
  std::string temporary = path + ".tmp";
  {
    // The inner block ends the stream's life, so the file is flushed and closed before the rename;
    // some systems refuse to rename a file that is still open.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) return false;
  }
  std::error_code ec;
  // The overload with an error code reports a failure through the return value instead of
  // throwing.
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

// Spells a tag with its lowest byte first: 0x30696E61 gives "ani0". Bytes outside printable ASCII
// become '?', so a damaged tag cannot break up the listing.
std::string tagText(uint32_t tag) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    char c = static_cast<char>((tag >> (8 * i)) & 0xFF);
    s += (c >= 32 && c < 127) ? c : '?';
  }
  return s;
}

enum class Format { Unknown, A, B };

// Tells the formats apart by their signature, at offset 0 for A and at offset 16 for B. The length
// tests come first, so memcmp stays inside a short file.
Format formatOf(const std::vector<uint8_t>& bytes) {
  if (bytes.size() >= 40 && std::memcmp(bytes.data(), "0cra", 4) == 0) return Format::A;
  if (bytes.size() >= 56 && std::memcmp(bytes.data() + 16, "2cra", 4) == 0) return Format::B;
  return Format::Unknown;
}

// SkinArchive::open takes the directory and the file name apart. The path is made absolute first,
// because a bare file name has an empty parent path.
std::unique_ptr<SkinArchive> openSkin(ArchiveFiles& files, const std::string& path) {
  std::filesystem::path p = std::filesystem::absolute(path);
  return SkinArchive::open(files, p.parent_path().string().c_str(), p.filename().string().c_str(), 0);
}

// Every entry of a new archive must read back through the game's readers.
bool verify(const std::string& output, const std::vector<uint8_t>& bytes, std::string* error) {
  // Format A is read back from the bytes in memory, format B by opening the file at output, so
  // that file must be written before this is called.
  if (formatOf(bytes) == Format::A) {
    Archive archive(bytes.data(), static_cast<uint32_t>(bytes.size()));
    for (uint32_t i = 0; i < archive.entryCount(); ++i) {
      ArchiveEntryInfo info;
      archive.entryAt(i, &info);
      if (!archive.entryData(info.name, nullptr)) {
        *error = std::string("entry '") + info.name + "' does not read back";
        return false;
      }
      archive.releaseEntryData(info.name);
    }
    return true;
  }
  ArchiveFiles files;
  std::unique_ptr<SkinArchive> skin = openSkin(files, output);
  if (!skin) {
    *error = "the archive does not open";
    return false;
  }
  for (uint32_t i = 0; i < skin->entryCount(); ++i) {
    SkinEntryInfo info;
    skin->entryAt(i, &info);
    if (!skin->entryByName(info.name)) {
      *error = std::string("entry '") + info.name + "' does not read back";
      return false;
    }
    skin->releaseEntry(info.name);
  }
  return true;
}

// Runs in a set order: build in memory, write, verify, and only then write the dependency file. A
// failed run therefore never writes a new dependency file.
int pack(int argc, char** argv) {
  // argc counts the program and the command too: 4 without the option, 6 with "--depfile FILE".
  if (argc != 4 && !(argc == 6 && std::strcmp(argv[4], "--depfile") == 0)) return usage();
  std::string manifestPath = argv[2];
  std::string output = argv[3];
  std::vector<uint8_t> manifest;
  if (!readAll(manifestPath, &manifest)) {
    std::fprintf(stderr, "vvpack: cannot read %s\n", manifestPath.c_str());
    return 1;
  }
  // Empty for a manifest in the current directory; its paths are then used as they stand.
  std::string baseDir = std::filesystem::path(manifestPath).parent_path().string();
  PackResult result;
  std::string error;
  if (!packManifest(std::string(manifest.begin(), manifest.end()), baseDir, loadImage, &result, &error)) {
    std::fprintf(stderr, "%s: %s\n", manifestPath.c_str(), error.c_str());
    return 1;
  }
  if (!writeAll(output, result.bytes.data(), result.bytes.size())) {
    std::fprintf(stderr, "vvpack: cannot write %s\n", output.c_str());
    return 1;
  }
  if (!verify(output, result.bytes, &error)) {
    // A rejected archive is removed, so that a build does not take it for a finished target.
    std::filesystem::remove(output);
    std::fprintf(stderr, "vvpack: %s: %s\n", output.c_str(), error.c_str());
    return 1;
  }
  if (argc == 6) {
    // One make rule naming all inputs and the manifest itself, such as "out: a.png b.wav
    // list.txt", so that a change to one of them rebuilds the archive.
    std::string dep = output + ":";
    for (const std::string& input : result.inputs)
      dep += " " + input;
    dep += " " + manifestPath + "\n";
    if (!writeAll(argv[5], dep.data(), dep.size())) {
      std::fprintf(stderr, "vvpack: cannot write %s\n", argv[5]);
      return 1;
    }
  }
  return 0;
}

int list(int argc, char** argv) {
  if (argc != 3) return usage();
  std::vector<uint8_t> bytes;
  if (!readAll(argv[2], &bytes)) {
    std::fprintf(stderr, "vvpack: cannot read %s\n", argv[2]);
    return 1;
  }
  Format format = formatOf(bytes);
  if (format == Format::A) {
    Archive archive(bytes.data(), static_cast<uint32_t>(bytes.size()));
    std::printf("format A name \"%s\" entries %u\n", archive.name(), archive.entryCount());
    for (uint32_t i = 0; i < archive.entryCount(); ++i) {
      ArchiveEntryInfo e;
      archive.entryAt(i, &e);
      std::printf("%u %s %s unpacked %u packed %u offset %u\n", i, tagText(e.tag).c_str(), e.name,
                  e.unpackedSize, e.packedSize, e.blockOffset);
    }
    // hasDirectory() decides the exit code only; the header line and any entries have been printed
    // by now.
    return archive.hasDirectory() ? 0 : 1;
  }
  if (format == Format::B) {
    ArchiveFiles files;
    // The format B reader works on the file, so the path is opened again and the bytes read above
    // serve only to find the format.
    std::unique_ptr<SkinArchive> skin = openSkin(files, argv[2]);
    if (!skin) {
      std::fprintf(stderr, "vvpack: %s does not open\n", argv[2]);
      return 1;
    }
    std::printf("format B name \"%s\" entries %u\n", skin->name(), skin->entryCount());
    for (uint32_t i = 0; i < skin->entryCount(); ++i) {
      SkinEntryInfo e;
      skin->entryAt(i, &e);
      std::printf("%u %s %s unpacked %u packed %u offset %u\n", e.index, tagText(e.tag).c_str(), e.name,
                  e.unpackedSize, e.packedSize, e.blockOffset);
    }
    return 0;
  }
  std::fprintf(stderr, "vvpack: %s is not an archive\n", argv[2]);
  return 1;
}

int extract(int argc, char** argv) {
  if (argc != 5) return usage();
  std::vector<uint8_t> bytes;
  if (!readAll(argv[2], &bytes)) {
    std::fprintf(stderr, "vvpack: cannot read %s\n", argv[2]);
    return 1;
  }
  Format format = formatOf(bytes);
  // Stays false for an unknown format, an archive that does not open, a missing entry and a failed
  // write alike; all of them end in the one message below.
  bool written = false;
  if (format == Format::A) {
    Archive archive(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const uint8_t* data = archive.entryData(argv[3], nullptr);
    if (data) written = writeAll(argv[4], data, archive.entrySize(argv[3]));
  } else if (format == Format::B) {
    ArchiveFiles files;
    std::unique_ptr<SkinArchive> skin = openSkin(files, argv[2]);
    uint32_t size = 0;
    // A null skin gives null data here, so both failures take the same way out.
    const uint8_t* data = skin ? skin->entryByName(argv[3], &size) : nullptr;
    if (data) written = writeAll(argv[4], data, size);
  }
  if (!written) {
    std::fprintf(stderr, "vvpack: no entry '%s' could be extracted from %s\n", argv[3], argv[2]);
    return 1;
  }
  return 0;
}

}  // namespace

// Picks the command by its first word; each command checks its own argument count. The exit code
// is 0 for success, 1 for a failed run and 2 for wrong usage.
int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string command = argv[1];
  if (command == "pack") return pack(argc, argv);
  if (command == "list") return list(argc, argv);
  if (command == "extract") return extract(argc, argv);
  return usage();
}
