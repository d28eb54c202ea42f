#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game_shell.h"

// One entry of the Top 10, 312 bytes in the file.
struct Record {
  uint32_t points = 0;   // (seconds * 2500) / pieces; lower is better
  uint32_t seconds = 0;  // play time shown when the puzzle was finished
  int32_t pieces = 0;
  char name[260] = {};
  char date[40] = {};  // "%2d.%2d.%4d %2d:%2d:%2d) " of the local time it was made
};

// The ten best results, best first, and their file "Vorel! Viduvu.rcrd": the count as four
// little-endian bytes, then all ten records packed, 3124 bytes in all.
class RecordsTable {
 public:
  static constexpr int kCapacity = 10;
  static constexpr size_t kRecordBytes = 312;
  static constexpr size_t kFileBytes = 4 + kCapacity * kRecordBytes;
  static constexpr size_t kNameBytes = 260;
  static constexpr const char* kFileName = "Vorel! Viduvu.rcrd";

  // The folder the file lives in, with its trailing "/".
  void SetDirectory(const std::string& directory) { m_directory = directory; }
  std::string FilePath() const { return m_directory + kFileName; }

  // Clears the table and reads the file; a missing file is created with the empty table. False
  // when the file is damaged (the table keeps the whole records before the damage) or when a
  // missing one cannot be created.
  bool LoadRecords();
  // Writes the whole table; a file that cannot be written is left alone, without a message.
  bool SaveRecords() const;
  // Inserts a finished result if it enters the table, asks for the name and saves.
  void OfferRecord(GameShell& shell, GameWindow owner, uint32_t seconds, int32_t pieces);
  void ShowTopTen(GameShell& shell, GameWindow owner) { shell.ShowTopTen(owner, *this); }

  // The lines of the Top 10 dialog, best first; "Not record" for an empty table.
  std::vector<std::string> Lines() const;
  // The dialog's "Clear": an empty table, saved.
  void Clear();

  // The table's file image and its reader. A damaged image never yields more than ten records
  // or a text without its terminator; the reader answers false for one cut short or with a
  // count out of range.
  std::vector<uint8_t> Serialise() const;
  bool Deserialise(const uint8_t* bytes, size_t size);

  int32_t count = 0;
  std::array<Record, kCapacity> records{};
  // The last name entered, offered again the next time.
  std::string lastName;

 private:
  std::string m_directory;
};

// The date text of a record.
std::string recordDate(const LocalTime& time);
// Cuts UTF-8 text to at most maxBytes bytes without splitting a character.
std::string cutUtf8(const std::string& text, size_t maxBytes);
