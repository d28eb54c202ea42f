#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

// Writes an AVI with one MPEG-4 part 2 video stream and one 16-bit mono PCM stream.
// Every encoder runs single-threaded with FFmpeg's bit-exact flags, so the same frames and
// samples always give the same file.
class AviEncoder {
 public:
  struct Settings {
    int width = 640;
    int height = 480;
    int framesPerSecond = 15;
    int sampleRate = 22050;
    int quantizer = 3;  // fixed MPEG-4 quantizer: 2 is finest
    int keyFrameInterval = 15;
  };

  AviEncoder() = default;
  ~AviEncoder();
  AviEncoder(const AviEncoder&) = delete;
  AviEncoder& operator=(const AviEncoder&) = delete;

  bool open(const QString& path, const Settings& settings);
  // One picture of the stated size, any 32-bit format.
  bool writeFrame(const QImage& picture);
  // Samples to go with the frames written so far; any count.
  bool writeSamples(const int16_t* samples, int count);
  // Flushes both encoders and writes the index; false if anything failed on the way.
  bool finish();

 private:
  bool drain(AVCodecContext* codec, AVStream* stream);
  void close();

  Settings m_settings;
  AVFormatContext* m_format = nullptr;
  AVCodecContext* m_video = nullptr;
  AVCodecContext* m_audio = nullptr;
  AVStream* m_videoStream = nullptr;
  AVStream* m_audioStream = nullptr;
  AVFrame* m_picture = nullptr;
  AVFrame* m_sound = nullptr;
  AVPacket* m_packet = nullptr;
  SwsContext* m_scaler = nullptr;
  int64_t m_framesWritten = 0;
  int64_t m_samplesWritten = 0;
  bool m_failed = false;
};
