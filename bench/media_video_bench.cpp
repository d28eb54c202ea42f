// The video path of one tick for a 640 x 480 MJPEG video with sound (decode, conversion to
// 5-6-5, stretching into the picture buffer, sound refill) against FFmpeg decoding the same
// frames to their own format; and the conversion of one 4:2:0 frame to 5-6-5 against FFmpeg's
// scaler converting the same frame. Prints the ratios.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "media/avi_source.h"
#include "media/video_sound.h"
#include "media/yuv_conversion.h"

#include "best_times.h"

namespace {

// Generates a short test video with the ffmpeg tool, then times two pairs: a full player tick
// against a bare libavcodec decode, and one colour conversion against libswscale's. Both decode
// benchmarks read the same file, which is made on first use and removed at the end of main. The
// sound side is replaced by a memory buffer whose cursor moves only when asked, so no audio device
// or real-time waiting enters the tick. Both conversions work on identical synthetic planes.
constexpr int kFrames = 60;

// The file is made once, on the first call. The process id in its name keeps concurrent runs
// apart, and an empty path means the tool failed, which callers test before opening it.
const std::string& videoPath() {
  static const std::string path = [] {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("vv-bench-video-" + std::to_string(getpid()) + ".avi"))
            .string();
    // 60 frames at 15 per second last 4 seconds. The sine source has no end of its own and
    // -frames:v limits only the picture, so -t 4 is what stops the sound at the same length.
    const std::string command = std::string(VV_FFMPEG_TOOL) +
                                " -nostdin -v error -y -f lavfi -i testsrc2=size=640x480:rate=15 -f lavfi -i "
                                "sine=sample_rate=22050 -frames:v " +
                                std::to_string(kFrames) + " -t 4 -c:v mjpeg -q:v 4 -c:a pcm_s16le '" + file +
                                "'";
    if (std::system(command.c_str()) != 0) return std::string();
    return file;
  }();
  return path;
}

// A sound buffer whose play cursor moves on by one tick's worth of sound per refill.
struct TickSoundBuffer : VideoSoundBuffer {
  std::vector<uint8_t> bytes;
  uint32_t cursor = 0;
  uint32_t perTick;
  TickSoundBuffer(uint32_t size, uint32_t tick) : bytes(size), perTick(tick) {}
  uint32_t size() const override { return static_cast<uint32_t>(bytes.size()); }
  bool lock(uint32_t offset, uint32_t count, void** first, uint32_t* firstBytes, void** second,
            uint32_t* secondBytes) override {
    // The buffer is circular, so a range that passes the end comes back in two parts. With 100
    // bytes, offset 80 and count 30, head is 20 and the second part is the 10 bytes from the
    // start; a range that fits gets a null second part of 0 bytes. The offset must not exceed
    // size(), because the subtraction is unsigned.
    const uint32_t head = std::min<uint32_t>(count, size() - offset);
    *first = bytes.data() + offset;
    *firstBytes = head;
    *second = head < count ? bytes.data() : nullptr;
    *secondBytes = count - head;
    return true;
  }
  void unlock(void*, uint32_t, void*, uint32_t) override {}
  void playLooping() override {}
  void stop() override {}
  bool playPosition(uint32_t* position) override {
    // Each query moves the cursor, whatever the clock says, so every query finds a tick's worth of
    // sound consumed. It wraps at the end: in 1000 bytes, 950 + 100 becomes 50.
    cursor = (cursor + perTick) % size();
    *position = cursor;
    return true;
  }
  void setPlayPosition(uint32_t position) override { cursor = position; }
};

struct TickSound : VideoSoundOutput {
  std::unique_ptr<VideoSoundBuffer> createBuffer(const WaveFormat& format, uint32_t bytes) override {
    // 15 is the generated video's frame rate. Its mono 16-bit sound at 22050 Hz is 44100 bytes a
    // second, so a tick consumes 2940 bytes.
    return std::make_unique<TickSoundBuffer>(bytes, format.avgBytesPerSec / 15);
  }
};

