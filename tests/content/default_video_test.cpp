// The default puzzle's video, opened and played with FFmpeg from the start-up package.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <vector>

#include "resource_bytes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

struct DecodedVideo {
  int width = 0;
  int height = 0;
  AVRational frameRate{0, 1};
  AVCodecID videoCodec = AV_CODEC_ID_NONE;
  int sampleRate = 0;
  int64_t audioSamples = 0;
  std::vector<std::vector<uint8_t>> luma;  // every frame's Y plane, tightly packed
};

bool decodeAll(const QString& path, DecodedVideo& out) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.toLocal8Bit().constData(), nullptr, nullptr) < 0) return false;
  bool ok = avformat_find_stream_info(format, nullptr) >= 0;
  const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  AVCodecContext* decoders[2] = {nullptr, nullptr};
  ok = ok && video >= 0 && audio >= 0;
  for (int i = 0; ok && i < 2; ++i) {
    const AVStream* stream = format->streams[i == 0 ? video : audio];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    decoders[i] = avcodec_alloc_context3(codec);
    ok = codec && avcodec_parameters_to_context(decoders[i], stream->codecpar) >= 0 &&
         avcodec_open2(decoders[i], codec, nullptr) >= 0;
  }
  if (ok) {
    out.width = decoders[0]->width;
    out.height = decoders[0]->height;
    out.frameRate = format->streams[video]->avg_frame_rate;
    out.videoCodec = decoders[0]->codec_id;
    out.sampleRate = decoders[1]->sample_rate;
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto receive = [&](int which) {
    while (avcodec_receive_frame(decoders[which], frame) >= 0) {
      if (which == 1) {
        out.audioSamples += frame->nb_samples;
      } else {
        std::vector<uint8_t> y(static_cast<size_t>(frame->width * frame->height));
        for (int row = 0; row < frame->height; ++row)
          std::copy_n(frame->data[0] + row * frame->linesize[0], frame->width,
                      y.begin() + row * frame->width);
        out.luma.push_back(std::move(y));
      }
    }
  };
  while (ok && av_read_frame(format, packet) >= 0) {
    const int which = packet->stream_index == video ? 0 : packet->stream_index == audio ? 1 : -1;
    if (which >= 0 && avcodec_send_packet(decoders[which], packet) >= 0) receive(which);
    av_packet_unref(packet);
  }
  for (int i = 0; ok && i < 2; ++i) {
    avcodec_send_packet(decoders[i], nullptr);
    receive(i);
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  for (auto*& d : decoders)
    avcodec_free_context(&d);
  avformat_close_input(&format);
  return ok;
}

double meanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int x0, int y0,
                      int w, int h) {
  int64_t sum = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      sum += std::abs(a[y * width + x] - b[y * width + x]);
  return static_cast<double>(sum) / (w * h);
}

class DefaultVideo : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const QByteArray package = builtResource("JIGSAW/175");
    ASSERT_GT(package.size(), 633);
    const uint32_t size = u32At(package, 617);
    const uint32_t offset = u32At(package, 621);
    ASSERT_LE(static_cast<qsizetype>(offset) + size, package.size());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("~~tmp~pzk.avi");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(package.constData() + offset, size);
    file.close();
    s_video = new DecodedVideo;
    ASSERT_TRUE(decodeAll(path, *s_video));
  }
  static void TearDownTestSuite() {
    delete s_video;
    s_video = nullptr;
  }
  static DecodedVideo* s_video;
};

DecodedVideo* DefaultVideo::s_video = nullptr;

TEST_F(DefaultVideo, IsTwelveSecondsOfMpeg4WithItsSound) {
  ASSERT_NE(s_video, nullptr);
  EXPECT_EQ(s_video->width, 640);
  EXPECT_EQ(s_video->height, 480);
  EXPECT_EQ(s_video->videoCodec, AV_CODEC_ID_MPEG4);
  EXPECT_EQ(av_cmp_q(s_video->frameRate, AVRational{15, 1}), 0);
  EXPECT_GE(s_video->luma.size(), 180u);
  EXPECT_EQ(s_video->sampleRate, 22050);
  // The soundtrack lasts exactly as long as the pictures, so the two loop together.
  EXPECT_EQ(s_video->audioSamples * 15, static_cast<int64_t>(s_video->luma.size()) * 22050);
}

TEST_F(DefaultVideo, LoopsWithoutASeam) {
  ASSERT_NE(s_video, nullptr);
  ASSERT_GE(s_video->luma.size(), 2u);
  const auto& frames = s_video->luma;
  // Going from the last frame back to the first must look like any ordinary step.
  double largestStep = 0.0;
  for (size_t i = 1; i < frames.size(); ++i)
    largestStep = std::max(largestStep, meanDifference(frames[i - 1], frames[i], 640, 0, 0, 640, 480));
  const double seam = meanDifference(frames.back(), frames.front(), 640, 0, 0, 640, 480);
  EXPECT_GT(largestStep, 0.0);
  EXPECT_LE(seam, largestStep * 1.2);
}

TEST_F(DefaultVideo, MovesInEveryPieceOfTheDefaultGrid) {
  ASSERT_NE(s_video, nullptr);
  ASSERT_GE(s_video->luma.size(), 180u);
  // Every cell of the 7 x 6 grid sees visible change over the loop, so no piece of the
  // start-up puzzle is a still picture.
  const auto& frames = s_video->luma;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 7; ++column) {
      const int x0 = column * 640 / 7, x1 = (column + 1) * 640 / 7;
      const int y0 = row * 480 / 6, y1 = (row + 1) * 480 / 6;
      double most = 0.0;
      for (size_t i = 0; i < frames.size(); i += 15)
        most = std::max(most, meanDifference(frames[0], frames[i], 640, x0, y0, x1 - x0, y1 - y0));
      EXPECT_GT(most, 0.5) << "cell " << column << "," << row;
    }
  }
}

}  // namespace
