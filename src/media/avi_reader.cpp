#include "media/avi_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/pixel.h"
#include "core/safe_file.h"
#include "media/picture_limits.h"
#include "media/yuv_conversion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Frames are delivered at most this large (in pixels); a larger video is scaled down to it as
// it is converted, so a 4K clip's frames take no more room and time than a 1080p one's.
constexpr int64_t kMaxFramePixels = int64_t{1920} * 1088;
// The scaler's vector code runs fastest on rows that start on this boundary.
constexpr int kPaddedAlignment = 16;
// A frame this far ahead of the decoder is reached by seeking, not by decoding every frame between.
constexpr int kForwardDecodeLimit = 48;
// Audio this far ahead of the decoder (in seconds) is reached by seeking.
constexpr uint32_t kForwardAudioSeconds = 2;
constexpr size_t kIoBufferSize = 32768;
// The full-range JPEG pixel formats and the plain ones they equal once the range is set.
constexpr std::pair<AVPixelFormat, AVPixelFormat> kFullRangeTwins[] = {
    {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV420P}, {AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUV422P},
    {AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_YUV444P}, {AV_PIX_FMT_YUVJ440P, AV_PIX_FMT_YUV440P},
    {AV_PIX_FMT_YUVJ411P, AV_PIX_FMT_YUV411P},
};
// The clock of every container but AVI: the game's 15 frames to a second.
constexpr AVRational kGameFrameDuration{1, 15};
// A probe scoring below this has only guessed (by a name or a loose pattern).
constexpr int kProbeScoreLimit = AVPROBE_SCORE_MAX / 4;
// Frames this large or larger are decoded on FFmpeg's own threads, at most this many.
constexpr int64_t kThreadedPixels = 640 * 360;
constexpr int kDecodingThreads = 4;

// The bytes FFmpeg reads: a file the reader opened itself, or bytes in memory. Each demuxer has
// its own position, so the video and the audio demuxer share one descriptor.
struct Input {
  int fd = -1;
  const uint8_t* data = nullptr;
  size_t size = 0;
  int64_t pos = 0;

  int64_t length() const {
    if (fd < 0) return static_cast<int64_t>(size);
    struct stat info {};
    return fstat(fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
  }
};

int readInput(void* opaque, uint8_t* buf, int bufSize) {
  auto* in = static_cast<Input*>(opaque);
  if (bufSize <= 0) return 0;
  if (in->fd < 0) {
    const int64_t left = static_cast<int64_t>(in->size) - in->pos;
    const int64_t n = std::min<int64_t>(left, bufSize);
    if (n <= 0) return AVERROR_EOF;
    std::memcpy(buf, in->data + in->pos, static_cast<size_t>(n));
    in->pos += n;
    return static_cast<int>(n);
  }
  for (;;) {
    const ssize_t n = pread(in->fd, buf, static_cast<size_t>(bufSize), static_cast<off_t>(in->pos));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return AVERROR(errno);
    if (n == 0) return AVERROR_EOF;
    in->pos += n;
    return static_cast<int>(n);
  }
}

int64_t seekInput(void* opaque, int64_t offset, int whence) {
  auto* in = static_cast<Input*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return in->length();
  int64_t base = 0;
  if (whence == SEEK_CUR) base = in->pos;
  if (whence == SEEK_END) {
    base = in->length();
    if (base < 0) return AVERROR(EIO);
  }
  int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target) || target < 0) return AVERROR(EINVAL);
  if (in->fd < 0 && target > static_cast<int64_t>(in->size)) return AVERROR(EINVAL);
  in->pos = target;
  return target;
}

// FFmpeg opens a second input for some containers (the segments of a playlist, the references of
// a movie, the parts of a concatenation); none is allowed.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

// One demuxer with one decoder, for either the video or the audio stream. Video and audio are
// read through separate demuxers so that each can seek without disturbing the other.
struct Demuxer {
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  Input input;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  bool drained = false;  // the decoder was flushed at the end of the input
  VideoFailure failure = VideoFailure::kNone;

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

