/*
 * Opens a path as a read-only descriptor if it names a regular file, and reads a descriptor's
 * bytes up to a limit.
 */
#include "media/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int openRegularFile(const char* path) {
  if (!path || !*path) return -1;
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat info {};
  // Testing the open descriptor, not the path, means the file checked is the file returned.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool readUpTo(int fd, size_t limit, std::vector<uint8_t>* bytes) {
  bytes->resize(limit);
  size_t got = 0;
  while (got < limit) {
    const ssize_t n = ::read(fd, bytes->data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      bytes->clear();
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes->resize(got);
  return true;
}
