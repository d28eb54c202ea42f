#include "media/avi_source.h"

#include <algorithm>
#include <cstring>

#include "media/picture_codes.h"
#include "media/picture_scaling.h"

namespace {

constexpr int32_t kMaxStep = 15;
constexpr int32_t kFramesPerAudioSecond = 15;
constexpr int32_t kSlackFrames = 4;
// A frame of more than this many times the picture's pixels is scaled straight onto it.
constexpr int64_t kStraightScaleRatio = 4;

}  // namespace

AviSource::AviSource(VideoSoundOutput* sound) : m_sound(sound) {}

AviSource::~AviSource() {
  close();
}

void AviSource::resetState() {
  m_muteLevel = 0;
  m_audioReady = 0;
  m_audioEnded = 1;
  m_samplesPerSecond = m_bytesPerSecond = m_bufferBytes = m_audioBytes = 0;
  m_playedBytes = m_readBytes = m_writePosition = m_sampleSize = 0;
  m_surfaceFrame = -1;
  m_currentFrame = 0;
  m_step = 1;
  m_nextFrame = 0;
  m_currentDraw = &AviSource::drawNothing;
  m_playDraw = &AviSource::stretchAndAdvance;
  m_fileOpen = 0;
  m_scalesStraight = false;
  m_playing = 0;
  m_width = m_height = m_frameCount = 0;
}

void AviSource::close() {
  if (m_audioReady && m_soundBuffer) m_soundBuffer->stop();
  m_soundBuffer.reset();
  m_audioReady = 0;
  m_audioEnded = 1;
  m_surfacePixels.clear();
  m_surfacePixels.shrink_to_fit();
  m_videoSurface = PixelBuffer{};
  m_file.close();
  resetState();
}

bool AviSource::open(const char* name, VideoContainer container) {
  close();
  m_failure = VideoFailure::kNone;
  if (!m_file.openFile(name, container)) {
    m_failure = m_file.failure();
    return false;
  }
  m_fileOpen = 1;
  m_scalesStraight = container == VideoContainer::kAny;
  m_width = m_file.width();
  m_height = m_file.height();
  m_frameCount = m_file.frameCount();
  // A video whose first frame no decoder delivers would never show anything.
  if (!decodeIntoSurface(m_currentFrame)) {
    close();
    m_failure = VideoFailure::kNotVideo;
    return false;
  }
  m_currentDraw = m_playDraw;
  openAudio();
  startAudio();
  return true;
}

bool AviSource::decodeIntoSurface(int32_t n) {
  if (!m_fileOpen) return false;
  if (!m_videoSurface.pixels) {
    // Laid out as the reader converts into directly, so a frame is not copied on its way here.
    const int pitch = m_file.paddedPitch();
    m_surfacePixels.assign(static_cast<size_t>(pitch / 2) * m_file.paddedRows(), kBlack);
    m_videoSurface.pixels = reinterpret_cast<uint8_t*>(m_surfacePixels.data());
    m_videoSurface.width = m_width;
    m_videoSurface.height = m_height;
    m_videoSurface.pitch = pitch;
  }
  if (n == m_surfaceFrame) return true;
  if (!m_file.readFrame(n, m_videoSurface, m_surfacePixels.size() * sizeof(Pixel16))) return false;
  m_surfaceFrame = n;
  return true;
}

// The current frame onto the destination. While the video plays, every tick has a new frame,
// and a picture of the video's own size takes it straight from the decoder; otherwise the frame
// is decoded into the surface (once) and stretched or copied from there.
bool AviSource::showCurrentFrame(const PixelBuffer& destination) {
  if (m_playing && m_surfaceFrame != m_currentFrame) {
    if (destination.width == m_width && destination.height == m_height) {
      return m_file.readFrame(m_currentFrame, destination);
    }
    // A frame far larger than the picture (a film of the player's own) is scaled down by the
    // reader straight onto it, smoothed, instead of converted whole and then sampled.
    const int64_t framePixels = static_cast<int64_t>(m_width) * m_height;
    const int64_t picturePixels = static_cast<int64_t>(destination.width) * destination.height;
    if (m_scalesStraight && framePixels > kStraightScaleRatio * picturePixels) {
      return m_file.readFrame(m_currentFrame, destination);
    }
  }
  if (!decodeIntoSurface(m_currentFrame)) return false;
  pixels::scale(destination, m_videoSurface, m_scaleColumns);
  return true;
}

void AviSource::stretchAndAdvance(const PixelBuffer& destination) {
  // A frame the decoder no longer delivers (a file cut short under the video) leaves the
  // picture on the last frame there was, and the video stops there.
  if (!showCurrentFrame(destination)) {
    m_currentDraw = &AviSource::drawNothing;
    return;
  }
  advance();
}

void AviSource::advance() {
  if (!m_playing) return;
  m_nextFrame = m_currentFrame + m_step;
  // The frame is decoded when it is drawn, on the next tick.
  if (m_nextFrame >= m_frameCount) {
    m_nextFrame = 0;
    m_currentFrame = 0;
    m_step = 1;
    if (m_audioReady) {
      m_soundBuffer->stop();
      startAudio();
    }
  } else {
    m_currentFrame = m_nextFrame;
    if (m_audioReady) refillAudio();
  }
  if (m_audioReady && m_bytesPerSecond > 0) {
    const int64_t expected = static_cast<int64_t>(m_playedBytes) * kFramesPerAudioSecond / m_bytesPerSecond;
    if (m_nextFrame > expected + kSlackFrames && m_step > 1) --m_step;
    if (m_nextFrame < expected - kSlackFrames && m_step < kMaxStep) ++m_step;
  }
}

