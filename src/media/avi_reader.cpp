#include "media/avi_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "media/yuv_conversion.h"
#include "puzzle/pixel.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Frames larger than this are refused before anything is allocated for them.
constexpr int kMaxDimension = 4096;
// The scaler's vector code runs fastest on rows that start on this boundary.
constexpr int kPaddedAlignment = 16;
// A frame this far ahead of the decoder is reached by seeking, not by decoding every frame between.
constexpr int kForwardDecodeLimit = 48;
// Audio this far ahead of the decoder (in seconds) is reached by seeking.
constexpr uint32_t kForwardAudioSeconds = 2;
constexpr size_t kIoBufferSize = 32768;

struct MemoryInput {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

int readMemory(void* opaque, uint8_t* buf, int bufSize) {
  auto* in = static_cast<MemoryInput*>(opaque);
  const size_t left = in->size - in->pos;
  const size_t n = std::min(left, static_cast<size_t>(bufSize));
  if (n == 0) return AVERROR_EOF;
  std::memcpy(buf, in->data + in->pos, n);
  in->pos += n;
  return static_cast<int>(n);
}

int64_t seekMemory(void* opaque, int64_t offset, int whence) {
  auto* in = static_cast<MemoryInput*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return static_cast<int64_t>(in->size);
  int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<int64_t>(in->pos);
  if (whence == SEEK_END) base = static_cast<int64_t>(in->size);
  const int64_t target = base + offset;
  if (target < 0 || target > static_cast<int64_t>(in->size)) return AVERROR(EINVAL);
  in->pos = static_cast<size_t>(target);
  return target;
}

// One demuxer with one decoder, for either the video or the audio stream. Video and audio are
// read through separate demuxers so that each can seek without disturbing the other.
struct Demuxer {
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  MemoryInput memory;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  bool drained = false;  // the decoder was flushed at the end of the input

  ~Demuxer() { close(); }

  void close() {
    avcodec_free_context(&codec);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avformat_close_input(&format);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    stream = -1;
    drained = false;
  }

  bool openInput(const std::string& path, const uint8_t* data, size_t size) {
    const AVInputFormat* avi = av_find_input_format("avi");
    if (!avi) return false;
    if (data) {
      memory = MemoryInput{data, size, 0};
      auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
      if (!buffer) return false;
      io = avio_alloc_context(buffer, kIoBufferSize, 0, &memory, readMemory, nullptr, seekMemory);
      if (!io) {
        av_free(buffer);
        return false;
      }
      format = avformat_alloc_context();
      if (!format) return false;
      format->pb = io;
      format->flags |= AVFMT_FLAG_CUSTOM_IO;
      if (avformat_open_input(&format, nullptr, avi, nullptr) < 0) return false;
    } else {
      if (avformat_open_input(&format, path.c_str(), avi, nullptr) < 0) return false;
    }
    return true;
  }

  // Opens the input and the decoder of the first stream of the given type.
  bool open(const std::string& path, const uint8_t* data, size_t size, AVMediaType type) {
    close();
    if (!openInput(path, data, size)) return false;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      if (stream < 0 && format->streams[i]->codecpar->codec_type == type) {
        stream = static_cast<int>(i);
      } else {
        format->streams[i]->discard = AVDISCARD_ALL;
      }
    }
    if (stream < 0) return false;
    const AVCodecParameters* par = format->streams[stream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    if (!decoder) return false;
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, par) < 0) return false;
    codec->thread_count = 1;
    if (type == AVMEDIA_TYPE_AUDIO && codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC &&
        codec->ch_layout.nb_channels > 0) {
      const int channels = codec->ch_layout.nb_channels;
      av_channel_layout_uninit(&codec->ch_layout);
      av_channel_layout_default(&codec->ch_layout, channels);
    }
    if (avcodec_open2(codec, decoder, nullptr) < 0) return false;
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    return packet && frame;
  }

  AVStream* avStream() const { return format->streams[stream]; }

  // The next decoded frame into `frame`; false at the end of the input or on a hard error.
  bool nextFrame() {
    for (;;) {
      const int got = avcodec_receive_frame(codec, frame);
      if (got == 0) return true;
      if (got != AVERROR(EAGAIN)) return false;  // end of the flushed decoder, or an error
      if (drained) return false;
      const int read = av_read_frame(format, packet);
      if (read < 0) {
        drained = true;
        avcodec_send_packet(codec, nullptr);
        continue;
      }
      if (packet->stream_index == stream) {
        // A packet the decoder refuses is dropped; decoding goes on with the next one.
        avcodec_send_packet(codec, packet);
      }
      av_packet_unref(packet);
    }
  }

  bool seek(int64_t timestamp) {
    if (av_seek_frame(format, stream, timestamp, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(codec);
    drained = false;
    return true;
  }
};

}  // namespace

