#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The one way the game touches files outside itself. Every open is non-blocking, so a FIFO or a
// device named as a picture or a save never stalls the game, and anything that is not a regular
// file is refused before a byte is read. Writes never follow a link that stands at the name: a
// new file is created exclusively, and a replaced file is renamed over the name itself.
namespace safe_file {

// A whole file's bytes, or the reason it could not be had. The reason is for logs and tests; the
// game shows its own messages.
struct ReadResult {
  bool ok = false;
  std::vector<uint8_t> bytes;
  std::string reason;
};

// Reads the whole regular file at path, refusing it before reading when it holds more than
// maxBytes (each kind of file states its own limit where it calls this).
ReadResult readWhole(const char* path, uint64_t maxBytes);

// An open regular file for reads at offsets, closed on destruction. Opened like readWhole, so a
// FIFO, a folder or a device is refused at open.
class Reader {
 public:
  Reader() = default;
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  Reader(Reader&& other) noexcept;
  Reader& operator=(Reader&& other) noexcept;

  // False with a reason when path is not an openable regular file.
  bool open(const char* path);
  bool isOpen() const { return m_handle >= 0; }
  uint64_t size() const { return m_size; }
  const std::string& reason() const { return m_reason; }
  // Reads exactly count bytes at offset; false on a short read or an error (a file that shrank,
  // an I/O error), with the reason kept.
  bool readAt(uint64_t offset, void* destination, size_t count);
  // The descriptor, for libraries that read a file themselves; -1 when closed.
  int handle() const { return m_handle; }
  void close();

 private:
  int m_handle = -1;
  uint64_t m_size = 0;
  std::string m_reason;
};

// Opens path read-only as Reader does and returns the descriptor, or -1 with reason set. For
// readers that keep a descriptor of their own.
int openRegular(const char* path, uint64_t* size, std::string* reason);

// Writes bytes to a file created anew at path. A name already there (a stale file of the game's
// own, or a link someone placed) is removed first, then the file is made with O_EXCL and
// O_NOFOLLOW, so whatever stood at the name is never written through. Returns the bytes written
// (short on a full disk), or -1 when the file cannot be created.
int64_t createNew(const std::string& path, const uint8_t* data, size_t size);

// Replaces the file at path with bytes: written to a temporary beside it, flushed to the disk,
// then renamed over the name (a link at path is replaced, never its target). A failure leaves
// the old file as it was. temporary names the temporary file; empty means path + ".saving-"
// and six random characters. A stale temporary of that exact name is removed first (but not one
// another running copy of the game is writing: then the replacement fails).
bool replaceWhole(const std::string& path, const uint8_t* data, size_t size,
                  const std::string& temporary = {});

// A temporary made beside a file that is then renamed over it, for writers that produce their
// bytes in pieces. Abandoned (removed) unless commit succeeds.
class Replacement {
 public:
  Replacement() = default;
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Creates the temporary, locked until commit or abandon: the fixed name temporary (waiting up
  // to a second while another copy of the game is writing it), or path + ".saving-XXXXXX" when
  // temporary is empty. False when it cannot be made.
  bool begin(const std::string& path, const std::string& temporary = {});
  // Writes all of count bytes; false (and failed from then on) on a short write.
  bool write(const void* data, size_t count);
  // fsync, close and rename over the name; false when any step failed, the temporary removed.
  bool commit();
  // Closes and removes the temporary; the file at the name stays as it was.
  void abandon();

 private:
  int m_handle = -1;
  bool m_failed = false;
  std::string m_path;
  std::string m_temporary;
};

// The suffix of the temporaries Replacement makes without a fixed name: ".saving-" and six
// characters of [A-Za-z0-9].
constexpr std::string_view kTemporaryMarker = ".saving-";
constexpr size_t kTemporaryRandomLength = 6;

// Whether name (a file name without folder) is a temporary Replacement made for target (also a
// bare name): target + ".saving-" + exactly six characters of [A-Za-z0-9].
bool isTemporaryOf(std::string_view name, std::string_view target);

// Removes the temporaries Replacement left beside path when the game was killed before their
// rename, and only those (isTemporaryOf); regular files and links only, never folders. A
// Replacement holds a lock on its temporary until the rename, so one that another running copy
// of the game is writing is left alone. Returns how many were removed.
int removeStaleTemporaries(const std::string& path);

}  // namespace safe_file