void AviSource::openAudio() {
  if (!m_sound || !m_file.hasAudio()) return;
  const WaveFormat& format = m_file.audioFormat();
  m_sampleSize = m_file.audioSampleSize();
  m_samplesPerSecond = format.samplesPerSec;
  m_bytesPerSecond = format.avgBytesPerSec;
  if (m_sampleSize == 0 || m_bytesPerSecond == 0 || m_bytesPerSecond > UINT32_MAX / m_bufferSeconds) return;
  const uint64_t audioBytes = static_cast<uint64_t>(m_file.audioLength()) * m_sampleSize;
  if (audioBytes > UINT32_MAX) return;
  m_audioBytes = static_cast<uint32_t>(audioBytes);
  m_playedBytes = m_readBytes = m_writePosition = 0;
  m_bufferBytes = m_bufferSeconds * m_bytesPerSecond;
  m_silenceByte = format.bitsPerSample == 8 ? 0x80 : 0x00;
  m_soundBuffer = m_sound->createBuffer(format, m_bufferBytes);
  if (!m_soundBuffer) return;
  m_audioReady = 1;
  m_audioEnded = 0;
}

// Reads the samples that belong at readBytes into a locked region; what the stream no longer
// covers is silence, so that no stale sound from an earlier pass loops on.
void AviSource::fillRegion(uint8_t* region, uint32_t bytes) {
  uint32_t got = 0;
  if (m_readBytes < m_audioBytes) {
    got = m_file.readAudio(m_readBytes / m_sampleSize, bytes / m_sampleSize, region, bytes);
  }
  if (got < bytes) std::memset(region + got, m_silenceByte, bytes - got);
  m_readBytes += bytes;
}

void AviSource::startAudio() {
  if (!m_audioReady || m_muteLevel != 0) return;
  m_soundBuffer->setPlayPosition(0);
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0;
  uint32_t secondBytes = 0;
  if (!m_soundBuffer->lock(0, m_bufferBytes, &first, &firstBytes, &second, &secondBytes)) return;
  // The sound starts again at the whole second in which the next frame lies.
  const uint64_t start = static_cast<uint64_t>(m_nextFrame / kFramesPerAudioSecond) * m_bytesPerSecond;
  m_readBytes = static_cast<uint32_t>(std::min<uint64_t>(start, UINT32_MAX));
  m_playedBytes = m_readBytes;
  m_writePosition = 0;
  fillRegion(static_cast<uint8_t*>(first), firstBytes);
  m_soundBuffer->unlock(first, firstBytes, second, secondBytes);
  m_audioEnded = 0;
  m_soundBuffer->playLooping();
}

void AviSource::refillAudio() {
  if (m_audioEnded) return;
  uint32_t cursor = 0;
  if (!m_soundBuffer->playPosition(&cursor)) return;
  uint32_t advanceBytes = cursor - m_writePosition;
  if (cursor < m_writePosition) advanceBytes += m_bufferBytes;
  if (advanceBytes == 0) return;
  m_playedBytes += advanceBytes;
  if (m_playedBytes >= m_audioBytes) {
    m_audioEnded = 1;
    m_soundBuffer->stop();
    return;
  }
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0;
  uint32_t secondBytes = 0;
  if (!m_soundBuffer->lock(m_writePosition, advanceBytes, &first, &firstBytes, &second, &secondBytes)) return;
  if (first) fillRegion(static_cast<uint8_t*>(first), firstBytes);
  if (second) fillRegion(static_cast<uint8_t*>(second), secondBytes);
  m_soundBuffer->unlock(first, firstBytes, second, secondBytes);
  m_writePosition += advanceBytes;
  if (m_writePosition >= m_bufferBytes) m_writePosition -= m_bufferBytes;
}

void AviSource::command(uint32_t code, uint32_t) {
  switch (code) {
    case kPlayOn:
      m_playing = 1;
      break;
    case kPlayOff:
      m_playing = 0;
      break;
    case kSoundOn:
      if (m_audioReady) {
        m_step = 1;
        ++m_muteLevel;
        startAudio();
      }
      break;
    case kSoundOff:
      if (m_audioReady) {
        m_step = 1;
        if (m_muteLevel == 0) m_soundBuffer->stop();
        --m_muteLevel;
      }
      break;
    default:
      break;
  }
}

void AviSource::setMute(int32_t level) {
  if (!m_audioReady) return;
  m_muteLevel = level;
  m_step = 1;
  if (level == 0) {
    startAudio();
  } else {
    m_soundBuffer->stop();
  }
}

void AviSource::preview(uint8_t* dib) {
  // Frames that went straight onto the picture passed the surface by: it catches up first.
  if (m_fileOpen) decodeIntoSurface(m_currentFrame);
  if (m_videoSurface.pixels && m_surfaceFrame >= 0) drawPreviewBitmap(dib, m_videoSurface);
}
