/*
 * Encodes pictures and sound into one AVI through FFmpeg. A successful open comes first: it builds
 * the muxer, encoders and streams, then the reusable frames and the scaler. writeFrame and
 * writeSamples each fill a frame, send it to their encoder and let drain pass the finished packets
 * to the muxer. Encoding and muxing errors set m_failed, which blocks further writes. Picture and
 * sound are timed by separate counters, so the caller has to supply them at matching rates. finish
 * flushes, writes the trailer and releases everything.
 */
#include "avi_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

AviEncoder::~AviEncoder() {
  close();
}

// Runs from finish and again from the destructor, so pointers must end up null. The FFmpeg calls
// that take an address do that themselves; the scaler and the format context are passed by value
// and need it done by hand. The streams belong to the format context and go with it.
void AviEncoder::close() {
  sws_freeContext(m_scaler);
  m_scaler = nullptr;
  av_frame_free(&m_picture);
  av_frame_free(&m_sound);
  av_packet_free(&m_packet);
  avcodec_free_context(&m_video);
  avcodec_free_context(&m_audio);
  if (m_format) {
    // avformat_free_context does not close the output file, so that has to happen first.
    if (m_format->pb) avio_closep(&m_format->pb);
    avformat_free_context(m_format);
    m_format = nullptr;
  }
}

bool AviEncoder::open(const QString& path, const Settings& settings) {
  m_settings = settings;
  const QByteArray file = path.toLocal8Bit();
  if (avformat_alloc_output_context2(&m_format, nullptr, "avi", file.constData()) < 0) return false;
  m_format->flags |= AVFMT_FLAG_BITEXACT;

  const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
  if (!videoCodec || !audioCodec) return false;

  m_video = avcodec_alloc_context3(videoCodec);
  m_video->width = settings.width;
  m_video->height = settings.height;
  m_video->pix_fmt = AV_PIX_FMT_YUV420P;
  m_video->time_base = AVRational{1, settings.framesPerSecond};
  m_video->framerate = AVRational{settings.framesPerSecond, 1};
  m_video->gop_size = settings.keyFrameInterval;
  // Without B-frames, packets leave the encoder in the order the pictures went in.
  m_video->max_b_frames = 0;
  m_video->thread_count = 1;
  m_video->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
  // The fixed-quantizer mode expects lambda units, not the plain quantizer: 3 becomes 3 * 118 =
  // 354.
  m_video->global_quality = FF_QP2LAMBDA * settings.quantizer;
  m_video->codec_tag = MKTAG('F', 'M', 'P', '4');
  // Has to be set before avcodec_open2, which decides there where the stream headers go.
  if (m_format->oformat->flags & AVFMT_GLOBALHEADER) m_video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(m_video, videoCodec, nullptr) < 0) return false;

  m_audio = avcodec_alloc_context3(audioCodec);
  m_audio->sample_fmt = AV_SAMPLE_FMT_S16;
  m_audio->sample_rate = settings.sampleRate;
  av_channel_layout_default(&m_audio->ch_layout, 1);
  m_audio->time_base = AVRational{1, settings.sampleRate};
  m_audio->flags |= AV_CODEC_FLAG_BITEXACT;
  m_audio->thread_count = 1;
  if (avcodec_open2(m_audio, audioCodec, nullptr) < 0) return false;

  m_videoStream = avformat_new_stream(m_format, nullptr);
  m_audioStream = avformat_new_stream(m_format, nullptr);
  if (!m_videoStream || !m_audioStream) return false;
  // Copied only after both encoders are open, because opening fills in fields such as the
  // extradata and the audio frame details.
  avcodec_parameters_from_context(m_videoStream->codecpar, m_video);
  avcodec_parameters_from_context(m_audioStream->codecpar, m_audio);
  // These are requests: avformat_write_header may choose other time bases, which is why drain
  // rescales each packet.
  m_videoStream->time_base = m_video->time_base;
  m_audioStream->time_base = m_audio->time_base;

  if (avio_open(&m_format->pb, file.constData(), AVIO_FLAG_WRITE) < 0) return false;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "fflags", "+bitexact", 0);
  const int written = avformat_write_header(m_format, &options);
  av_dict_free(&options);
  if (written < 0) return false;

  m_picture = av_frame_alloc();
  m_sound = av_frame_alloc();
  m_packet = av_packet_alloc();
  m_picture->format = AV_PIX_FMT_YUV420P;
  m_picture->width = settings.width;
  m_picture->height = settings.height;
  if (av_frame_get_buffer(m_picture, 0) < 0) return false;
  // Created last, so a non-null scaler tells writeFrame that every earlier step of open succeeded.
  m_scaler = sws_getContext(settings.width, settings.height, AV_PIX_FMT_BGRA, settings.width, settings.height,
                            AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr,
                            nullptr, nullptr);
  return m_scaler != nullptr;
}

