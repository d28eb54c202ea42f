#pragma once

#include <cstdint>
#include <list>
#include <string>

class Archive;

// A scene's script is a few hundred short lines; a text entry that claims more than this is not
// one the game wrote, and is not read.
constexpr uint32_t kMaxTextBytes = 1024 * 1024;

// Reads text entries of an archive as lines: each entry is a run of NUL-terminated lines, the
// last of which may lack its NUL. An entry is loaded on its first line and held until closed.
class EntryTextReader {
 public:
  explicit EntryTextReader(Archive* archive) : m_archive(archive) {}
  ~EntryTextReader();
  EntryTextReader(const EntryTextReader&) = delete;
  EntryTextReader& operator=(const EntryTextReader&) = delete;

  // The next line of the entry, or null at its end (or when it cannot be read or is larger than
  // kMaxTextBytes). The text stays
  // valid until the entry is closed.
  const char* nextLine(const char* entryName);
  void close(const char* entryName);

 private:
  struct OpenText {
    std::string name;
    const uint8_t* data;
    uint32_t size;
    uint32_t position;
    std::string line;  // the current line, NUL-terminated even when the entry's last one is not
  };

  Archive* m_archive;
  std::list<OpenText> m_open;
};
