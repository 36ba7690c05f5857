#include "frontends/export/mp4_video.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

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
constexpr int kBufferBytes = 1 << 16;
// A raw pixel is 1.2 times as tall as wide.
constexpr AVRational kRawPixelShape{5, 6};

// The export stays within 512 MB whatever the picture and the machine, and
// libx264 takes the most of it: its memory grows with the picture, with the
// frames it codes at once (one a thread) and with the pictures it looks
// ahead. Measured as the peak resident size of the whole export at 640 x 480,
// 1280 x 960 and 2560 x 1920, and rounded up, in megabytes and pictures (the
// video's three planes, width x height x 1.5 bytes): 41 MB and 33 pictures
// with one thread and no look-ahead (the six reference pictures and the one
// being coded, each with its half-pixel planes, and the program itself),
// 2 MB and 7 pictures more for each further thread, 0.5 MB and 2 pictures
// for each picture looked ahead. It underestimates by up to a twentieth
// (many threads on a middle-sized picture), hence 448 MB.
constexpr double kMegabyte = 1 << 20;
constexpr double kBudget = 448 * kMegabyte;
constexpr double kFixedBytes = 41 * kMegabyte, kFixedPictures = 33;
constexpr double kThreadBytes = 2 * kMegabyte, kThreadPictures = 7;
constexpr double kLookaheadBytes = 0.5 * kMegabyte, kLookaheadPictures = 2;
constexpr int kLibx264Lookahead = 40;  // its default (the medium preset)

struct EncoderLoad {
  int threads;
  int lookahead;
};

// The threads libx264 would take itself (half as many again as the cores it
// may run on, each with two rows of macroblocks at least) and its look-ahead,
// as far as they fit. Threads first: they make the export faster, where the
// look-ahead makes these videos no smaller (measured: 0.7 %). At 640 x 480
// libx264 keeps its own choices on any machine, and the video its bits.
EncoderLoad encoderLoad(ImageSize size) {
  cpu_set_t cpus;
  const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  const int ownThreads = std::max(1, std::min(cores * 3 / 2, (size.height + 15) / 16 / 2));
  const double picture = 1.5 * size.width * size.height;
  const double left = kBudget - kFixedBytes - kFixedPictures * picture;
  const double thread = kThreadBytes + kThreadPictures * picture;
  const int threads = std::clamp(1 + static_cast<int>(left / thread), 1, ownThreads);
  const double lookahead = kLookaheadBytes + kLookaheadPictures * picture;
  return {threads, std::clamp(static_cast<int>((left - (threads - 1) * thread) / lookahead), 0, kLibx264Lookahead)};
}

// What FFmpeg hands to an output callback.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WrittenBytes = const std::uint8_t*;
#else
using WrittenBytes = std::uint8_t*;
#endif

