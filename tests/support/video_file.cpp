/*
 * Lists the top-level boxes of an MP4 file and, separately, decodes a video stream into RGB
 * pictures. `readVideo` opens the container, describes the stream, then sends its packets to the
 * decoder; after each one `drain` takes the finished frames, notes their times and has `convert`
 * pass them to the callback. A Reader owns the FFmpeg state throughout. A failure midway gives an
 * empty result, though the callback may already have received earlier frames.
 */
#include "support/video_file.hpp"

#include "support/command.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <memory>

namespace lattice::testing {

namespace {

Fraction fractionOf(AVRational r) { return {r.num, r.den}; }

// The decoder's state, freed however reading ends.
struct Reader {
  AVFormatContext* format = nullptr;
  AVCodecContext* decoder = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* toRgb = nullptr;
  // Each of these calls accepts a null pointer, so `readVideo` can return at any step with later
  // members still unset. Pass a Reader by reference: a copy would free the same state twice.
  ~Reader() {
    sws_freeContext(toRgb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
  }
};

bool convert(Reader& r, const std::function<void(const Picture&)>& onFrame) {
  const AVFrame& f = *r.frame;
  // Made from the first frame's size, format and colour tags, then reused for all later frames.
  if (!r.toRgb) {
    r.toRgb =
        sws_getContext(f.width, f.height, static_cast<AVPixelFormat>(f.format), f.width, f.height, AV_PIX_FMT_RGB24,
                       SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (!r.toRgb) return false;
    const int matrix = f.colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    // Limited-range input is stretched to full-range RGB, so luma 16 becomes 0 and 235 becomes
    // 255. The last three arguments leave brightness, contrast and saturation unchanged; 1 << 16
    // is 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(r.toRgb, sws_getCoefficients(matrix), f.color_range == AVCOL_RANGE_JPEG,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
  }
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height) * 3);
  std::uint8_t* planes[1] = {rgb.data()};
  // Rows are packed without padding, which lets the loop below step through the buffer three bytes
  // at a time across row ends.
  const int strides[1] = {f.width * 3};
  if (sws_scale(r.toRgb, f.data, f.linesize, 0, f.height, planes, strides) != f.height) return false;
  Picture picture{f.width, f.height, {}};
  picture.pixels.reserve(rgb.size() / 3);
  for (std::size_t i = 0; i < rgb.size(); i += 3) picture.pixels.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
  onFrame(picture);
  return true;
}

// Takes every frame the decoder has ready; false on an error.
bool drain(Reader& r, VideoFile& video, AVRational timeBase, const std::function<void(const Picture&)>& onFrame) {
  for (;;) {
    const int received = avcodec_receive_frame(r.decoder, r.frame);
    // Neither is a failure: EAGAIN means the decoder wants another packet, EOF that it has been
    // flushed. A packet may yield no frame or several.
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (received < 0) return false;
    // Kept as an exact fraction, not reduced: timestamp 512 in a time base of 1/15360 is stored as
    // 512/15360, which compares equal to 1/30.
    video.frameTimes.push_back({r.frame->best_effort_timestamp * timeBase.num, timeBase.den});
    if (!convert(r, onFrame)) return false;
  }
}

}  // namespace

std::vector<std::string> topLevelBoxes(const std::string& path) {
  const std::string file = readFile(path);
  // Through unsigned char, as a plain char may be signed and a byte of 0x80 or more would widen to
  // a huge number.
  const auto byte = [&](std::size_t at) { return std::uint64_t{static_cast<unsigned char>(file[at])}; };
  const auto number = [&](std::size_t at, int bytes) {
    std::uint64_t value = 0;
    // Big-endian: the bytes 00 00 00 20 give 32.
    for (int i = 0; i < bytes; ++i) value = value << 8 | byte(at + static_cast<std::size_t>(i));
    return value;
  };
  std::vector<std::string> boxes;
  for (std::size_t at = 0; at < file.size();) {
    if (file.size() - at < 8) return {};
    std::uint64_t size = number(at, 4);
    // With fewer than 16 bytes left, size stays 1 and is refused below.
    if (size == 1 && file.size() - at >= 16) size = number(at + 8, 8);  // a 64-bit size
    if (size == 0) size = file.size() - at;                             // to the end of the file
    // The size counts its own 8-byte header, so a smaller one is invalid, and refusing it also
    // keeps the loop moving. Comparing with the bytes left avoids an overflow in `at + size`.
    if (size < 8 || size > file.size() - at) return {};
    boxes.push_back(file.substr(at + 4, 4));
    at += size;
  }
  return boxes;
}

std::optional<VideoFile> readVideo(const std::string& path, const std::function<void(const Picture&)>& onFrame) {
  Reader r;
  if (avformat_open_input(&r.format, path.c_str(), nullptr, nullptr) < 0) return std::nullopt;
  if (avformat_find_stream_info(r.format, nullptr) < 0) return std::nullopt;
  const int index = av_find_best_stream(r.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) return std::nullopt;
  const AVStream& stream = *r.format->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  // A missing codec leaves the decoder null, so the one check below covers it together with failed
  // allocations.
  r.decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
  r.frame = av_frame_alloc();
  r.packet = av_packet_alloc();
  if (!r.decoder || !r.frame || !r.packet) return std::nullopt;
  if (avcodec_parameters_to_context(r.decoder, stream.codecpar) < 0 || avcodec_open2(r.decoder, codec, nullptr) < 0)
    return std::nullopt;

  VideoFile video;
  video.container = r.format->iformat->name;
  video.codec = codec->name;
  const char* pixelFormat = av_get_pix_fmt_name(static_cast<AVPixelFormat>(stream.codecpar->format));
  // The name is null for an unknown format, which a std::string must not be built from.
  video.pixelFormat = pixelFormat ? pixelFormat : "";
  video.width = stream.codecpar->width;
  video.height = stream.codecpar->height;
  video.sampleAspectRatio = fractionOf(stream.codecpar->sample_aspect_ratio);
  video.frameRate = fractionOf(stream.avg_frame_rate);
  video.duration = {stream.duration * stream.time_base.num, stream.time_base.den};

  while (av_read_frame(r.format, r.packet) >= 0) {
    const bool ours = r.packet->stream_index == index;
    const bool sent = !ours || avcodec_send_packet(r.decoder, r.packet) >= 0;
    // Released before the result is checked, so packets of other streams and refused ones are let
    // go too.
    av_packet_unref(r.packet);
    if (!sent || !drain(r, video, stream.time_base, onFrame)) return std::nullopt;
  }
  // A null packet starts the flush: the decoder gives up the frames it held back for reordering,
  // which would otherwise be missing from the end.
  if (avcodec_send_packet(r.decoder, nullptr) < 0 || !drain(r, video, stream.time_base, onFrame)) return std::nullopt;
  return video;
}

}  // namespace lattice::testing