  bool openInput(const Input& source, VideoContainer container) {
    failure = VideoFailure::kNotVideo;
    input = source;
    input.pos = 0;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer) return false;
    io = avio_alloc_context(buffer, kIoBufferSize, 0, &input, readInput, nullptr, seekInput);
    if (!io) {
      av_free(buffer);
      return false;
    }
    const AVInputFormat* demuxer = nullptr;
    if (container == VideoContainer::kAvi) {
      demuxer = av_find_input_format("avi");
    } else if (av_probe_input_buffer2(io, &demuxer, "", nullptr, 0, 0) < kProbeScoreLimit) {
      demuxer = nullptr;
    }
    if (!demuxer) return false;
    format = avformat_alloc_context();
    if (!format) return false;
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = refuseNestedOpen;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    const int opened = avformat_open_input(&format, nullptr, demuxer, &options);
    av_dict_free(&options);
    if (opened < 0) return false;
    if (container == VideoContainer::kAny && avformat_find_stream_info(format, nullptr) < 0) return false;
    return true;
  }

  // Opens the input and the decoder of the first stream of the given type.
  bool open(const Input& source, VideoContainer container, AVMediaType type) {
    close();
    if (!openInput(source, container)) return false;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      const AVStream* st = format->streams[i];
      // A picture attached as a cover is no video.
      const bool cover = (st->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
      if (stream < 0 && st->codecpar->codec_type == type && !cover) {
        stream = static_cast<int>(i);
      } else {
        format->streams[i]->discard = AVDISCARD_ALL;
      }
    }
    if (stream < 0) {
      failure = type == AVMEDIA_TYPE_VIDEO && format->nb_streams > 0 ? VideoFailure::kNoPicture
                                                                     : VideoFailure::kNotVideo;
      return false;
    }
    const AVCodecParameters* par = format->streams[stream]->codecpar;
    if (type == AVMEDIA_TYPE_VIDEO && !pictureSizeAllowed(par->width, par->height)) {
      failure = par->width > 0 && par->height > 0 ? VideoFailure::kTooLarge : VideoFailure::kNotVideo;
      return false;
    }
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    if (!decoder) return false;
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, par) < 0) return false;
    codec->thread_count = 1;
    if (type == AVMEDIA_TYPE_VIDEO && container == VideoContainer::kAny &&
        static_cast<int64_t>(par->width) * par->height >= kThreadedPixels) {
      codec->thread_count = kDecodingThreads;
      codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    }
    if (type == AVMEDIA_TYPE_AUDIO && codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC &&
        codec->ch_layout.nb_channels > 0) {
      const int channels = codec->ch_layout.nb_channels;
      av_channel_layout_uninit(&codec->ch_layout);
      av_channel_layout_default(&codec->ch_layout, channels);
    }
    if (avcodec_open2(codec, decoder, nullptr) < 0) return false;
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (!packet || !frame) return false;
    failure = VideoFailure::kNone;
    return true;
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
  Input input;  // the descriptor is the state's own and closed with it
  VideoContainer container = VideoContainer::kAvi;

  Demuxer video;
  int sourceWidth = 0;  // the video's own size
  int sourceHeight = 0;
  int width = 0;  // the size frames are delivered at
  int height = 0;
  int frameCount = 0;
  AVRational frameDuration{1, 15};  // in seconds
  int64_t videoStart = 0;
  // Whether the container has an index to seek by; a file cut short has lost it, and a seek in
  // it lands on whatever packet lies near, key frame or not.
  bool seekable = true;
  // The frame delivered for the last request and the one decoded after it, which starts later
  // than that request; each is held with its index, -1 when there is none.
  AVFrame* current = nullptr;
  int currentIndex = -1;
  AVFrame* pending = nullptr;
  int pendingIndex = -1;
  int fallbackIndex = -1;  // the index of the last frame decoded, for frames without timestamps
  bool atEnd = false;      // the decoder has given every frame since the last seek
  bool fromStart = false;  // the decoder reads from the start of the file, not from a seek
  SwsContext* scaler = nullptr;
  AVPixelFormat scalerFormat = AV_PIX_FMT_NONE;
  int scalerWidth = 0;
  int scalerHeight = 0;
  int scalerOutWidth = 0;
  int scalerOutHeight = 0;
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
    video.close();
    audio.close();
    av_frame_free(&current);
    av_frame_free(&pending);
    sws_freeContext(scaler);
    swr_free(&resampler);
    if (input.fd >= 0) ::close(input.fd);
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

  void forgetFrames() {
    av_frame_unref(current);
    av_frame_unref(pending);
    currentIndex = pendingIndex = fallbackIndex = -1;
    atEnd = false;
  }

  bool openVideo() {
    forgetFrames();
    fromStart = true;
    return video.open(input, container, AVMEDIA_TYPE_VIDEO);
  }

  // The number of frames of the stream, read from its packets: their count for an AVI, and for
  // the other containers the frames of the game's clock up to the end of the last picture.
  int countVideoFrames() {
    int packets = 0;
    int64_t end = INT64_MIN;
    const AVStream* st = video.avStream();
    while (av_read_frame(video.format, video.packet) >= 0) {
      if (video.packet->stream_index == video.stream) {
        ++packets;
        const int64_t pts = video.packet->pts != AV_NOPTS_VALUE ? video.packet->pts : video.packet->dts;
        if (pts != AV_NOPTS_VALUE && video.packet->duration >= 0 && pts < INT64_MAX / 2) {
          end = std::max(end, pts + std::max<int64_t>(video.packet->duration, 1));
        }
      }
      av_packet_unref(video.packet);
    }
    if (container == VideoContainer::kAvi || end == INT64_MIN) return packets;
    int64_t length = 0;
    if (__builtin_sub_overflow(end, videoStart, &length) || length <= 0) return packets;
    const int64_t frames = av_rescale_q_rnd(length, st->time_base, frameDuration, AV_ROUND_UP);
    return static_cast<int>(std::clamp<int64_t>(frames, 1, INT32_MAX / 2));
  }

  // The length of the stream on the game's clock from what its container says; 0 when it says
  // nothing.
  int declaredGameFrames() const {
    const AVStream* st = video.avStream();
    int64_t frames = 0;
    if (st->duration > 0 && st->duration != AV_NOPTS_VALUE) {
      frames = av_rescale_q_rnd(st->duration, st->time_base, frameDuration, AV_ROUND_UP);
    } else if (video.format->duration > 0 && video.format->duration != AV_NOPTS_VALUE) {
      frames =
          av_rescale_q_rnd(video.format->duration, AVRational{1, AV_TIME_BASE}, frameDuration, AV_ROUND_UP);
    }
    return frames > 0 && frames < INT32_MAX / 2 ? static_cast<int>(frames) : 0;
  }

  bool setUpVideo() {
    if (!openVideo()) return false;
    const AVStream* st = video.avStream();
    sourceWidth = st->codecpar->width;
    sourceHeight = st->codecpar->height;
    width = sourceWidth;
    height = sourceHeight;
    const int64_t pixels = static_cast<int64_t>(width) * height;
    if (pixels > kMaxFramePixels) {
      const double scale = std::sqrt(static_cast<double>(kMaxFramePixels) / static_cast<double>(pixels));
      width = std::max(2, static_cast<int>(width * scale) & ~1);
      height = std::max(2, static_cast<int>(height * scale) & ~1);
    }
    if (st->time_base.num <= 0 || st->time_base.den <= 0) return false;
    if (container == VideoContainer::kAvi) {
      AVRational rate = st->avg_frame_rate;
      if (rate.num <= 0 || rate.den <= 0) rate = st->r_frame_rate;
      if (rate.num <= 0 || rate.den <= 0) rate = av_inv_q(st->time_base);
      if (rate.num <= 0 || rate.den <= 0) return false;
      frameDuration = av_inv_q(rate);
    } else {
      frameDuration = kGameFrameDuration;
    }
    // A start far off zero is a damaged header; frames are then counted from 0.
    constexpr int64_t kStartLimit = int64_t{1} << 40;
    videoStart =
        st->start_time == AV_NOPTS_VALUE || std::abs(st->start_time) > kStartLimit ? 0 : st->start_time;
    seekable = avformat_index_get_entries_count(st) > 0 || container == VideoContainer::kAny;
    if (container == VideoContainer::kAvi) {
      frameCount = st->nb_frames > 0 && st->nb_frames <= INT32_MAX ? static_cast<int>(st->nb_frames) : 0;
    } else {
      frameCount = declaredGameFrames();
    }
    // A file without an index (cut short while it was written) may claim more frames than it
    // holds; count what is there.
    if (frameCount == 0 || avformat_index_get_entries_count(st) == 0) {
      frameCount = countVideoFrames();
      if (!openVideo()) return false;
    }
    current = av_frame_alloc();
    pending = av_frame_alloc();
    return frameCount > 0 && current && pending;
  }

  static int paddedPitchFor(int w) { return FFALIGN(w * 2, 64) + 64; }
  int paddedPitch() const { return paddedPitchFor(width); }
  int paddedRows() const { return height + 2; }

  bool prepareScaler(const AVFrame* f, int outWidth, int outHeight) {
    const auto format = static_cast<AVPixelFormat>(f->format);
    if (scaler && format == scalerFormat && f->width == scalerWidth && f->height == scalerHeight &&
        outWidth == scalerOutWidth && outHeight == scalerOutHeight) {
      return true;
    }
    sws_freeContext(scaler);
    // The full-range JPEG formats are their plain counterparts with the full range set below;
    // otherwise the scaler is rebuilt for every frame.
    AVPixelFormat plain = format;
    bool fullRange = f->color_range == AVCOL_RANGE_JPEG;
    for (const auto& [jpeg, plainTwin] : kFullRangeTwins) {
      if (format == jpeg) plain = plainTwin, fullRange = true;
    }
    // Scaling down smooths; a frame at its own size is only converted.
    const bool resize = outWidth != f->width || outHeight != f->height;
    scaler = sws_getContext(f->width, f->height, plain, outWidth, outHeight, AV_PIX_FMT_RGB565LE,
                            resize ? SWS_FAST_BILINEAR : SWS_POINT, nullptr, nullptr, nullptr);
    scalerFormat = format;
    scalerWidth = f->width;
    scalerHeight = f->height;
    scalerOutWidth = outWidth;
    scalerOutHeight = outHeight;
    if (!scaler) return false;
    if (fullRange) {
      int* inv = nullptr;
      int* table = nullptr;
      int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
      if (sws_getColorspaceDetails(scaler, &inv, &srcRange, &table, &dstRange, &brightness, &contrast,
                                   &saturation) >= 0) {
        sws_setColorspaceDetails(scaler, inv, 1, table, dstRange, brightness, contrast, saturation);
      }
    }
    return true;
  }

  // Converts a decoded frame into dest; null when done, else why not (dest may then hold part
  // of the frame, or nothing of it).
  const char* convert(const AVFrame* f, const PixelBuffer& dest, size_t storageBytes) {
    const auto format = static_cast<AVPixelFormat>(f->format);
    const bool ownSize = f->width == dest.width && f->height == dest.height;
    if (format == AV_PIX_FMT_PAL8 && ownSize && f->data[1]) {
      std::array<Pixel16, 256> palette;
      const auto* entries = reinterpret_cast<const uint32_t*>(f->data[1]);
      for (int i = 0; i < 256; ++i) {
        const uint32_t c = entries[i];
        palette[i] = pixelFromChannels((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
      }
      for (int y = 0; y < dest.height; ++y) {
        const uint8_t* src = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
        Pixel16* out = dest.row16(y);
        for (int x = 0; x < dest.width; ++x)
          out[x] = palette[src[x]];
      }
      return nullptr;
    }
    // The usual format of compressed video has a converter of the game's own, which writes
    // straight into any buffer.
    if ((format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) && ownSize &&
        yuv420HasVectorKernel()) {
      const YuvPlanes planes{f->data[0],     f->data[1],     f->data[2],
                             f->linesize[0], f->linesize[1], f->linesize[2]};
      const bool full = format == AV_PIX_FMT_YUVJ420P || f->color_range == AVCOL_RANGE_JPEG;
      convertYuv420(planes, full ? YuvRange::kFull : YuvRange::kStudio, dest);
      return nullptr;
    }
    if (!prepareScaler(f, dest.width, dest.height)) return "no scaler for the frame at that size";
    // The scaler's vector code may write past the end of a row, and past the last row: it
    // converts into dest only when dest is padded for that, otherwise into a padded buffer of
    // the reader's own, whose rows are then copied out.
    const int pitch = paddedPitchFor(dest.width);
    const size_t rows = static_cast<size_t>(dest.height) + 2;
    if (dest.pitch >= pitch && dest.pitch % kPaddedAlignment == 0 &&
        static_cast<size_t>(dest.pitch) * rows <= storageBytes &&
        reinterpret_cast<uintptr_t>(dest.pixels) % kPaddedAlignment == 0) {
      uint8_t* planes[4] = {dest.pixels, nullptr, nullptr, nullptr};
      int strides[4] = {dest.pitch, 0, 0, 0};
      return sws_scale(scaler, f->data, f->linesize, 0, f->height, planes, strides) > 0
                 ? nullptr
                 : "the scaler converted nothing";
    }
    scratch.resize(static_cast<size_t>(pitch) * rows);
    uint8_t* planes[4] = {scratch.data(), nullptr, nullptr, nullptr};
    int strides[4] = {pitch, 0, 0, 0};
    if (sws_scale(scaler, f->data, f->linesize, 0, f->height, planes, strides) <= 0)
      return "the scaler converted nothing";
    for (int y = 0; y < dest.height; ++y) {
      std::memcpy(dest.row16(y), scratch.data() + static_cast<size_t>(y) * pitch,
                  static_cast<size_t>(dest.width) * 2);
    }
    return nullptr;
  }

  // Decodes the next frame into `pending`; false at the end of the stream.
  bool decodePending() {
    if (atEnd || !video.nextFrame()) {
      atEnd = true;
      return false;
    }
    int index = frameIndexOf(video.frame->best_effort_timestamp);
    if (index < 0) index = fallbackIndex + 1;  // no timestamps: count the frames
    fallbackIndex = index;
    av_frame_unref(pending);
    av_frame_move_ref(pending, video.frame);
    pendingIndex = index;
    return true;
  }

  // Brings the decoder to a point from which frame n is reached by decoding forward: a seek
  // where the container has an index, the start of the file otherwise. A seek that lands on a
  // frame that is not a key frame (whose picture would be built on frames never decoded) is
  // undone by starting from the beginning.
  bool rewindFor(int n) {
    forgetFrames();
    // Seeking keeps the decoder and its threads; opening again would make them anew.
    if (seekable && video.seek(timestampOf(n))) {
      fromStart = false;
      if (!decodePending()) return openVideo();
      const bool key = pending->key_frame || pending->pict_type == AV_PICTURE_TYPE_I;
      if (key && pendingIndex <= n) return true;
    }
    return openVideo();
  }

  // Delivers frame n into dest; null when done, else why not.
  const char* readFrame(int n, const PixelBuffer& dest, size_t storageBytes) {
    if (!video.format || !current) return "no video open";
    if (n < 0 || n >= frameCount) return "no such frame";
    if (dest.width <= 0 || dest.height <= 0 || !dest.pixels) return "no buffer to deliver into";
    // The frame last delivered may still be the one to show (a picture lasting several frames
    // of the clock, or a frame asked for again); only a frame before it needs a step back, and
    // before the first frame of the file there is nothing to step back to.
    const bool behind =
        currentIndex >= 0 ? n < currentIndex : pendingIndex >= 0 && n < pendingIndex && !fromStart;
    const int reached = std::max(currentIndex, pendingIndex);
    // A frame's index comes from its time stamp and may be the largest int: n is compared so
    // that nothing overflows.
    if (behind || n - kForwardDecodeLimit > reached) {
      if (!seekable && !behind) {
        // Without an index the decoder goes forward frame by frame.
      } else if (!rewindFor(n)) {
        return "the video could not be read again from before the frame";
      }
    }
    for (;;) {
      if (pendingIndex < 0 && !decodePending()) break;
      if (pendingIndex > n) break;
      // A frame missing from the stream (dropped while recording) shows the one before it.
      std::swap(current, pending);
      currentIndex = pendingIndex;
      av_frame_unref(pending);
      pendingIndex = -1;
    }
    // An AVI's frame beyond the last one the file still holds is not delivered.
    if (container == VideoContainer::kAvi && atEnd && pendingIndex < 0 && currentIndex < n)
      return "the file ends before the frame";
    if (currentIndex < 0) {
      // The first frame after a seek or the start lies beyond n (a stream whose first picture
      // comes late): it stands in for the frames before it.
      if (pendingIndex < 0) return "the stream holds no picture";
      return convert(pending, dest, storageBytes);
    }
    return convert(current, dest, storageBytes);
  }

  bool setUpAudio() {
    audioOpen = false;
    if (!audio.open(input, container, AVMEDIA_TYPE_AUDIO)) return false;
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
      if (!audio.open(input, container, AVMEDIA_TYPE_AUDIO)) return false;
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
    // A file that no longer opens (cut to nothing under the game) has no more sound to give.
    if (!audio.open(input, container, AVMEDIA_TYPE_AUDIO)) {
      audioAtEnd = true;
      audioOpen = false;
    }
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
    if (!audioOpen) return 0;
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

bool AviReader::openFile(const char* path, VideoContainer container) {
  close();
  m_failure = VideoFailure::kUnreadable;
  if (!path || !*path) return false;
  // Opening does not wait for a writer (a FIFO) or a device; whatever is not a regular file is
  // refused before FFmpeg reads a byte of it.
  uint64_t size = 0;
  std::string reason;
  const int fd = safe_file::openRegular(path, &size, &reason);
  if (fd < 0) return false;
  return open(fd, nullptr, 0, container);
}

bool AviReader::openMemory(const uint8_t* data, size_t size, VideoContainer container) {
  close();
  m_failure = VideoFailure::kNotVideo;
  if (!data || size == 0) return false;
  return open(-1, data, size, container);
}

bool AviReader::open(int fd, const uint8_t* data, size_t size, VideoContainer container) {
  m_state = std::make_unique<State>();
  m_state->input.fd = fd;
  m_state->input.data = data;
  m_state->input.size = size;
  m_state->container = container;
  if (!m_state->setUpVideo()) {
    m_failure =
        m_state->video.failure == VideoFailure::kNone ? VideoFailure::kNotVideo : m_state->video.failure;
    close();
    return false;
  }
  m_state->setUpAudio();
  m_failure = VideoFailure::kNone;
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
  const char* reason = m_state ? m_state->readFrame(n, dest, storageBytes) : "no video open";
  m_frameReason = reason ? reason : "";
  return !reason;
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
