#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "archive/archive_file.h"
#include "archive/archive_records.h"

// A format B archive (the button skin): a zlib-packed directory and zlib or stored blocks, read
// from a file shared with every other skin archive opened from the same place through the same
// set of files.
class SkinArchive {
 public:
  // Null when the file cannot be opened or its header or directory cannot be read; the reason,
  // when asked for, then says which. files must outlive the archive.
  static std::unique_ptr<SkinArchive> open(ArchiveFiles& files, const char* folder, const char* fileName,
                                           uint32_t base, const char** reason = nullptr);
  ~SkinArchive();
  SkinArchive(const SkinArchive&) = delete;
  SkinArchive& operator=(const SkinArchive&) = delete;

  // The unpacked data of the named entry (its size in *size), shared and counted; null on
  // failure.
  const uint8_t* entryByName(const char* name, uint32_t* size = nullptr);
  // Drops one reference; the data is freed at zero.
  void releaseEntry(const char* name);
  // A new buffer with the unpacked bytes of an unnamed block (offset from the data area's
  // start), owned by the caller; null on failure.
  std::unique_ptr<uint8_t[]> readBlock(uint32_t offset, uint32_t unpackedSize, uint32_t packedSize);

  const char* name() const { return m_name; }
  uint32_t entryCount() const { return m_entryCount; }
  bool entryAt(uint32_t index, SkinEntryInfo* info) const;

 private:
  struct LoadedData {
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    uint32_t references = 0;
  };

  SkinArchive() = default;
  // The entry a name addresses through its index field, or -1.
  int64_t findEntry(const char* name) const;

  std::unique_ptr<uint8_t[]> m_directory;
  std::vector<LoadedData> m_loaded;  // the run-time pointer and count of each entry
  uint32_t m_marker = 0;
  uint64_t m_dataOffset = 0;
  uint64_t m_directoryOffset = 0;
  uint32_t m_entryCount = 0;
  uint32_t m_reserved = 0;
  char m_name[16] = {};
  ArchiveFile* m_file = nullptr;
};