// A descriptor that reads the output, or -1: the output's own when it was
// opened to read too, else the file opened again through /proc (which a
// file that its user may write but not read refuses).
int readableCopy(std::FILE* file) {
  const int fd = fileno(file);
  const int mode = fcntl(fd, F_GETFL);
  if (mode >= 0 && (mode & O_ACCMODE) == O_RDWR) return fcntl(fd, F_DUPFD_CLOEXEC, 0);
  return open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

// FFmpeg's state, and the file it writes to through our own output
// callbacks (the temporary file is ours, not a name FFmpeg opens).
//
// The index (moov) goes before the data (mdat), so that a browser can play
// the file as it arrives from a plain web server: once the data is written,
// the MP4 writer moves it on by the index's size and writes the index in
// front. For that it opens the output a second time, to read, through
// openReadBack; where the output cannot be read back the index stays at the
// end.
struct Mp4Video::Codec {
  std::FILE* file = nullptr;
  int ioErrno = 0;  // the first failure to write or read back
  std::int64_t position = 0;
  std::int64_t end = 0;  // the furthest byte written
  int readBack = -1;
  std::int64_t readPosition = 0;
  std::int64_t readEnd = 0;  // the end of what was written before the pass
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
      freeContext(format->pb);
      avformat_free_context(format);
    }
    if (readBack >= 0) close(readBack);
  }

  static void freeContext(AVIOContext* io) {
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }

  int failed(int error) {
    if (ioErrno == 0) ioErrno = error ? error : EIO;
    return AVERROR(ioErrno);
  }

  static int write(void* opaque, WrittenBytes bytes, int count) {
    auto* self = static_cast<Codec*>(opaque);
    if (std::fwrite(bytes, 1, static_cast<std::size_t>(count), self->file) != static_cast<std::size_t>(count))
      return self->failed(errno);
    self->position += count;
    self->end = std::max(self->end, self->position);
    return count;
  }

  // The MP4 writer goes back to fill in the sizes of what it wrote.
  static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<Codec*>(opaque);
    if (whence & AVSEEK_SIZE) return -1;
    if (fseeko(self->file, offset, whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
    return self->position = ftello(self->file);
  }

  // The second pass opens the output to read what it has written so far.
  static int openReadBack(AVFormatContext* format, AVIOContext** io, const char*, int flags, AVDictionary**) {
    auto* self = static_cast<Codec*>(format->opaque);
    if ((flags & AVIO_FLAG_WRITE) || self->readBack < 0) return AVERROR(EINVAL);
    if (std::fflush(self->file) != 0) return self->failed(errno);
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    *io = buffer ? avio_alloc_context(buffer, kBufferBytes, 0, self, &Codec::read, nullptr, &Codec::seekReadBack)
                 : nullptr;
    if (!*io) {
      av_free(buffer);
      return AVERROR(ENOMEM);
    }
    self->readPosition = 0;
    self->readEnd = self->end;
    return 0;
  }

  // A failure to read back fails the file: the pass would otherwise stop
  // short and leave the data unmoved under an index that says it moved.
  static int closeReadBack(AVFormatContext* format, AVIOContext* io) {
    freeContext(io);
    const int error = static_cast<Codec*>(format->opaque)->ioErrno;
    return error ? AVERROR(error) : 0;
  }

  // Up to the end of what was written: a file written in place may go on
  // with old bytes, which the pass would move too.
  static int read(void* opaque, std::uint8_t* bytes, int count) {
    auto* self = static_cast<Codec*>(opaque);
    const auto wanted =
        static_cast<std::size_t>(std::clamp<std::int64_t>(self->readEnd - self->readPosition, 0, count));
    ssize_t got;
    while ((got = pread(self->readBack, bytes, wanted, self->readPosition)) < 0 && errno == EINTR) {
    }
    if (got < 0) return self->failed(errno);
    if (got == 0) return AVERROR_EOF;
    self->readPosition += got;
    return static_cast<int>(got);
  }

  static std::int64_t seekReadBack(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<Codec*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET:
        return self->readPosition = offset;
      case SEEK_CUR:
        return self->readPosition += offset;
      default:
        return -1;  // the size, or from the end: the pass never asks
    }
  }
};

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
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
  if (buffer) {
    c.format->pb = avio_alloc_context(buffer, kBufferBytes, 1, &c, nullptr, &Codec::write, &Codec::seek);
    if (!c.format->pb) av_free(buffer);
  }
  c.format->opaque = &c;
  c.format->io_open = &Codec::openReadBack;
  c.format->io_close2 = &Codec::closeReadBack;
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
  const EncoderLoad load = encoderLoad(size);
  e.thread_count = load.threads;
  AVDictionary* settings = nullptr;
  av_dict_set(&settings, "crf", kQuality, 0);
  const std::string x264Settings = std::string(kReferences) + ":rc-lookahead=" + std::to_string(load.lookahead);
  av_dict_set(&settings, "x264-params", x264Settings.c_str(), 0);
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
  AVDictionary* muxing = nullptr;
  c.readBack = readableCopy(out);
  if (c.readBack >= 0) av_dict_set(&muxing, "movflags", "+faststart", 0);
  const int started = avformat_write_header(c.format, &muxing);
  av_dict_free(&muxing);
  check(started);
}

Mp4Video::~Mp4Video() = default;

bool Mp4Video::check(int result) {
  if (result >= 0) return true;
  const int lastErrno = errno;
  if (codec_->ioErrno) return fail(std::strerror(codec_->ioErrno));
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
  if (!check(c.format->pb->error)) return false;
  // The index was written last, in front of the data: the file goes on to
  // the data's end (where a file written in place is cut).
  return fseeko(c.file, c.end, SEEK_SET) == 0 || fail(std::strerror(errno));
}

}  // namespace lattice
