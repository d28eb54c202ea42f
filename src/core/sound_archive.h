#pragma once

#include <cstdint>

// An archive as the sound system sees it: named entries whose data is a wave format followed by
// the place of their samples in the data area, and unnamed blocks read from that area. The
// archive reader implements it; the sound system holds an entry from its first load until the
// sound is discarded.
class SoundArchive {
 public:
  virtual ~SoundArchive() = default;

  // The unpacked data of the named entry, shared and reference-counted; its size in *size.
  // Null when the entry is missing or unreadable.
  virtual const uint8_t* soundEntryData(const char* name, uint32_t* size) = 0;
  // Drops one reference taken by soundEntryData.
  virtual void releaseSoundEntry(const char* name) = 0;
  // Reads an unnamed block of the data area (offset from the data area's start) into dest,
  // unpacking it when packedSize differs from unpackedSize; returns the bytes written.
  virtual uint32_t readSoundBlock(uint32_t offset, void* dest, uint32_t unpackedSize,
                                  uint32_t packedSize) = 0;
};
