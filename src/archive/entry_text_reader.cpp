/*
 * Hands out text entries line by line, keeping a read position for each open entry so that several
 * can be read in turn. nextLine loads an entry on first use; close or the destructor gives its
 * data back, so the archive must outlive the reader. An entry read to its end stays open and keeps
 * returning null until close, after which it starts again.
 */
#include "archive/entry_text_reader.h"

#include <cstring>

#include "archive/archive.h"

EntryTextReader::~EntryTextReader() {
  for (OpenText& text : m_open)
    m_archive->releaseEntryData(text.name.c_str());
}

const char* EntryTextReader::nextLine(const char* entryName) {
  OpenText* text = nullptr;
  for (OpenText& open : m_open) {
    if (open.name == entryName) text = &open;
  }
  if (!text) {
    if (m_archive->entrySize(entryName) > kMaxTextBytes) return nullptr;
    const uint8_t* data = m_archive->entryData(entryName, nullptr);
    if (!data) return nullptr;
    m_open.push_front(OpenText{entryName, data, m_archive->entrySize(entryName), 0, {}});
    text = &m_open.front();
  }
  if (text->position >= text->size) return nullptr;
  const char* start = reinterpret_cast<const char*>(text->data + text->position);
  const void* nul = std::memchr(start, 0, text->size - text->position);
  uint32_t length =
      nul ? static_cast<uint32_t>(static_cast<const char*>(nul) - start) : text->size - text->position;
  // Steps over the NUL. For the five bytes "ab", NUL, "cd" the position goes 0, 3, 6; 6 is past
  // the size, so the next call returns null.
  text->position += length + 1;
  if (nul) return start;
  // The entry's last line has no NUL of its own: it is handed out from a copy that has one.
  text->line.assign(start, length);
  return text->line.c_str();
}

void EntryTextReader::close(const char* entryName) {
  for (auto it = m_open.begin(); it != m_open.end(); ++it) {
    if (it->name == entryName) {
      m_archive->releaseEntryData(entryName);
      m_open.erase(it);
      return;
    }
  }
}
