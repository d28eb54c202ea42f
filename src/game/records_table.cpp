#include "game/records_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/safe_file.h"

namespace {

std::string timeText(uint32_t s) {
  char text[64];
  if (s <= 60) {
    std::snprintf(text, sizeof text, "(%2d sec", static_cast<int>(s));
  } else if (s <= 3600) {
    std::snprintf(text, sizeof text, "(%2d min %2d sec", static_cast<int>(s / 60), static_cast<int>(s % 60));
  } else {
    std::snprintf(text, sizeof text, "(%2d hour %2d min %2d sec", static_cast<int>(s / 3600),
                  static_cast<int>((s % 3600) / 60), static_cast<int>(s % 60));
  }
  return text;
}

void copyText(char* destination, size_t capacity, const std::string& text) {
  const size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(destination, text.data(), n);
  std::memset(destination + n, 0, capacity - n);
}

}  // namespace

std::string recordDate(const LocalTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%2d.%2d.%4d %2d:%2d:%2d) ", t.day, t.month, t.year, t.hour, t.minute,
                t.second);
  return text;
}

std::string cutUtf8(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t end = maxBytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the character that would be cut.
  while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80)
    --end;
  return text.substr(0, end);
}

std::vector<uint8_t> RecordsTable::Serialise() const {
  std::vector<uint8_t> out;
  out.reserve(kFileBytes);
  ByteWriter w(out);
  w.i32(count);
  for (const Record& r : records) {
    w.u32(r.points);
    w.u32(r.seconds);
    w.i32(r.pieces);
    w.bytes(r.name, sizeof r.name);
    w.bytes(r.date, sizeof r.date);
  }
  return out;
}

bool RecordsTable::Deserialise(const uint8_t* bytes, size_t size) {
  count = 0;
  records = {};
  ByteReader in(bytes, size);
  if (in.has(4)) count = in.i32();
  // The table holds ten records; a damaged count is clamped to what it can hold.
  const bool countFits = count >= 0 && count <= kCapacity;
  count = std::clamp(count, 0, kCapacity);
  const bool whole = size >= kFileBytes;
  // A table cut short keeps the whole records before the cut.
  for (int i = 0; i < kCapacity && in.has(kRecordBytes); ++i) {
    Record& r = records[i];
    r.points = in.u32();
    r.seconds = in.u32();
    r.pieces = in.i32();
    in.bytes(r.name, sizeof r.name);
    in.bytes(r.date, sizeof r.date);
    r.name[sizeof r.name - 1] = 0;
    r.date[sizeof r.date - 1] = 0;
  }
  return countFits && whole;
}

bool RecordsTable::LoadRecords() {
  count = 0;
  records = {};
  // A name that is not a regular file (a FIFO, a folder) counts as no table: opened without
  // blocking, it is refused, and an empty table is written in its place.
  safe_file::Reader file;
  if (!file.open(FilePath().c_str())) return SaveRecords();
  // Nothing past the table's own bytes is read.
  std::vector<uint8_t> bytes(std::min<uint64_t>(file.size(), kFileBytes));
  if (!file.readAt(0, bytes.data(), bytes.size())) bytes.clear();
  return Deserialise(bytes.data(), bytes.size());
}

bool RecordsTable::SaveRecords() const {
  // Written beside the table, flushed and renamed over it, so a failed write or a power loss
  // never leaves half a table; a temporary left by a copy killed before its rename goes first.
  const std::string path = FilePath();
  const std::vector<uint8_t> bytes = Serialise();
  return safe_file::replaceWhole(path, bytes.data(), bytes.size(), path + ".new");
}

void RecordsTable::OfferRecord(GameShell& shell, GameWindow owner, uint32_t seconds, int32_t pieces) {
  const std::string date = recordDate(shell.Now());
  if (pieces <= 0) return;
  const uint32_t points = (seconds * 2500u) / static_cast<uint32_t>(pieces);
  int position;
  if (count < kCapacity) {
    position = count++;
  } else {
    position = -1;
    for (int i = 0; i < kCapacity; ++i) {
      if (records[i].points >= points) {
        position = i;
        break;
      }
    }
    if (position < 0) return;
    for (int i = kCapacity - 1; i > position; --i)
      records[i] = records[i - 1];
  }
  Record& entry = records[position];
  entry = Record{};
  entry.seconds = seconds;
  entry.pieces = pieces;
  entry.points = points;
  copyText(entry.date, sizeof entry.date, date);

  lastName = cutUtf8(shell.AskName(owner, lastName), kNameBytes - 1);
  copyText(entry.name, sizeof entry.name, lastName);

  for (int a = 0; a + 1 < count; ++a) {
    for (int b = a + 1; b < count; ++b) {
      if (records[b].points < records[a].points) std::swap(records[a], records[b]);
    }
  }
  SaveRecords();
}

std::vector<std::string> RecordsTable::Lines() const {
  if (count <= 0) return {"Not record"};
  std::vector<std::string> lines;
  for (int i = 0; i < count && i < kCapacity; ++i) {
    const Record& r = records[i];
    char head[64];
    std::snprintf(head, sizeof head, "%2d. %7d points ", i + 1, static_cast<int32_t>(r.points));
    char pies[32];
    std::snprintf(pies, sizeof pies, " - %4d pies  ", r.pieces);
    lines.push_back(std::string(head) + timeText(r.seconds) + pies + r.date + r.name);
  }
  return lines;
}

void RecordsTable::Clear() {
  count = 0;
  SaveRecords();
}
