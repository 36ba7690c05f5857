#include "frontends/export/mp4_video.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "frontends/export/page_scale.hpp"
#include "frontends/export/yuv_picture.hpp"

namespace lattice {

namespace {

constexpr char kEncoder[] = "libx264";
constexpr char kQuality[] = "18";  // crf: visually lossless
// Page 0 always shows one of the six frame pages, in turn: in playback the
// same picture comes back every six frames, in the build-up nearly the same.
// With six reference frames and no B-frames each frame is predicted from
// the one six before: measured, the playback's file is a sixth of the size
// with libx264's defaults, the build-up's at --every 1 a seventh.
constexpr char kReferences[] = "ref=6:bframes=0";
constexpr int kOutputBufferBytes = 1 << 16;
// A raw pixel is 1.2 times as tall as wide.
constexpr AVRational kRawPixelShape{5, 6};

}  // namespace

// FFmpeg's state, and the file it writes to through our own output
// callbacks (the temporary file is ours, not a name FFmpeg opens).
struct Mp4Video::Codec {
  std::FILE* file = nullptr;
  int writeErrno = 0;
  AVFormatContext* format = nullptr;
  AVCodecContext* encoder = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  YuvPicture colours;

  explicit Codec(const std::array<Rgb, 16>& palette) : colours(palette) {}

