#include "app/resource_files.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// Writes size bytes from data (which holds available bytes) to path. Returns 0 when the file
// cannot be created, 1 when it was written short, 2 when complete.
int writeWhole(const std::string& path, const uint8_t* data, uint64_t available, uint64_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  uint64_t toWrite = size <= available ? size : available;
  size_t written = toWrite > 0 ? std::fwrite(data, 1, toWrite, file) : 0;
  bool closed = std::fclose(file) == 0;
  return (written == size && closed) ? 2 : 1;
}

void writeUnchecked(const std::string& path, const QByteArray& bytes) {
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
    std::fclose(file);
  }
}

void setName(uint8_t* field, int fieldSize, const std::string& name) {
  std::memset(field, 0, fieldSize);
  std::memcpy(field, name.data(), std::min<size_t>(name.size(), fieldSize - 1));
}

}  // namespace

ResourceFiles::~ResourceFiles() {
  DeleteExtracted();
}

uint32_t ResourceFiles::recordU32(int offset) const {
  return static_cast<uint32_t>(record[offset]) | (static_cast<uint32_t>(record[offset + 1]) << 8) |
         (static_cast<uint32_t>(record[offset + 2]) << 16) |
         (static_cast<uint32_t>(record[offset + 3]) << 24);
}

std::string ResourceFiles::recordString(int offset, int size) const {
  const char* text = reinterpret_cast<const char*>(record + offset);
  return std::string(text, strnlen(text, size));
}

std::string ResourceFiles::mediaFileName() const {
  return recordString(package_offsets::kMediaName, package_offsets::kMediaNameSize);
}

std::string ResourceFiles::backgroundFileName() const {
  return recordString(package_offsets::kBackgroundName, package_offsets::kBackgroundNameSize);
}

int ResourceFiles::Extract(const std::string& folder, const ResourceLookup& resources,
                           const MessageBox& messageBox) {
  namespace o = package_offsets;
  const QByteArray package = resources("JIGSAW", 175);
  if (package.size() < kPackageRecordSize) return 0;
  std::memcpy(record, package.constData(), kPackageRecordSize);
  m_folder = folder;

  // The media keeps its extension (the last four characters of its name, such as ".avi"), so
  // the picture source can tell its kind.
  std::string mediaName = mediaFileName();
  std::string extension = mediaName.size() >= 4 ? mediaName.substr(mediaName.size() - 4) : mediaName;
  setName(record + o::kMediaName, o::kMediaNameSize, "~~tmp~pzk" + extension);
  setName(record + o::kBackgroundName, o::kBackgroundNameSize, kBackgroundTempName);

  const auto* bytes = reinterpret_cast<const uint8_t*>(package.constData());
  const uint64_t total = static_cast<uint64_t>(package.size());
  // A stated size or offset past the end of the package writes what is there and then fails
  // as a short write.
  auto slice = [&](int sizeField, int offsetField, const uint8_t** data, uint64_t* available) {
    uint64_t offset = recordU32(offsetField);
    *data = bytes + (offset < total ? offset : total);
    *available = offset < total ? total - offset : 0;
    return static_cast<uint64_t>(recordU32(sizeField));
  };

  const std::string mediaPath = folder + mediaFileName();
  const uint8_t* mediaData;
  uint64_t mediaAvailable;
  uint64_t mediaSize = slice(o::kMediaSize, o::kMediaOffset, &mediaData, &mediaAvailable);
  int result = writeWhole(mediaPath, mediaData, mediaAvailable, mediaSize);
  if (result == 0) {
    messageBox(mediaPath + " not writeble", "error");
    return 0;
  }
  if (result == 1) {
    unlink(mediaPath.c_str());
    messageBox(mediaPath + " write error!", "error");
    return 0;
  }

  const std::string backgroundPath = folder + backgroundFileName();
  const uint8_t* backgroundData;
  uint64_t backgroundAvailable;
  uint64_t backgroundSize =
      slice(o::kBackgroundSize, o::kBackgroundOffset, &backgroundData, &backgroundAvailable);
  result = writeWhole(backgroundPath, backgroundData, backgroundAvailable, backgroundSize);
  if (result == 0) {
    messageBox(backgroundPath + " not writeble", "error");
    return 0;
  }
  if (result == 1) {
    unlink(backgroundPath.c_str());
    unlink(mediaPath.c_str());
    messageBox(backgroundPath + " write error!", "error");
    return 0;
  }

  writeUnchecked(folder + kHelpFile, resources("HELP", 171));
  writeUnchecked(folder + kSkinFile, resources("KX73BUT", 190));
  extracted = 1;
  return 1;
}

void ResourceFiles::DeleteExtracted() {
  if (extracted != 1) return;
  for (const std::string& name : {backgroundFileName(), mediaFileName(), std::string(kHelpFile),
                                  std::string(kHelpIndexFile), std::string(kSkinFile)}) {
    unlink((m_folder + name).c_str());
  }
  extracted = 0;
}
