#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/pixel_buffer.h"
#include "core/wave_format.h"

// Which demuxer reads the file: the AVI one alone (files the game names ".avi"), or whichever
// FFmpeg's probe finds for the content.
enum class VideoContainer { kAvi, kAny };

// Why an open failed.
enum class VideoFailure { kNone, kUnreadable, kNotVideo, kNoPicture, kTooLarge };

// Reads a video file: its first video stream frame by frame as 5-6-5 pixels and its first audio
// stream as PCM by sample position. PCM audio comes as stored (8 or 16 bits); any other audio is
// decoded to 16-bit PCM and the wave format then describes that PCM.
//
// The file is opened once, by the reader itself, and FFmpeg reads it only through that
// descriptor: it opens no URL and no second file, so a path naming a network address or a file
// that names others (a playlist) reaches nothing beyond it, and a file deleted while it plays
// stays readable. Only regular files are opened; a FIFO or a device is refused before FFmpeg
// sees it.
//
// An AVI counts frames as the file stores them. Any other container is read on a clock of 15
// frames to a second, the rate of the game's tick and of its sound clock: frame n is the
// picture shown at n / 15 seconds, so a 60 fps clip steps four of its frames per frame here and
// a clip of varying rate (an animated GIF) holds each picture for as long as it lasts.
class AviReader {
 public:
  AviReader();
  ~AviReader();
  AviReader(const AviReader&) = delete;
  AviReader& operator=(const AviReader&) = delete;

  bool openFile(const char* path, VideoContainer container = VideoContainer::kAvi);
  // The bytes must outlive the reader (or the next open).
  bool openMemory(const uint8_t* data, size_t size, VideoContainer container = VideoContainer::kAvi);
  void close();
  // Why the last open failed; kNone after one that succeeded.
  VideoFailure failure() const { return m_failure; }

  bool isOpen() const;
  // The size frames are delivered at: the video's own, or for a picture larger than the
  // reader keeps, that size scaled down.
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

  // Decodes frame n (0-based) into dest, 16-bit pixels of width() x height() or of any other
  // size, which the frame is then scaled to; storageBytes is the room from dest.pixels on, which
  // lets a padded buffer take the frame directly. False when the frame cannot be delivered;
  // dest is then left as it was, unless converting it failed part of the way.
  bool readFrame(int n, const PixelBuffer& dest, size_t storageBytes = 0);
  // Why the last readFrame failed; empty after one that delivered its frame.
  const char* frameReason() const { return m_frameReason; }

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
  bool open(int fd, const uint8_t* data, size_t size, VideoContainer container);

  struct State;
  std::unique_ptr<State> m_state;
  VideoFailure m_failure = VideoFailure::kNone;
  const char* m_frameReason = "";
};
