/*
 * Opens a skin archive inside a shared file and serves its entries by name. open reads the header
 * at base, checks the directory's claimed sizes and unpacks it into memory; the other methods work
 * from that copy. A name leads through findEntry to an index, and that index picks both the
 * directory record to read and the slot in m_loaded that holds the unpacked data and its reference
 * count. readBlock does the reading and unpacking, and can also be called directly for a buffer
 * that is not shared.
 */
#include "archive/skin_archive.h"

#include <cstring>
#include <new>

#include "archive/archive_fields.h"
#include "archive/archive_file.h"
#include "archive/archive_stream.h"
#include "archive/zlib_pack.h"

namespace {

std::unique_ptr<SkinArchive> refuse(const char** reason, const char* why) {
  if (reason) *reason = why;
  return nullptr;
}

}  // namespace

std::unique_ptr<SkinArchive> SkinArchive::open(ArchiveFiles& files, const char* folder, const char* fileName,
                                               uint32_t base, const char** reason) {
  if (reason) *reason = "";
  ArchiveFile* file = files.acquire(folder, fileName);
  if (!file) return refuse(reason, "the file cannot be opened");
  std::unique_ptr<SkinArchive> archive(new SkinArchive());
  // Stored before the first check, so that on every refusal below the archive's destructor
  // releases the file.
  archive->m_file = file;
  uint8_t header[kSkinHeaderSize];
  if (!file->readAt(base, header, kSkinHeaderSize)) return refuse(reason, "no skin header");
  const SkinHeader fields = readSkinHeader(header);
  archive->m_marker = fields.marker;
  std::memcpy(archive->m_name, fields.name, sizeof archive->m_name);
  // Stored offsets count from the header, so base is added to make them file positions. The sums
  // are 64-bit and cannot wrap.
  archive->m_dataOffset = uint64_t{fields.dataOffset} + base;
  archive->m_directoryOffset = uint64_t{fields.directoryOffset} + base;
  archive->m_reserved = fields.reserved;
  archive->m_entryCount = fields.entryCount;
  const uint32_t packed = fields.directoryPackedSize;
  uint64_t size = uint64_t{archive->m_entryCount} * kSkinEntrySize;
  // The directory is checked against the bytes that are there before room is made for it.
  if (size == 0) return refuse(reason, "no directory entries");
  // This limit also keeps size, at most 65536 * 44 = 2883584, within the 32 bits of produced
  // below.
  if (archive->m_entryCount > kMaxEntryCount) return refuse(reason, "too many directory entries");
  if (archive->m_directoryOffset + packed > file->size())
    return refuse(reason, "directory past the end of the file");
  // 100 entries need 4400 bytes, so with a ratio of 4096 at least 2 packed bytes must be there.
  if (size > uint64_t{packed} * kMaxUnpackRatio)
    return refuse(reason, "directory larger than its packing can hold");
  std::unique_ptr<uint8_t[]> packedDirectory(new (std::nothrow) uint8_t[packed == 0 ? 1 : packed]);
  archive->m_directory.reset(new (std::nothrow) uint8_t[size]());
  if (!packedDirectory || !archive->m_directory) return refuse(reason, "no memory for the directory");
  if (!file->readAt(archive->m_directoryOffset, packedDirectory.get(), packed))
    return refuse(reason, "directory unreadable");
  uint32_t produced = static_cast<uint32_t>(size);
  // produced goes in as the room available and must come back as the full size; a directory that
  // unpacks short is refused, as its last entries would be blank.
  if (!zunpack(packedDirectory.get(), packed, archive->m_directory.get(), &produced) || produced != size)
    return refuse(reason, "directory does not unpack to its size");
  // One slot per entry. findEntry returns only indexes below m_entryCount, so its result can be
  // used on m_loaded unchecked.
  archive->m_loaded.resize(archive->m_entryCount);
  return archive;
}