  ~Codec() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    if (format) {
      if (format->pb) av_freep(&format->pb->buffer);
      avio_context_free(&format->pb);
      avformat_free_context(format);
    }
  }

#if LIBAVFORMAT_VERSION_MAJOR >= 61
  static int write(void* opaque, const std::uint8_t* bytes, int count){
#else
  static int write(void* opaque, std::uint8_t* bytes, int count) {
#endif
      auto* self = static_cast<Codec*>(opaque);
  if (std::fwrite(bytes, 1, static_cast<std::size_t>(count), self->file) == static_cast<std::size_t>(count))
    return count;
  if (self->writeErrno == 0) self->writeErrno = errno ? errno : EIO;
  return AVERROR(self->writeErrno);
}

// The MP4 writer goes back to fill in the sizes of what it wrote.
static std::int64_t
seek(void* opaque, std::int64_t offset, int whence) {
  auto* self = static_cast<Codec*>(opaque);
  if (whence & AVSEEK_SIZE) return -1;
  if (fseeko(self->file, offset, whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
  return ftello(self->file);
}
};  // namespace lattice

std::int64_t Mp4Video::framesIn(Ticks ticks, Ticks frameTicks) { return roundToUnits(ticks, frameTicks); }

Mp4Video::Mp4Video(std::FILE* out, int scale, const std::array<Rgb, 16>& palette, Ticks frameTicks)
    : codec_(std::make_unique<Codec>(palette)), frameTicks_(frameTicks), scale_(scale) {
  Codec& c = *codec_;
  c.file = out;
  av_log_set_level(AV_LOG_QUIET);  // failures are reported by us, in one line
  const AVCodec* h264 = avcodec_find_encoder_by_name(kEncoder);
  if (!h264) {
    fail("FFmpeg has no libx264 encoder");
    return;
  }
  if (!check(avformat_alloc_output_context2(&c.format, nullptr, "mp4", nullptr))) return;
  c.stream = avformat_new_stream(c.format, nullptr);
  c.encoder = avcodec_alloc_context3(h264);
  c.frame = av_frame_alloc();
  c.packet = av_packet_alloc();
  auto* buffer = static_cast<unsigned char*>(av_malloc(kOutputBufferBytes));
  if (buffer) {
    c.format->pb = avio_alloc_context(buffer, kOutputBufferBytes, 1, &c, nullptr, &Codec::write, &Codec::seek);
    if (!c.format->pb) av_free(buffer);
  }
  if (!c.stream || !c.encoder || !c.frame || !c.packet || !c.format->pb) {
    fail("out of memory");
    return;
  }

  const ImageSize size = scaledSize(scale);
  AVCodecContext& e = *c.encoder;
  e.width = size.width;
  e.height = size.height;
  e.pix_fmt = AV_PIX_FMT_YUV420P;
  av_reduce(&e.time_base.num, &e.time_base.den, frameTicks, kTicksPerSecond, INT32_MAX);
  e.framerate = av_inv_q(e.time_base);
  e.sample_aspect_ratio = scale == 1 ? kRawPixelShape : AVRational{1, 1};
  e.color_range = AVCOL_RANGE_MPEG;
  e.colorspace = AVCOL_SPC_BT709;
  e.color_primaries = AVCOL_PRI_BT709;
  e.color_trc = AVCOL_TRC_BT709;
  if (c.format->oformat->flags & AVFMT_GLOBALHEADER) e.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* settings = nullptr;
  av_dict_set(&settings, "crf", kQuality, 0);
  av_dict_set(&settings, "x264-params", kReferences, 0);
  const int opened = avcodec_open2(&e, h264, &settings);
  av_dict_free(&settings);
  if (!check(opened) || !check(avcodec_parameters_from_context(c.stream->codecpar, &e))) return;
  c.stream->time_base = e.time_base;
  c.stream->avg_frame_rate = e.framerate;
  c.stream->sample_aspect_ratio = e.sample_aspect_ratio;

  c.frame->format = e.pix_fmt;
  c.frame->width = e.width;
  c.frame->height = e.height;
  if (!check(av_frame_get_buffer(c.frame, 0))) return;
  check(avformat_write_header(c.format, nullptr));
}

Mp4Video::~Mp4Video() = default;

bool Mp4Video::check(int result) {
  if (result >= 0) return true;
  const int lastErrno = errno;
  if (codec_->writeErrno) return fail(std::strerror(codec_->writeErrno));
  // libx264 reports a failed allocation as an error of its own.
  if (result == AVERROR(ENOMEM) || (result == AVERROR_EXTERNAL && lastErrno == ENOMEM)) return fail("out of memory");
  char message[AV_ERROR_MAX_STRING_SIZE] = "";
  av_strerror(result, message, sizeof message);
  return fail(message);
}

bool Mp4Video::add(const Page& page, Ticks end) {
  if (failed()) return false;
  // The first page has a frame however short the video; after it, a page
  // that comes and goes between two samples has none.
  const std::int64_t last = std::max<std::int64_t>(framesIn(end, frameTicks_), frames_ == 0 ? 1 : 0);
  Codec& c = *codec_;
  for (bool filled = false; frames_ < last; ++frames_) {
    // The encoder may still hold the frame sent before: then this makes a
    // copy of it to write in.
    if (!check(av_frame_make_writable(c.frame))) return false;
    if (!filled) {
      c.colours.fill(page, scale_,
                     YuvPlanes{{c.frame->data[0], c.frame->data[1], c.frame->data[2]},
                               {c.frame->linesize[0], c.frame->linesize[1], c.frame->linesize[2]}});
      filled = true;
    }
    c.frame->pts = frames_;
    if (!check(avcodec_send_frame(c.encoder, c.frame)) || !encode(false)) return false;
    countFrames(1);
  }
  return true;
}

bool Mp4Video::encode(bool last) {
  Codec& c = *codec_;
  for (;;) {
    const int received = avcodec_receive_packet(c.encoder, c.packet);
    if (received == AVERROR(EAGAIN) && !last) return true;
    if (received == AVERROR_EOF) return true;
    if (!check(received)) return false;
    c.packet->duration = 1;  // one frame; the last one's sets the video's end
    av_packet_rescale_ts(c.packet, c.encoder->time_base, c.stream->time_base);
    c.packet->stream_index = c.stream->index;
    if (!check(av_interleaved_write_frame(c.format, c.packet))) return false;
  }
}

bool Mp4Video::finish() {
  if (failed()) return false;
  Codec& c = *codec_;
  if (!check(avcodec_send_frame(c.encoder, nullptr)) || !encode(true)) return false;
  if (!check(av_write_trailer(c.format))) return false;
  avio_flush(c.format->pb);
  return check(c.format->pb->error);
}

}  // namespace lattice
