/*
 * Copies the leading fields of each metafile header into a plain struct, reading in stored order,
 * so every skip keeps the later fields in place. True means only that there were enough bytes:
 * magic, type and signature are stored unjudged, for the loaders to test.
 */
#include "media/metafile_headers.h"

#include "core/byte_reader.h"

bool readPlaceableHeader(const uint8_t* data, size_t size, PlaceableHeader* header) {
  ByteReader in(data, size);
  if (!in.has(PlaceableHeader::kSize)) return false;
  header->magic = in.u32();
  in.skip(2);  // the handle, 0 in a file
  header->left = in.i16();
  header->top = in.i16();
  header->right = in.i16();
  header->bottom = in.i16();
  header->unitsPerInch = in.u16();
  // Only 16 of the 22 bytes are consumed here, so the standard header is found by adding kSize.
  return !in.failed();
}

bool readWindowsMetafileHeader(const uint8_t* data, size_t size, WindowsMetafileHeader* header) {
  ByteReader in(data, size);
  if (!in.has(WindowsMetafileHeader::kSize)) return false;
  header->type = in.u16();
  header->headerWords = in.u16();
  in.skip(2);  // the version
  header->totalWords = in.u32();
  header->objectCount = in.u16();
  return !in.failed();
}

bool readEnhancedMetafileHeader(const uint8_t* data, size_t size, EnhancedMetafileHeader* header) {
  ByteReader in(data, size);
  if (!in.has(EnhancedMetafileHeader::kMinimumSize)) return false;
  header->type = in.u32();
  header->headerBytes = in.u32();
  for (int32_t& side : header->bounds)
    side = in.i32();
  for (int32_t& side : header->frame)
    side = in.i32();
  header->signature = in.u32();
  in.skip(4);  // the version
  header->totalBytes = in.u32();
  in.skip(4);  // the count of records
  header->objectCount = in.u16();
  // These 14 bytes run from offset 58 to 72; the two device sizes then take 16 more, ending
  // exactly at kMinimumSize, 88.
  in.skip(2 + 4 + 4 + 4);  // reserved, the description's length and place, palette entries
  for (int32_t& side : header->devicePixels)
    side = in.i32();
  for (int32_t& side : header->deviceMillimetres)
    side = in.i32();
  return !in.failed();
}
