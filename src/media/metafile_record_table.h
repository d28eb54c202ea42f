#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QPointF>

#include "media/metafile_canvas.h"

// What both metafile kinds share in playing their records: a table from a record's number to
// the small function that plays it, and the players of records whose fields are one value, one
// point or one box handed straight to the canvas. A record kind gives its own Record, whose
// i(at) and u(at) read a signed or unsigned field at `at` (a word index in a Windows metafile,
// a byte offset in an enhanced one) and read 0 past the record's end.
namespace metafile {

using ValueSet = void (MetafileCanvas::*)(uint32_t);
using PointSet = void (MetafileCanvas::*)(double, double);
using BoxDraw = void (MetafileCanvas::*)(double, double, double, double);
using PointsDraw = void (MetafileCanvas::*)(const std::vector<QPointF>&);
using ShapesDraw = void (MetafileCanvas::*)(const std::vector<std::vector<QPointF>>&);
using CanvasStep = void (MetafileCanvas::*)();

template <class Record>
using Player = void (*)(MetafileCanvas&, const Record&);

template <class Record, ValueSet set, size_t at>
void value(MetafileCanvas& canvas, const Record& r) {
  (canvas.*set)(r.u(at));
}
template <class Record, PointSet set, size_t x, size_t y>
void point(MetafileCanvas& canvas, const Record& r) {
  (canvas.*set)(r.i(x), r.i(y));
}
template <class Record, BoxDraw draw, size_t left, size_t top, size_t right, size_t bottom>
void box(MetafileCanvas& canvas, const Record& r) {
  (canvas.*draw)(r.i(left), r.i(top), r.i(right), r.i(bottom));
}
template <class Record, CanvasStep action>
void noFields(MetafileCanvas& canvas, const Record&) {
  (canvas.*action)();
}

// A record's number and its player.
template <class Key, class Record>
struct Entry {
  Key key;
  Player<Record> play;
};

// The players by record number, kept in kSlots slots by the number modulo kSlots, so that a
// record's player is found in one step. No two entries may share a slot; a record whose number
// lands on another's slot finds no player, as the slot's number must match its own.
template <class Key, class Record, size_t kSlots>
class RecordTable {
 public:
  template <size_t n>
  explicit constexpr RecordTable(const Entry<Key, Record> (&entries)[n]) {
    for (const Entry<Key, Record>& e : entries) {
      Entry<Key, Record>& slot = m_slots[e.key % kSlots];
      m_distinct = m_distinct && !slot.play;
      slot = e;
    }
  }

  // False when two entries share a slot: a table is checked by a static_assert where it is made.
  constexpr bool distinct() const { return m_distinct; }

  Player<Record> find(Key key) const {
    const Entry<Key, Record>& e = m_slots[key % kSlots];
    return e.play && e.key == key ? e.play : nullptr;
  }

 private:
  std::array<Entry<Key, Record>, kSlots> m_slots{};
  bool m_distinct = true;
};

}  // namespace metafile