// Pointers handed out by entryByName end here, whatever their reference counts.
SkinArchive::~SkinArchive() {
  m_loaded.clear();
  m_directory.reset();
  ArchiveFile::release(m_file);
}

// Counts by position in the directory and does not follow the record's index field, as findEntry
// does.
bool SkinArchive::entryAt(uint32_t index, SkinEntryInfo* info) const {
  if (!m_directory || index >= m_entryCount) return false;
  *info = readSkinEntry(m_directory.get() + static_cast<size_t>(index) * kSkinEntrySize);
  return true;
}

int64_t SkinArchive::findEntry(const char* name) const {
  if (!name) return -1;
  for (uint32_t i = 0; i < m_entryCount; ++i) {
    const uint8_t* entry = m_directory.get() + static_cast<size_t>(i) * kSkinEntrySize;
    if (!nameFieldEquals(entry + kSkinEntryNameAt, name)) continue;
    // The matching record only supplies an index: if record 3 has the name and holds index 7,
    // entry 7 is the result. The first match decides, so an index out of range gives -1 without
    // trying later records.
    const uint32_t index = readSkinEntry(entry).index;
    return index < m_entryCount ? int64_t{index} : -1;
  }
  return -1;
}

const uint8_t* SkinArchive::entryByName(const char* name, uint32_t* size) {
  if (size) *size = 0;
  int64_t index = findEntry(name);
  if (index < 0) return nullptr;
  // Names that lead to the same index share this slot, and so one buffer and one count.
  LoadedData& loaded = m_loaded[static_cast<size_t>(index)];
  if (loaded.data) {
    ++loaded.references;
    if (size) *size = loaded.size;
    return loaded.data.get();
  }
  const SkinEntryInfo entry = readSkinEntry(m_directory.get() + static_cast<size_t>(index) * kSkinEntrySize);
  const uint32_t unpacked = entry.unpackedSize;
  std::unique_ptr<uint8_t[]> data = readBlock(entry.blockOffset, unpacked, entry.packedSize);
  // The slot is still untouched here, so a later call tries the read again.
  if (!data) return nullptr;
  loaded.data = std::move(data);
  loaded.size = unpacked;
  loaded.references = 1;
  if (size) *size = unpacked;
  return loaded.data.get();
}

void SkinArchive::releaseEntry(const char* name) {
  int64_t index = findEntry(name);
  if (index < 0) return;
  LoadedData& loaded = m_loaded[static_cast<size_t>(index)];
  // The last reference, or a release with none held, falls through to the reset, so the count
  // never drops below zero.
  if (loaded.references > 1) {
    --loaded.references;
    return;
  }
  loaded.references = 0;
  loaded.data.reset();
  loaded.size = 0;
}

std::unique_ptr<uint8_t[]> SkinArchive::readBlock(uint32_t offset, uint32_t unpackedSize,
                                                  uint32_t packedSize) {
  uint64_t at = m_dataOffset + offset;
  if (at + packedSize > m_file->size()) return nullptr;
  if (unpackedSize > kMaxUnpackedBlock) return nullptr;
  // Stored blocks are exempt from the ratio. A packed size of 0 with a nonzero unpacked size is
  // refused here, as the product is 0.
  if (packedSize != unpackedSize && uint64_t{unpackedSize} > uint64_t{packedSize} * kMaxUnpackRatio)
    return nullptr;
  std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[packedSize == 0 ? 1 : packedSize]);
  if (!packed || !m_file->readAt(at, packed.get(), packedSize)) return nullptr;
  if (packedSize == unpackedSize) return packed;
  // Zeroed because produced is not compared with unpackedSize below: bytes the unpacking does not
  // write read as 0.
  std::unique_ptr<uint8_t[]> unpacked(new (std::nothrow) uint8_t[unpackedSize == 0 ? 1 : unpackedSize]());
  if (!unpacked) return nullptr;
  uint32_t produced = unpackedSize;
  if (!zunpack(packed.get(), packedSize, unpacked.get(), &produced)) return nullptr;
  return unpacked;
}
