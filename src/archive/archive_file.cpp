/*
 * Keeps one open handle per folder and file name and counts its users. acquire finds or opens the
 * file, and the last release goes through the owner's forget, which erases the map entry and
 * thereby closes the handle. Users share the handle's position and its failed state, so one user's
 * read error stops reads for all of them.
 */
#include "archive/archive_file.h"

#include <unistd.h>

#include <cctype>

#include "core/safe_file.h"

namespace {

std::string lowerCase(const char* s) {
  // std::tolower is undefined for negative values, hence the cast to unsigned char below.
  std::string out(s);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

ArchiveFiles::ArchiveFiles() = default;
ArchiveFiles::~ArchiveFiles() = default;

// For "skins" and "Main.BUT" the folder becomes "skins/" and the key "main.but", so a later
// request for "MAIN.but" there gets the same file with its count raised.
ArchiveFile* ArchiveFiles::acquire(const char* folder, const char* fileName) {
  if (!folder || !fileName) return nullptr;
  std::string dir(folder);
  if (dir.empty() || dir.back() != '/') dir += '/';
  std::string key = lowerCase(fileName);
  auto found = m_folders.find(dir);
  if (found != m_folders.end()) {
    auto file = found->second.find(key);
    if (file != found->second.end()) {
      ++file->second->m_references;
      return file->second.get();
    }
  }
  uint64_t size = 0;
  std::string reason;
  // Opened under the caller's spelling, not the lower-case key, since the file system may tell
  // case apart.
  const int handle = safe_file::openRegular((dir + fileName).c_str(), &size, &reason);
  if (handle < 0) return nullptr;
  std::unique_ptr<ArchiveFile> file(new ArchiveFile());
  file->m_owner = this;
  file->m_handle = handle;
  file->m_folder = dir;
  file->m_key = key;
  file->m_size = size;
  file->m_references = 1;
  ArchiveFile* result = file.get();
  m_folders[dir][key] = std::move(file);
  return result;
}

void ArchiveFiles::forget(ArchiveFile* file) {
  auto folder = m_folders.find(file->m_folder);
  if (folder == m_folders.end()) return;
  folder->second.erase(file->m_key);  // destroys the file
  // An emptied folder is dropped, so m_folders lists only folders with open files.
  if (folder->second.empty()) m_folders.erase(folder);
}

uint32_t ArchiveFiles::openCount() const {
  uint32_t count = 0;
  for (const auto& folder : m_folders)
    count += static_cast<uint32_t>(folder.second.size());
  return count;
}

void ArchiveFile::release(ArchiveFile* file) {
  if (!file || --file->m_references > 0) return;
  // The file is destroyed in this call and must not be touched after it.
  file->m_owner->forget(file);
}

ArchiveFile::~ArchiveFile() {
  if (m_handle >= 0) ::close(m_handle);
}

bool ArchiveFile::readAt(uint64_t offset, void* dest, uint32_t count) {
  if (m_failed) return false;
  // A block beyond the end is refused without failing the file, which other archives share.
  if (offset + count > m_size) return false;
  // Every read seeks first, because another archive may have moved the shared position.
  if (::lseek(m_handle, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset)) {
    m_failed = 1;
    return false;
  }
  auto* out = static_cast<uint8_t*>(dest);
  uint32_t done = 0;
  // read may deliver less than asked, so the loop goes on until count bytes are in; an error or an
  // early end fails the file for good.
  while (done < count) {
    ssize_t got = ::read(m_handle, out + done, count - done);
    if (got <= 0) {
      m_failed = 1;
      return false;
    }
    done += static_cast<uint32_t>(got);
  }
  return true;
}
