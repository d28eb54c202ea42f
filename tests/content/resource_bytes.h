/*
 * Loads a whole built resource and picks integers out of it at byte offsets, reporting failure
 * through the returned value alone.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <cstdint>

#include "core/byte_reader.h"

// Reading the built resources the way the program does: from ":/res/TYPE/ID", little-endian.
inline QByteArray builtResource(const char* typeAndId) {
  QFile file(QString(":/res/") + typeAndId);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

inline uint32_t u32At(const QByteArray& bytes, int offset) {
  // With 10 bytes, offset 6 is the last accepted; all ones may also be genuine data.
  if (offset < 0 || offset + 4 > bytes.size()) return 0xFFFFFFFFu;
  return loadU32(reinterpret_cast<const uint8_t*>(bytes.constData()) + offset);
}

inline uint16_t u16At(const QByteArray& bytes, int offset) {
  if (offset < 0 || offset + 2 > bytes.size()) return 0xFFFFu;
  return loadU16(reinterpret_cast<const uint8_t*>(bytes.constData()) + offset);
}