// Opening the file and setting up the decoder happen before the loop, so an iteration covers
// reading packets and decoding one picture, with no conversion of its format.
void BM_FfmpegDecode(benchmark::State& state) {
  AVFormatContext* format = nullptr;
  if (videoPath().empty() || avformat_open_input(&format, videoPath().c_str(), nullptr, nullptr) < 0) {
    state.SkipWithError("no video");
    return;
  }
  avformat_find_stream_info(format, nullptr);
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* decoder = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
  // A single thread keeps the comparison to one core's work. The count has to be set before
  // avcodec_open2 to take effect.
  codec->thread_count = 1;
  avcodec_open2(codec, decoder, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  for (auto _ : state) {
    // One frame per iteration, back to the start at the end as the video loops.
    bool got = false;
    // Sound packets, and packets that give no picture yet, just lead to another turn, so an
    // iteration ends only with a decoded frame.
    while (!got) {
      if (av_read_frame(format, packet) < 0) {
        // The decoder is flushed after the seek so that nothing buffered from the end of the file
        // carries over into the next pass. The failed read left no packet to release.
        av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec);
        continue;
      }
      if (packet->stream_index == stream && avcodec_send_packet(codec, packet) == 0) {
        got = avcodec_receive_frame(codec, frame) == 0;
      }
      // Runs for sound packets too, since each successful read hands over a reference that must be
      // dropped.
      av_packet_unref(packet);
    }
    benchmark::DoNotOptimize(frame->data[0]);
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
}
BENCHMARK(BM_FfmpegDecode)->Unit(benchmark::kMillisecond);

void BM_VideoTick(benchmark::State& state) {
  // Declared before the video, which is given its address: locals are destroyed in reverse order,
  // so the output outlives its user.
  TickSound sound;
  AviSource video(&sound);
  // A video without working sound is skipped, because its tick would lack the sound refill that
  // this time is meant to include.
  if (videoPath().empty() || !video.open(videoPath().c_str()) || !video.audioReady()) {
    state.SkipWithError("no video with sound");
    return;
  }
  video.setPlaying(true);
  std::vector<Pixel16> pixels(640 * 480);
  PixelBuffer picture;
  picture.pixels = reinterpret_cast<uint8_t*>(pixels.data());
  picture.width = 640;
  picture.height = 480;
  picture.pitch = 1280;
  for (auto _ : state) {
    video.draw(picture);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["step"] = video.step();
}
BENCHMARK(BM_VideoTick)->Unit(benchmark::kMillisecond);

// A 640 x 480 frame of smooth colour, in planes as a decoder leaves them.
struct YuvFrame {
  static constexpr int kWidth = 640, kHeight = 480;
  std::vector<uint8_t> luma, blue, red;
  std::vector<Pixel16> out;
  // Each chroma plane holds one sample for every 2 x 2 block of pixels: 320 x 240, a quarter of
  // the luma count.
  YuvFrame()
      : luma(kWidth * kHeight), blue(kWidth * kHeight / 4), red(kWidth * kHeight / 4), out(kWidth * kHeight) {
    // The values run from 16 to 235, the studio range of luma that BM_Yuv420Convert asks for.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        luma[y * kWidth + x] = static_cast<uint8_t>(16 + (x + y) % 220);
    // Blue rises from 64 to 191 while red falls from 192 to 65, so the colour changes from sample
    // to sample.
    for (size_t i = 0; i < blue.size(); ++i) {
      blue[i] = static_cast<uint8_t>(64 + i % 128);
      red[i] = static_cast<uint8_t>(192 - i % 128);
    }
  }
};

void BM_Yuv420Convert(benchmark::State& state) {
  YuvFrame f;
  // The three plane pointers come first, then their strides in bytes; a chroma row is half as long
  // as a luma row.
  const YuvPlanes planes{f.luma.data(),    f.blue.data(),        f.red.data(),
                         YuvFrame::kWidth, YuvFrame::kWidth / 2, YuvFrame::kWidth / 2};
  PixelBuffer out;
  out.pixels = reinterpret_cast<uint8_t*>(f.out.data());
  out.width = YuvFrame::kWidth;
  out.height = YuvFrame::kHeight;
  out.pitch = YuvFrame::kWidth * 2;
  for (auto _ : state) {
    convertYuv420(planes, YuvRange::kStudio, out);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Yuv420Convert)->Unit(benchmark::kMicrosecond);

// Source and destination have the same size, so the scaler only changes the format, and SWS_POINT
// asks for no interpolation. The context is made once, outside the timed loop.
void BM_ScalerConvert(benchmark::State& state) {
  YuvFrame f;
  SwsContext* scaler =
      sws_getContext(YuvFrame::kWidth, YuvFrame::kHeight, AV_PIX_FMT_YUV420P, YuvFrame::kWidth,
                     YuvFrame::kHeight, AV_PIX_FMT_RGB565LE, SWS_POINT, nullptr, nullptr, nullptr);
  if (!scaler) {
    state.SkipWithError("no scaler");
    return;
  }
  // The scaler takes arrays of up to four planes; the unused places are null with stride 0.
  const uint8_t* planes[4] = {f.luma.data(), f.blue.data(), f.red.data(), nullptr};
  const int strides[4] = {YuvFrame::kWidth, YuvFrame::kWidth / 2, YuvFrame::kWidth / 2, 0};
  uint8_t* out[4] = {reinterpret_cast<uint8_t*>(f.out.data()), nullptr, nullptr, nullptr};
  const int outStrides[4] = {YuvFrame::kWidth * 2, 0, 0, 0};
  for (auto _ : state) {
    // The slice starts at row 0 and has the full height, so one call converts the whole frame.
    sws_scale(scaler, planes, strides, 0, YuvFrame::kHeight, out, outStrides);
    benchmark::ClobberMemory();
  }
  sws_freeContext(scaler);
}
BENCHMARK(BM_ScalerConvert)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double floor = reporter.seconds("BM_FfmpegDecode");
  const double tick = reporter.seconds("BM_VideoTick");
  if (floor > 0 && tick > 0) {
    std::printf("\nvideo tick (640 x 480 MJPEG with sound): %.3f ms, %.2f x FFmpeg's own decode (%.3f ms)\n",
                tick * 1e3, tick / floor, floor * 1e3);
  }
  const double ours = reporter.seconds("BM_Yuv420Convert");
  const double scaler = reporter.seconds("BM_ScalerConvert");
  if (ours > 0 && scaler > 0) {
    std::printf("4:2:0 to 5-6-5 (640 x 480): %.1f us, %.2f x FFmpeg's scaler (%.1f us)\n", ours * 1e6,
                ours / scaler, scaler * 1e6);
  }
  // Removal waits until every benchmark has finished with the file. The error code overload keeps
  // a failed removal from throwing.
  std::error_code ignored;
  if (!videoPath().empty()) std::filesystem::remove(videoPath(), ignored);
  benchmark::Shutdown();
  return 0;
}