static void quietLibraries() {
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)quiet;
}

struct AviReader::State {
  std::string path;
  const uint8_t* data = nullptr;
  size_t size = 0;

  Demuxer video;
  int width = 0;
  int height = 0;
  int frameCount = 0;
  AVRational frameDuration{1, 15};  // in seconds
  int64_t videoStart = 0;
  int lastIndex = -1;  // index of the frame last taken from the decoder; -1 before the first
  SwsContext* scaler = nullptr;
  AVPixelFormat scalerFormat = AV_PIX_FMT_NONE;
  int scalerWidth = 0;
  int scalerHeight = 0;
  std::vector<uint8_t> scratch;

  Demuxer audio;
  bool audioOpen = false;
  WaveFormat wave;
  uint32_t sampleSize = 0;
  uint32_t audioLength = 0;
  bool passThrough = false;  // the decoder's own samples are the PCM delivered
  int outChannels = 0;
  // What the stream's frames were when the conversion was chosen.
  int inChannels = 0;
  int inFormat = AV_SAMPLE_FMT_NONE;
  int inRate = 0;
  SwrContext* resampler = nullptr;
  std::vector<uint8_t> pcm;  // decoded samples not yet delivered start at pcmRead
  size_t pcmRead = 0;
  uint32_t audioNext = 0;  // sample index of pcm[pcmRead]
  bool audioAtEnd = false;

  ~State() {
    sws_freeContext(scaler);
    swr_free(&resampler);
  }

  int frameIndexOf(int64_t timestamp) const {
    if (timestamp == AV_NOPTS_VALUE) return -1;
    int64_t offset = 0;
    if (__builtin_sub_overflow(timestamp, videoStart, &offset) || offset < 0) return -1;
    // Rounds to the nearest frame: timestamps of some codecs are off by a fraction.
    const int64_t index = av_rescale_q(offset, video.avStream()->time_base, frameDuration);
    if (index < 0 || index > INT32_MAX) return -1;
    return static_cast<int>(index);
  }

  int64_t timestampOf(int index) const {
    return videoStart + av_rescale_q(index, frameDuration, video.avStream()->time_base);
  }

  bool openVideo() {
    lastIndex = -1;
    return video.open(path, data, size, AVMEDIA_TYPE_VIDEO);
  }

  int countVideoPackets() {
    int count = 0;
    while (av_read_frame(video.format, video.packet) >= 0) {
      if (video.packet->stream_index == video.stream) ++count;
      av_packet_unref(video.packet);
    }
    return count;
  }

  bool setUpVideo() {
    if (!openVideo()) return false;
    const AVStream* st = video.avStream();
    width = st->codecpar->width;
    height = st->codecpar->height;
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return false;
    AVRational rate = st->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = st->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = av_inv_q(st->time_base);
    if (rate.num <= 0 || rate.den <= 0) return false;
    frameDuration = av_inv_q(rate);
    if (st->time_base.num <= 0 || st->time_base.den <= 0) return false;
    // A start far off zero is a damaged header; frames are then counted from 0.
    constexpr int64_t kStartLimit = int64_t{1} << 40;
    videoStart =
        st->start_time == AV_NOPTS_VALUE || std::abs(st->start_time) > kStartLimit ? 0 : st->start_time;
    frameCount = st->nb_frames > 0 && st->nb_frames <= INT32_MAX ? static_cast<int>(st->nb_frames) : 0;
    // A file without an index (cut short while it was written) may claim more frames than it
    // holds; count what is there.
    if (frameCount == 0 || avformat_index_get_entries_count(st) == 0) {
      frameCount = countVideoPackets();
      if (!openVideo()) return false;
    }
    return frameCount > 0;
  }

