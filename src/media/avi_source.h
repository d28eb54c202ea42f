#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/pixel.h"
#include "core/pixel_buffer.h"
#include "media/avi_reader.h"
#include "media/picture_scaling.h"
#include "media/video_sound.h"

// The picture source of a video: decodes one frame at a time, when it is drawn, straight onto a
// picture of the video's own size or into a surface of that size that is stretched onto a picture
// of any other size, every tick; and plays the first audio stream through
// a looping five-second buffer it refills as it goes. With sound the frame step adapts between 1
// and 15 so that the picture stays within four frames of the sound, at 15 frames to a second.
class AviSource {
 public:
  // `sound` may be null: every video is then silent. It must outlive the source.
  explicit AviSource(VideoSoundOutput* sound);
  ~AviSource();
  AviSource(const AviSource&) = delete;
  AviSource& operator=(const AviSource&) = delete;

  // An AVI by default; any container FFmpeg's probe recognises with VideoContainer::kAny.
  bool open(const char* name, VideoContainer container = VideoContainer::kAvi);
  // Why the last open failed; kNone after one that succeeded.
  VideoFailure failure() const { return m_failure; }
  void close();
  // One tick: shows the current frame on the destination, then advances.
  void draw(const PixelBuffer& destination) { (this->*m_currentDraw)(destination); }
  void command(uint32_t code, uint32_t value);
  void setMute(int32_t level);
  void setPlaying(bool playing) { m_playing = playing ? 1 : 0; }
  // The current frame, brought onto the surface if need be, as a preview bitmap.
  void preview(uint8_t* dib);

  int32_t width() const { return m_width; }
  int32_t height() const { return m_height; }
  int32_t frameCount() const { return m_frameCount; }
  int32_t currentFrame() const { return m_currentFrame; }
  int32_t nextFrame() const { return m_nextFrame; }
  int32_t step() const { return m_step; }
  int32_t muteLevel() const { return m_muteLevel; }
  bool audioReady() const { return m_audioReady != 0; }
  bool audioEnded() const { return m_audioEnded != 0; }
  uint32_t playedBytes() const { return m_playedBytes; }
  uint32_t readBytes() const { return m_readBytes; }
  uint32_t bytesPerSecond() const { return m_bytesPerSecond; }

 private:
  // The column table that stretches the picture onto the target.
  pixels::ScaleColumns m_scaleColumns;
  using DrawRoutine = void (AviSource::*)(const PixelBuffer&);

  void drawNothing(const PixelBuffer&) {}
  void stretchAndAdvance(const PixelBuffer& destination);
  bool decodeIntoSurface(int32_t n);
  bool showCurrentFrame(const PixelBuffer& destination);

  void advance();
  void openAudio();
  void startAudio();
  void refillAudio();
  void fillRegion(uint8_t* region, uint32_t bytes);
  void resetState();

  VideoSoundOutput* m_sound;
  VideoFailure m_failure = VideoFailure::kNone;

  int32_t m_muteLevel = 0;
  uint8_t m_audioReady = 0;
  uint8_t m_audioEnded = 1;
  uint32_t m_bufferSeconds = 5;
  uint32_t m_samplesPerSecond = 0;
  uint32_t m_bytesPerSecond = 0;
  uint32_t m_bufferBytes = 0;
  uint32_t m_audioBytes = 0;
  uint32_t m_playedBytes = 0;
  uint32_t m_readBytes = 0;
  uint32_t m_writePosition = 0;
  uint32_t m_sampleSize = 0;
  uint8_t m_silenceByte = 0;  // 0x80 for 8-bit PCM, 0 for 16-bit
  std::unique_ptr<VideoSoundBuffer> m_soundBuffer;
  AviReader m_file;             // the file with its video stream, decoder and audio stream
  int32_t m_surfaceFrame = -1;  // the frame the surface holds
  int32_t m_currentFrame = 0;
  int32_t m_step = 1;
  int32_t m_nextFrame = 0;
  std::vector<Pixel16> m_surfacePixels;
  PixelBuffer m_videoSurface;
  DrawRoutine m_currentDraw = &AviSource::drawNothing;
  DrawRoutine m_playDraw = &AviSource::stretchAndAdvance;
  uint8_t m_fileOpen = 0;
  bool m_scalesStraight = false;  // the video is no AVI: large frames go straight onto the picture
  uint8_t m_playing = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_frameCount = 0;
};
