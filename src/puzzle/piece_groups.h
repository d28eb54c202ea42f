#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "puzzle/piece.h"

// Groups of a board in stacking order, slot 0 on top, each held by its head. The list owns
// every head it holds and with it the head's chain; a group leaves it only through take().
class PieceGroups {
 public:
  PieceGroups() = default;
  ~PieceGroups() { clear(); }
  PieceGroups(PieceGroups&& other) noexcept : m_heads(std::move(other.m_heads)) { other.m_heads.clear(); }
  PieceGroups& operator=(PieceGroups&& other) noexcept {
    if (this != &other) {
      clear();
      m_heads.swap(other.m_heads);
    }
    return *this;
  }
  PieceGroups(const PieceGroups&) = delete;
  PieceGroups& operator=(const PieceGroups&) = delete;

  int32_t size() const { return static_cast<int32_t>(m_heads.size()); }
  bool empty() const { return m_heads.empty(); }
  Piece* operator[](int32_t slot) const { return m_heads[static_cast<size_t>(slot)]; }
  // The top group, or null on an empty list.
  Piece* top() const { return m_heads.empty() ? nullptr : m_heads.front(); }
  // The heads as the drawing routines take them.
  std::span<Piece* const> heads() const { return m_heads; }
  Piece* const* data() const { return m_heads.data(); }
  auto begin() const { return m_heads.begin(); }
  auto end() const { return m_heads.end(); }

  void reserve(int32_t count) { m_heads.reserve(static_cast<size_t>(count)); }
  // Adds a group below every other one; a null group is not taken.
  void pushBottom(std::unique_ptr<Piece> group) {
    if (group) m_heads.push_back(group.release());
  }
  // Lays a group over every other one; a null group is not taken.
  void pushTop(std::unique_ptr<Piece> group) {
    if (group) m_heads.insert(m_heads.begin(), group.release());
  }
  // Hands the group of a slot to the caller; the groups below move up one slot.
  std::unique_ptr<Piece> take(int32_t slot) {
    Piece* group = m_heads[static_cast<size_t>(slot)];
    m_heads.erase(m_heads.begin() + slot);
    return std::unique_ptr<Piece>(group);
  }
  // Moves the group of a slot to slot 0, the ones above it down one slot.
  void bringToTop(int32_t slot) {
    Piece* group = m_heads[static_cast<size_t>(slot)];
    for (int32_t i = slot; i > 0; --i)
      m_heads[static_cast<size_t>(i)] = m_heads[static_cast<size_t>(i) - 1];
    m_heads.front() = group;
  }
  void swap(int32_t a, int32_t b) {
    std::swap(m_heads[static_cast<size_t>(a)], m_heads[static_cast<size_t>(b)]);
  }
  void clear() {
    for (Piece* head : m_heads)
      delete head;
    m_heads.clear();
  }

 private:
  std::vector<Piece*> m_heads;
};