  int paddedPitch() const { return FFALIGN(width * 2, 64) + 64; }
  int paddedRows() const { return height + 2; }

  void convert(const AVFrame* f, const PixelBuffer& dest, size_t storageBytes) {
    const auto format = static_cast<AVPixelFormat>(f->format);
    if (format == AV_PIX_FMT_PAL8 && f->width == width && f->height == height) {
      std::array<Pixel16, 256> palette;
      const auto* entries = reinterpret_cast<const uint32_t*>(f->data[1]);
      for (int i = 0; i < 256; ++i) {
        const uint32_t c = entries[i];
        palette[i] = pixelFromChannels((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
      }
      for (int y = 0; y < height; ++y) {
        const uint8_t* src = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
        Pixel16* out = dest.row16(y);
        for (int x = 0; x < width; ++x)
          out[x] = palette[src[x]];
      }
      return;
    }
    // The usual format of compressed video has a converter of the game's own, which writes
    // straight into any buffer.
    if ((format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) && f->width == width &&
        f->height == height && yuv420HasVectorKernel()) {
      const YuvPlanes planes{f->data[0],     f->data[1],     f->data[2],
                             f->linesize[0], f->linesize[1], f->linesize[2]};
      const bool full = format == AV_PIX_FMT_YUVJ420P || f->color_range == AVCOL_RANGE_JPEG;
      convertYuv420(planes, full ? YuvRange::kFull : YuvRange::kStudio, dest);
      return;
    }
    if (!scaler || format != scalerFormat || f->width != scalerWidth || f->height != scalerHeight) {
      sws_freeContext(scaler);
      // The full-range JPEG formats are their plain counterparts with the full range set below;
      // otherwise the scaler is rebuilt for every frame.
      AVPixelFormat input = format;
      bool fullRange = f->color_range == AVCOL_RANGE_JPEG;
      switch (format) {
        case AV_PIX_FMT_YUVJ420P:
          input = AV_PIX_FMT_YUV420P, fullRange = true;
          break;
        case AV_PIX_FMT_YUVJ422P:
          input = AV_PIX_FMT_YUV422P, fullRange = true;
          break;
        case AV_PIX_FMT_YUVJ444P:
          input = AV_PIX_FMT_YUV444P, fullRange = true;
          break;
        case AV_PIX_FMT_YUVJ440P:
          input = AV_PIX_FMT_YUV440P, fullRange = true;
          break;
        case AV_PIX_FMT_YUVJ411P:
          input = AV_PIX_FMT_YUV411P, fullRange = true;
          break;
        default:
          break;
      }
      scaler = sws_getContext(f->width, f->height, input, width, height, AV_PIX_FMT_RGB565LE, SWS_POINT,
                              nullptr, nullptr, nullptr);
      scalerFormat = format;
      scalerWidth = f->width;
      scalerHeight = f->height;
      if (!scaler) return;
      if (fullRange) {
        int* inv = nullptr;
        int* table = nullptr;
        int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
        if (sws_getColorspaceDetails(scaler, &inv, &srcRange, &table, &dstRange, &brightness, &contrast,
                                     &saturation) >= 0) {
          sws_setColorspaceDetails(scaler, inv, 1, table, dstRange, brightness, contrast, saturation);
        }
      }
    }
    if (!scaler) return;
    // The scaler's vector code may write past the end of a row, and past the last row: it
    // converts into dest only when dest is padded for that, otherwise into a padded buffer of
    // the reader's own, whose rows are then copied out.
    const int pitch = paddedPitch();
    const size_t paddedBytes = static_cast<size_t>(pitch) * paddedRows();
    if (dest.pitch >= pitch && dest.pitch % kPaddedAlignment == 0 &&
        static_cast<size_t>(dest.pitch) * paddedRows() <= storageBytes &&
        reinterpret_cast<uintptr_t>(dest.pixels) % kPaddedAlignment == 0) {
      uint8_t* planes[4] = {dest.pixels, nullptr, nullptr, nullptr};
      int strides[4] = {dest.pitch, 0, 0, 0};
      sws_scale(scaler, f->data, f->linesize, 0, f->height, planes, strides);
      return;
    }
    scratch.resize(paddedBytes);
    uint8_t* planes[4] = {scratch.data(), nullptr, nullptr, nullptr};
    int strides[4] = {pitch, 0, 0, 0};
    if (sws_scale(scaler, f->data, f->linesize, 0, f->height, planes, strides) <= 0) return;
    for (int y = 0; y < height; ++y) {
      std::memcpy(dest.row16(y), scratch.data() + static_cast<size_t>(y) * pitch,
                  static_cast<size_t>(width) * 2);
    }
  }

  bool readFrame(int n, const PixelBuffer& dest, size_t storageBytes) {
    if (!video.format || n < 0 || n >= frameCount) return false;
    if (dest.width != width || dest.height != height || !dest.pixels) return false;
    if (n <= lastIndex || n > lastIndex + kForwardDecodeLimit) {
      if (!video.seek(timestampOf(n))) {
        // Without an index the file can only be decoded from its start.
        if (!openVideo()) return false;
      }
      lastIndex = -1;
    }
    int fallback = lastIndex;
    while (video.nextFrame()) {
      int index = frameIndexOf(video.frame->best_effort_timestamp);
      if (index < 0) index = fallback + 1;  // no timestamps: count the frames
      fallback = index;
      if (index < n) {
        lastIndex = index;
        continue;
      }
      // A frame missing from the stream (dropped while recording) shows the one after it.
      convert(video.frame, dest, storageBytes);
      lastIndex = index;
      return true;
    }
    lastIndex = INT32_MAX - kForwardDecodeLimit;  // at the end: the next request seeks
    return false;
  }

  bool setUpAudio() {
    audioOpen = false;
    if (!audio.open(path, data, size, AVMEDIA_TYPE_AUDIO)) return false;
    const AVCodecContext* c = audio.codec;
    const int channels = c->ch_layout.nb_channels;
    if (c->sample_rate <= 0 || c->sample_rate > 384000 || channels <= 0 || channels > 8) return false;
    const AVSampleFormat fmt = c->sample_fmt;
    // The sound system plays mono and stereo: more channels are mixed down to stereo.
    outChannels = std::min(channels, 2);
    inChannels = channels;
    inFormat = fmt;
    inRate = c->sample_rate;
    passThrough = channels <= 2 && ((c->codec_id == AV_CODEC_ID_PCM_U8 && fmt == AV_SAMPLE_FMT_U8) ||
                                    (c->codec_id == AV_CODEC_ID_PCM_S16LE && fmt == AV_SAMPLE_FMT_S16));
    const int bits = passThrough && fmt == AV_SAMPLE_FMT_U8 ? 8 : 16;
    wave = pcmWaveFormat(static_cast<uint16_t>(outChannels), static_cast<uint16_t>(bits),
                         static_cast<uint32_t>(c->sample_rate));
    sampleSize = wave.blockAlign;
    const AVStream* st = audio.avStream();
    const AVRational samples{1, c->sample_rate};
    int64_t length = 0;
    if (st->duration > 0) {
      length = av_rescale_q(st->duration, st->time_base, samples);
    } else if (st->nb_frames > 0 && (passThrough || c->codec_id == AV_CODEC_ID_PCM_S16LE)) {
      // A PCM stream counts its length in samples.
      length = av_rescale_q(st->nb_frames, st->time_base, samples);
    } else {
      length = countAudioSamples();
      if (!audio.open(path, data, size, AVMEDIA_TYPE_AUDIO)) return false;
    }
    if (length <= 0 || length > UINT32_MAX / sampleSize) return false;
    audioLength = static_cast<uint32_t>(length);
    swr_free(&resampler);
    pcm.clear();
    pcmRead = 0;
    audioNext = 0;
    audioAtEnd = false;
    audioOpen = true;
    return true;
  }

  // The length of a stream whose header does not give it, from the durations of its packets.
  int64_t countAudioSamples() {
    const AVStream* st = audio.avStream();
    const AVRational samples{1, audio.codec->sample_rate};
    int64_t total = 0;
    while (av_read_frame(audio.format, audio.packet) >= 0) {
      if (audio.packet->stream_index == audio.stream) {
        if (audio.packet->duration > 0) {
          total += av_rescale_q(audio.packet->duration, st->time_base, samples);
        } else {
          total += av_get_audio_frame_duration2(st->codecpar, audio.packet->size);
        }
      }
      av_packet_unref(audio.packet);
    }
    return total;
  }

  // Appends the samples of the decoded frame to pcm as the delivered PCM.
  bool appendDecoded(const AVFrame* f) {
    const int samples = f->nb_samples;
    if (samples <= 0) return true;
    const size_t bytes = static_cast<size_t>(samples) * sampleSize;
    // A frame whose layout changed in mid-stream does not fit the conversion set up for the
    // stream; it is dropped.
    if (f->ch_layout.nb_channels != inChannels || f->format != inFormat || f->sample_rate != inRate) {
      return false;
    }
    const size_t at = pcm.size();
    pcm.resize(at + bytes);
    if (passThrough) {
      std::memcpy(pcm.data() + at, f->data[0], bytes);
      return true;
    }
    if (!resampler) {
      AVChannelLayout outLayout{};
      if (outChannels == inChannels) {
        av_channel_layout_copy(&outLayout, &f->ch_layout);
      } else {
        av_channel_layout_default(&outLayout, outChannels);
      }
      const int made = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_S16, inRate,
                                           const_cast<AVChannelLayout*>(&f->ch_layout),
                                           static_cast<AVSampleFormat>(inFormat), inRate, 0, nullptr);
      av_channel_layout_uninit(&outLayout);
      if (made < 0 || swr_init(resampler) < 0) {
        swr_free(&resampler);
        pcm.resize(at);
        return false;
      }
    }
    uint8_t* out[1] = {pcm.data() + at};
    const int got =
        swr_convert(resampler, out, samples, const_cast<const uint8_t**>(f->extended_data), samples);
    if (got < 0) {
      pcm.resize(at);
      return false;
    }
    pcm.resize(at + static_cast<size_t>(got) * sampleSize);
    return true;
  }

  void dropDelivered() {
    if (pcmRead > 0) {
      pcm.erase(pcm.begin(), pcm.begin() + static_cast<ptrdiff_t>(pcmRead));
      pcmRead = 0;
    }
  }

  // Decodes one more frame onto pcm; false at the end.
  bool decodeMoreAudio() {
    if (audioAtEnd) return false;
    dropDelivered();
    if (!audio.nextFrame()) {
      audioAtEnd = true;
      return false;
    }
    appendDecoded(audio.frame);
    return true;
  }

  void restartAudio() {
    pcm.clear();
    pcmRead = 0;
    audioNext = 0;
    audioAtEnd = false;
    swr_free(&resampler);
    if (!audio.open(path, data, size, AVMEDIA_TYPE_AUDIO)) audioAtEnd = true;
  }

  // Positions the decoder at or before sample `first`.
  void seekAudio(uint32_t first) {
    pcm.clear();
    pcmRead = 0;
    audioAtEnd = false;
    swr_free(&resampler);
    const AVStream* st = audio.avStream();
    const int rate = audio.codec->sample_rate;
    // Compressed audio such as MP3 needs the frames before the one wanted to decode it exactly.
    const uint32_t preroll = passThrough ? 0 : static_cast<uint32_t>(rate) / 2;
    const uint32_t target = first > preroll ? first - preroll : 0;
    const int64_t ts = av_rescale_q(target, AVRational{1, rate}, st->time_base);
    if (target == 0 || !audio.seek(ts)) {
      restartAudio();
      return;
    }
    if (!audio.nextFrame()) {
      audioAtEnd = true;
      return;
    }
    const int64_t pts = audio.frame->best_effort_timestamp;
    const int64_t at = pts == AV_NOPTS_VALUE ? -1 : av_rescale_q(pts, st->time_base, AVRational{1, rate});
    if (at < 0 || at > first) {
      restartAudio();
      return;
    }
    audioNext = static_cast<uint32_t>(at);
    appendDecoded(audio.frame);
  }

  uint32_t readAudio(uint32_t first, uint32_t count, void* dest, uint32_t destBytes) {
    if (!audioOpen || sampleSize == 0) return 0;
    const uint32_t rate = wave.samplesPerSec;
    if (first < audioNext || first - audioNext > kForwardAudioSeconds * rate) seekAudio(first);
    const uint64_t wanted = std::min<uint64_t>(static_cast<uint64_t>(count) * sampleSize, destBytes);
    auto* out = static_cast<uint8_t*>(dest);
    uint64_t written = 0;
    while (written < wanted) {
      const size_t available = (pcm.size() - pcmRead) / sampleSize;
      if (available == 0) {
        if (!decodeMoreAudio()) break;
        continue;
      }
      if (audioNext < first) {
        const size_t skip = std::min<size_t>(available, first - audioNext);
        pcmRead += skip * sampleSize;
        audioNext += static_cast<uint32_t>(skip);
        continue;
      }
      const size_t take = std::min<size_t>(available * sampleSize, static_cast<size_t>(wanted - written));
      const size_t whole = take / sampleSize * sampleSize;
      if (whole == 0) break;
      std::memcpy(out + written, pcm.data() + pcmRead, whole);
      pcmRead += whole;
      written += whole;
      audioNext += static_cast<uint32_t>(whole / sampleSize);
      first = audioNext;
    }
    return static_cast<uint32_t>(written);
  }
};

AviReader::AviReader() {
  quietLibraries();
}
AviReader::~AviReader() = default;

bool AviReader::openFile(const char* path) {
  close();
  if (!path || !*path) return false;
  m_state = std::make_unique<State>();
  m_state->path = path;
  if (!m_state->setUpVideo()) {
    close();
    return false;
  }
  m_state->setUpAudio();
  return true;
}

bool AviReader::openMemory(const uint8_t* data, size_t size) {
  close();
  if (!data || size == 0) return false;
  m_state = std::make_unique<State>();
  m_state->data = data;
  m_state->size = size;
  if (!m_state->setUpVideo()) {
    close();
    return false;
  }
  m_state->setUpAudio();
  return true;
}

void AviReader::close() {
  m_state.reset();
}

bool AviReader::isOpen() const {
  return m_state != nullptr;
}
int AviReader::width() const {
  return m_state ? m_state->width : 0;
}
int AviReader::height() const {
  return m_state ? m_state->height : 0;
}
int AviReader::frameCount() const {
  return m_state ? m_state->frameCount : 0;
}

int AviReader::paddedPitch() const {
  return m_state ? m_state->paddedPitch() : 0;
}

int AviReader::paddedRows() const {
  return m_state ? m_state->paddedRows() : 0;
}

bool AviReader::readFrame(int n, const PixelBuffer& dest, size_t storageBytes) {
  return m_state && m_state->readFrame(n, dest, storageBytes);
}

bool AviReader::hasAudio() const {
  return m_state && m_state->audioOpen;
}

const WaveFormat& AviReader::audioFormat() const {
  static const WaveFormat none{};
  return m_state ? m_state->wave : none;
}

uint32_t AviReader::audioSampleSize() const {
  return hasAudio() ? m_state->sampleSize : 0;
}
uint32_t AviReader::audioLength() const {
  return hasAudio() ? m_state->audioLength : 0;
}

uint32_t AviReader::readAudio(uint32_t first, uint32_t count, void* dest, uint32_t destBytes) {
  return m_state ? m_state->readAudio(first, count, dest, destBytes) : 0;
}
