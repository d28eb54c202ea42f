#include "core/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>
#include <utility>

namespace safe_file {

namespace {

// How long a writer waits for another copy of the game that is writing the same fixed
// temporary: that takes milliseconds, so a longer hold is a stuck process, not a writer.
constexpr auto kLiveWriterWait = std::chrono::seconds(1);

std::string errorText(const char* step, int error) {
  return std::string(step) + ": " + std::strerror(error);
}

bool writeAll(int handle, const uint8_t* data, size_t size, size_t* written) {
  *written = 0;
  while (*written < size) {
    const ssize_t done = ::write(handle, data + *written, size - *written);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    *written += static_cast<size_t>(done);
  }
  return true;
}

// A new file gets read and write permission for everyone the umask allows, as it would have if
// it were created directly; a regular file being replaced keeps its own mode.
mode_t modeForTarget(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void splitPath(const std::string& path, std::string* folder, std::string* name) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    *folder = ".";
    *name = path;
  } else {
    *folder = slash == 0 ? "/" : path.substr(0, slash);
    *name = path.substr(slash + 1);
  }
}

bool isNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

enum class Stale { kGone, kInUse, kKept };

// A temporary is in use while its writer holds a lock on it; one nobody holds was left by a
// copy of the game that died before its rename. Links and other non-files at the name are
// removed as well: the game never leaves those, so they are not a live writer's.
Stale removeIfStale(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? Stale::kGone : Stale::kKept;
  if (S_ISDIR(info.st_mode)) return Stale::kKept;
  if (S_ISREG(info.st_mode)) {
    const int handle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (handle >= 0) {
      const bool free = ::flock(handle, LOCK_EX | LOCK_NB) == 0;
      // A writer that renamed its temporary away in the meantime may have a successor at the
      // name already: only the very file that was found free is removed.
      struct stat opened, now;
      const bool same = ::fstat(handle, &opened) == 0 && ::lstat(path.c_str(), &now) == 0 &&
                        opened.st_ino == now.st_ino && opened.st_dev == now.st_dev;
      ::close(handle);
      if (!free || !same) return Stale::kInUse;
    }
  }
  return ::unlink(path.c_str()) == 0 || errno == ENOENT ? Stale::kGone : Stale::kKept;
}

// The system's random bytes pick the characters, so that the layer keeps no generator of its
// own; a name taken already fails the exclusive create and is passed over for a fresh one.
std::string randomSuffix() {
  static constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr unsigned kChoices = sizeof kCharacters - 1;
  uint8_t bytes[kTemporaryRandomLength] = {};
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  std::string suffix;
  for (uint8_t b : bytes)
    suffix += kCharacters[b % kChoices];
  return suffix;
}

int createExclusive(const std::string& path, mode_t mode) {
  int handle;
  do {
    handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

// Creates a temporary at path, exclusively and already locked, so that no other copy of the
// game can take it for a stale one in the moment between its creation and its lock: it is made
// and locked under a private name first (one no stale pattern matches), then linked to path,
// which fails when path exists. Where the file system has no links, it is created at path
// directly. -1 with errno EEXIST when path exists.
int createLocked(const std::string& path, mode_t mode) {
  auto direct = [&] {
    const int handle = createExclusive(path, mode);
    if (handle >= 0) ::flock(handle, LOCK_EX | LOCK_NB);
    return handle;
  };
  const std::string privateName = path + ".~" + randomSuffix();
  const int handle = createExclusive(privateName, mode);
  if (handle < 0) return direct();
  ::flock(handle, LOCK_EX | LOCK_NB);
  const int linked = ::link(privateName.c_str(), path.c_str());
  const int linkError = errno;
  ::unlink(privateName.c_str());
  if (linked == 0) return handle;
  ::close(handle);
  if (linkError == EEXIST) {
    errno = EEXIST;
    return -1;
  }
  return direct();
}

}  // namespace

int openRegular(const char* path, uint64_t* size, std::string* reason) {
  if (!path || !*path) {
    *reason = "no file name";
    return -1;
  }
  // O_NONBLOCK: opening a FIFO without a writer, or a device, must not wait. For a regular file
  // the flag changes nothing.
  int handle;
  do {
    handle = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) {
    *reason = errorText("open", errno);
    return -1;
  }
  struct stat info;
  if (::fstat(handle, &info) != 0) {
    *reason = errorText("fstat", errno);
    ::close(handle);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    *reason = S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file";
    ::close(handle);
    return -1;
  }
  *size = static_cast<uint64_t>(info.st_size);
  return handle;
}

ReadResult readWhole(const char* path, uint64_t maxBytes) {
  ReadResult result;
  uint64_t size = 0;
  const int handle = openRegular(path, &size, &result.reason);
  if (handle < 0) return result;
  if (size > maxBytes) {
    result.reason = "larger than " + std::to_string(maxBytes) + " bytes";
    ::close(handle);
    return result;
  }
  // The limit keeps this to what the caller's kind of file can be; a machine short of memory
  // even for that is a failed read, not an exception past the caller.
  try {
    result.bytes.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    result.reason = "not enough memory for " + std::to_string(size) + " bytes";
    ::close(handle);
    return result;
  }
  size_t done = 0;
  while (done < result.bytes.size()) {
    const ssize_t got = ::read(handle, result.bytes.data() + done, result.bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.reason = errorText("read", errno);
      break;
    }
    if (got == 0) {
      result.reason = "the file shrank while it was read";
      break;
    }
    done += static_cast<size_t>(got);
  }
  ::close(handle);
  result.ok = done == result.bytes.size();
  if (!result.ok) result.bytes = {};
  return result;
}

Reader::~Reader() {
  close();
}

Reader::Reader(Reader&& other) noexcept
    : m_handle(std::exchange(other.m_handle, -1)),
      m_size(other.m_size),
      m_reason(std::move(other.m_reason)) {}

Reader& Reader::operator=(Reader&& other) noexcept {
  if (this != &other) {
    close();
    m_handle = std::exchange(other.m_handle, -1);
    m_size = other.m_size;
    m_reason = std::move(other.m_reason);
  }
  return *this;
}

bool Reader::open(const char* path) {
  close();
  m_reason.clear();
  m_handle = openRegular(path, &m_size, &m_reason);
  return m_handle >= 0;
}

bool Reader::readAt(uint64_t offset, void* destination, size_t count) {
  if (m_handle < 0) return false;
  if (offset > m_size || count > m_size - offset) {
    m_reason = "a read past the end of the file";
    return false;
  }
  auto* out = static_cast<uint8_t*>(destination);
  size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(m_handle, out + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      m_reason = got < 0 ? errorText("read", errno) : "the file shrank while it was read";
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

void Reader::close() {
  if (m_handle >= 0) ::close(m_handle);
  m_handle = -1;
  m_size = 0;
}

int64_t createNew(const std::string& path, const uint8_t* data, size_t size) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
  const int handle = createExclusive(path, modeForTarget(path));
  if (handle < 0) return -1;
  size_t written = 0;
  writeAll(handle, data, size, &written);
  if (::close(handle) != 0) return 0;
  return static_cast<int64_t>(written);
}

bool replaceWhole(const std::string& path, const uint8_t* data, size_t size, const std::string& temporary) {
  Replacement replacement;
  return replacement.begin(path, temporary) && replacement.write(data, size) && replacement.commit();
}

Replacement::~Replacement() {
  abandon();
}

bool Replacement::begin(const std::string& path, const std::string& temporary) {
  abandon();
  m_failed = false;
  m_path = path;
  const mode_t mode = modeForTarget(path);
  if (!temporary.empty()) {
    // Another copy of the game writing the same file holds the fixed name for a few
    // milliseconds; its turn is waited for, up to kLiveWriterWait.
    const auto deadline = std::chrono::steady_clock::now() + kLiveWriterWait;
    m_temporary = temporary;
    while (m_handle < 0) {
      const Stale stale = removeIfStale(temporary);
      if (stale == Stale::kKept) break;
      if (stale == Stale::kGone) {
        m_handle = createLocked(m_temporary, mode);
        if (m_handle >= 0 || errno != EEXIST) break;
      }
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  } else {
    removeStaleTemporaries(path);
    // A name another writer took in the meantime is simply passed over for a fresh one.
    for (int attempt = 0; attempt < 100 && m_handle < 0; ++attempt) {
      m_temporary = path + std::string(kTemporaryMarker) + randomSuffix();
      m_handle = createLocked(m_temporary, mode);
      if (m_handle < 0 && errno != EEXIST) break;
    }
  }
  if (m_handle < 0) {
    m_temporary.clear();
    return false;
  }
  // The lock is held until the rename, so that another copy of the game sees this temporary is
  // in use.
  // The umask applied at creation; a replaced file's own mode is given back exactly.
  if (::fchmod(m_handle, mode) != 0) m_failed = true;
  return true;
}

bool Replacement::write(const void* data, size_t count) {
  if (m_handle < 0 || m_failed) return false;
  size_t written = 0;
  if (!writeAll(m_handle, static_cast<const uint8_t*>(data), count, &written)) m_failed = true;
  return !m_failed;
}

bool Replacement::commit() {
  if (m_handle < 0) return false;
  // The data must be on the disk before the name points at it, or a power loss could leave an
  // empty file where the old one was.
  if (!m_failed && ::fsync(m_handle) != 0) m_failed = true;
  if (!m_failed && std::rename(m_temporary.c_str(), m_path.c_str()) != 0) m_failed = true;
  const bool closed = ::close(m_handle) == 0;
  m_handle = -1;
  if (m_failed) {
    ::unlink(m_temporary.c_str());
    m_temporary.clear();
    return false;
  }
  m_temporary.clear();
  return closed;
}

void Replacement::abandon() {
  if (m_handle < 0) return;
  ::close(m_handle);
  m_handle = -1;
  ::unlink(m_temporary.c_str());
  m_temporary.clear();
}

bool isTemporaryOf(std::string_view name, std::string_view target) {
  if (name.size() != target.size() + kTemporaryMarker.size() + kTemporaryRandomLength) return false;
  if (name.substr(0, target.size()) != target) return false;
  if (name.substr(target.size(), kTemporaryMarker.size()) != kTemporaryMarker) return false;
  for (char c : name.substr(target.size() + kTemporaryMarker.size())) {
    if (!isNameCharacter(c)) return false;
  }
  return true;
}

int removeStaleTemporaries(const std::string& path) {
  std::string folder, target;
  splitPath(path, &folder, &target);
  if (target.empty()) return 0;
  DIR* directory = ::opendir(folder.c_str());
  if (!directory) return 0;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(directory)) {
    if (isTemporaryOf(entry->d_name, target)) stale.emplace_back(entry->d_name);
  }
  ::closedir(directory);
  int removed = 0;
  const std::string prefix = folder == "/" ? "/" : folder + "/";
  for (const std::string& name : stale) {
    if (removeIfStale(prefix + name) == Stale::kGone) ++removed;
  }
  return removed;
}

}  // namespace safe_file