// Moves all packets the encoder has ready into the file. Called after every frame sent, and once
// more after the flush in finish.
bool AviEncoder::drain(AVCodecContext* codec, AVStream* stream) {
  for (;;) {
    const int got = avcodec_receive_packet(codec, m_packet);
    // Neither result is an error: the first means the encoder wants more input, the second that it
    // is fully flushed.
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got < 0) return false;
    av_packet_rescale_ts(m_packet, codec->time_base, stream->time_base);
    m_packet->stream_index = stream->index;
    // The muxer takes over the packet's data and leaves m_packet blank, ready for the next round.
    if (av_interleaved_write_frame(m_format, m_packet) < 0) return false;
  }
}

// A picture of the wrong size is refused without setting m_failed, so the encoder can still be
// used afterwards.
bool AviEncoder::writeFrame(const QImage& source) {
  if (m_failed || !m_scaler) return false;
  const QImage picture = source.convertToFormat(QImage::Format_RGB32);
  if (picture.width() != m_settings.width || picture.height() != m_settings.height) return false;
  // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
  // buffer of its own before it is overwritten.
  if (av_frame_make_writable(m_picture) < 0) return m_failed = true, false;
  const uint8_t* planes[1] = {picture.constBits()};
  const int strides[1] = {static_cast<int>(picture.bytesPerLine())};
  sws_scale(m_scaler, planes, strides, 0, picture.height(), m_picture->data, m_picture->linesize);
  // Counted in units of the video time base: at 15 frames per second, frame 30 is shown at 2 s.
  m_picture->pts = m_framesWritten++;
  // With the fixed-quantizer flag the quality is read from each frame, so it has to be set here as
  // well as on the context.
  m_picture->quality = m_video->global_quality;
  m_picture->pict_type = AV_PICTURE_TYPE_NONE;
  if (avcodec_send_frame(m_video, m_picture) < 0 || !drain(m_video, m_videoStream)) m_failed = true;
  return !m_failed;
}

bool AviEncoder::writeSamples(const int16_t* samples, int count) {
  if (m_failed || !m_audio) return false;
  // The block length may differ from call to call, so the old buffer is dropped and a fitting one
  // allocated.
  av_frame_unref(m_sound);
  m_sound->format = AV_SAMPLE_FMT_S16;
  m_sound->sample_rate = m_settings.sampleRate;
  av_channel_layout_default(&m_sound->ch_layout, 1);
  m_sound->nb_samples = count;
  if (av_frame_get_buffer(m_sound, 0) < 0) return m_failed = true, false;
  std::memcpy(m_sound->data[0], samples, static_cast<size_t>(count) * sizeof(int16_t));
  // The time stamp is the index of the block's first sample: with blocks of 1470, the third starts
  // at 2940.
  m_sound->pts = m_samplesWritten;
  m_samplesWritten += count;
  if (avcodec_send_frame(m_audio, m_sound) < 0 || !drain(m_audio, m_audioStream)) m_failed = true;
  return !m_failed;
}

bool AviEncoder::finish() {
  if (!m_format) return false;
  if (!m_failed) {
    // A null frame tells the encoder that no more input follows, so drain then runs to the end of
    // the stream. Both encoders must be emptied before the trailer is written.
    if (avcodec_send_frame(m_video, nullptr) < 0 || !drain(m_video, m_videoStream)) m_failed = true;
    if (avcodec_send_frame(m_audio, nullptr) < 0 || !drain(m_audio, m_audioStream)) m_failed = true;
    if (av_write_trailer(m_format) < 0) m_failed = true;
  }
  const bool ok = !m_failed;
  close();
  return ok;
}
