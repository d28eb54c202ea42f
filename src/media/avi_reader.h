#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/wave_format.h"
#include "puzzle/pixel_buffer.h"

// Reads an AVI file: its first video stream frame by frame as 5-6-5 pixels and its first audio
// stream as PCM by sample position. PCM audio comes as stored (8 or 16 bits); any other audio is
// decoded to 16-bit PCM and the wave format then describes that PCM.
class AviReader {
 public:
  AviReader();
  ~AviReader();
  AviReader(const AviReader&) = delete;
  AviReader& operator=(const AviReader&) = delete;

  bool openFile(const char* path);
  // The bytes must outlive the reader (or the next open).
  bool openMemory(const uint8_t* data, size_t size);
  void close();

  bool isOpen() const;
  int width() const;
  int height() const;
  // Frames of the video stream; counted by reading the stream when the container does not say.
  int frameCount() const;

  // The layout of a frame buffer that frames are converted straight into: rows of
  // paddedPitch() bytes, wider than the converter's vector stores reach past a row's end, and
  // paddedRows() of them, spare rows below the last. A frame read into any other buffer is
  // converted into one of the reader's own and copied out row by row.
  int paddedPitch() const;
  int paddedRows() const;

  // Decodes frame n (0-based) into dest, which must be width() x height() 16-bit pixels;
  // storageBytes is the room from dest.pixels on, which lets a padded buffer take the frame
  // directly. False when the frame cannot be delivered; dest is then left as it was.
  bool readFrame(int n, const PixelBuffer& dest, size_t storageBytes = 0);

  bool hasAudio() const;
  const WaveFormat& audioFormat() const;
  // Bytes per sample frame (all channels), the unit of the sample positions below.
  uint32_t audioSampleSize() const;
  // Length of the audio in samples.
  uint32_t audioLength() const;
  // Reads up to count samples from sample `first` into dest (room for destBytes); returns the
  // bytes written, fewer at the end of the stream or on a decoding error.
  uint32_t readAudio(uint32_t first, uint32_t count, void* dest, uint32_t destBytes);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};
