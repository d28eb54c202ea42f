#pragma once

#include <cstdint>
#include <string>

// An open file of a skin archive, shared by every archive opened from the same folder and file
// name through a process-wide registry: folders compare case-sensitively, file names ignoring
// case. The last release closes it.
class ArchiveFile {
 public:
  // The shared file for folder + fileName ("/" is appended to the folder when it lacks one),
  // opened on the first request; null when it cannot be opened.
  static ArchiveFile* acquire(const char* folder, const char* fileName);
  // Drops one reference; at zero the file is closed and leaves the registry.
  static void release(ArchiveFile* file);
  // How many distinct files the registry holds open.
  static uint32_t openCount();

  ~ArchiveFile();
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  // Reads exactly count bytes at offset; false (and the file failed from then on) otherwise.
  bool readAt(uint64_t offset, void* dest, uint32_t count);
  uint64_t size() const { return m_size; }
  bool failed() const { return m_failed != 0; }
  const std::string& folder() const { return m_folder; }

 private:
  ArchiveFile() = default;

  int m_handle = -1;
  uint8_t m_failed = 0;
  std::string m_folder;  // always ends in "/"
  std::string m_key;     // the file name as registered, lower case
  uint64_t m_size = 0;
  uint32_t m_references = 0;
};
