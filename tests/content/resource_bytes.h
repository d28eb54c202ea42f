#pragma once

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <cstring>

// Reading the built resources the way the program does: from ":/res/TYPE/ID", little-endian.
inline QByteArray builtResource(const char* typeAndId) {
  QFile file(QString(":/res/") + typeAndId);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

inline uint32_t u32At(const QByteArray& bytes, int offset) {
  uint32_t v = 0;
  if (offset < 0 || offset + 4 > bytes.size()) return 0xFFFFFFFFu;
  std::memcpy(&v, bytes.constData() + offset, 4);
  return v;
}

inline uint16_t u16At(const QByteArray& bytes, int offset) {
  uint16_t v = 0;
  if (offset < 0 || offset + 2 > bytes.size()) return 0xFFFFu;
  std::memcpy(&v, bytes.constData() + offset, 2);
  return v;
}
