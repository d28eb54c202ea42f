#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ArchiveFile;

// The open files of skin archives that one owner (the toolbar, a tool) shares between the
// archives it opens: one file for every archive opened from the same folder and file name,
// folders compared case-sensitively, file names ignoring case. It must outlive those archives.
class ArchiveFiles {
 public:
  ArchiveFiles();
  ~ArchiveFiles();
  ArchiveFiles(const ArchiveFiles&) = delete;
  ArchiveFiles& operator=(const ArchiveFiles&) = delete;

  // The shared file for folder + fileName ("/" is appended to the folder when it lacks one),
  // opened on the first request; null when it cannot be opened.
  ArchiveFile* acquire(const char* folder, const char* fileName);
  // How many distinct files are open.
  uint32_t openCount() const;

 private:
  friend class ArchiveFile;
  void forget(ArchiveFile* file);

  // Folder -> lower-case file name -> the open file.
  std::map<std::string, std::map<std::string, std::unique_ptr<ArchiveFile>>> m_folders;
};

// An open file of a skin archive, held by the set of files it was acquired from. The last
// release closes it.
class ArchiveFile {
 public:
  // Drops one reference; at zero the file is closed and leaves its set.
  static void release(ArchiveFile* file);

  ~ArchiveFile();
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  // Reads exactly count bytes at offset; false (and the file failed from then on) otherwise.
  bool readAt(uint64_t offset, void* dest, uint32_t count);
  uint64_t size() const { return m_size; }
  bool failed() const { return m_failed != 0; }
  const std::string& folder() const { return m_folder; }

 private:
  friend class ArchiveFiles;
  ArchiveFile() = default;

  ArchiveFiles* m_owner = nullptr;
  int m_handle = -1;
  uint8_t m_failed = 0;
  std::string m_folder;  // always ends in "/"
  std::string m_key;     // the file name as registered, lower case
  uint64_t m_size = 0;
  uint32_t m_references = 0;
};
