/*
 * Turns pages into ARGB pictures through a palette table and feeds them to libwebp with start
 * times in milliseconds. The constructor prepares the encoder and one picture buffer, which add
 * refills for each frame. Because libwebp is given starts and not durations, a frame's length is
 * settled by the start passed in the next call, and finish supplies that closing time for the last
 * frame. The constructor can report trouble only through fail, so add and finish check failed()
 * before they touch the encoder.
 */
#include "frontends/export/webp_animation.hpp"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "frontends/export/page_scale.hpp"

namespace lattice {

namespace {

constexpr Ticks kShortestDelay = 11;  // milliseconds
constexpr int kLoopForEver = 0;
constexpr std::uint32_t kOpaqueBlack = 0xff000000;
// Lossless effort. Measured on the playback at scale 2: method 4 at 100
// makes the file as small as method 6 does, in a fiftieth of the time.
constexpr int kMethod = 4;
constexpr float kEffort = 100;

}  // namespace

struct WebpAnimation::Encoder {
  WebPAnimEncoder* animation = nullptr;
  WebPConfig config{};
  WebPPicture picture{};

  // The picture starts zeroed, so it can be freed even when the constructor stopped before
  // allocating its pixels.
  ~Encoder() {
    WebPPictureFree(&picture);
    if (animation) WebPAnimEncoderDelete(animation);
  }
};

WebpAnimation::WebpAnimation(std::FILE* out, int scale, const std::array<Rgb, 16>& palette)
    : encoder_(std::make_unique<Encoder>()), out_(out), scale_(scale), delays_(kTicksPerMillisecond, kShortestDelay) {
  // Packs each colour as 0xAARRGGBB: red 170, green 85, blue 0 becomes 0xffaa5500.
  for (std::size_t i = 0; i < palette.size(); ++i)
    argb_[i] = kOpaqueBlack | std::uint32_t{palette[i].red} << 16 | std::uint32_t{palette[i].green} << 8 |
               std::uint32_t{palette[i].blue};
  const ImageSize size = scaledSize(scale);
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&encoder_->config) ||
      !WebPPictureInit(&encoder_->picture)) {
    fail("libwebp does not match the version built against");
    return;
  }
  options.anim_params.loop_count = kLoopForEver;
  options.anim_params.bgcolor = kOpaqueBlack;
  options.allow_mixed = 0;    // every frame lossless
  options.minimize_size = 1;  // tries each frame both whole and as a change
  encoder_->config.lossless = 1;
  encoder_->config.method = kMethod;
  encoder_->config.quality = kEffort;
  // WebPPictureAlloc reads this flag and the size to choose what to allocate, so they must be set
  // before it; without the flag argb would get no buffer.
  encoder_->picture.use_argb = 1;
  encoder_->picture.width = size.width;
  encoder_->picture.height = size.height;
  encoder_->animation = WebPAnimEncoderNew(size.width, size.height, &options);
  if (!encoder_->animation || !WebPPictureAlloc(&encoder_->picture)) fail("out of memory");
}

WebpAnimation::~WebpAnimation() = default;

bool WebpAnimation::add(const Page& page, Ticks end) {
  if (failed()) return false;
  WebPPicture& picture = encoder_->picture;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width));
  for (int y = 0; y < picture.height; ++y) {
    scaleRow(page, scale_, y, row.data());
    // The stride counts pixels, not bytes, and may be larger than the width.
    std::uint32_t* out = picture.argb + static_cast<std::ptrdiff_t>(y) * picture.argb_stride;
    for (const std::uint8_t attribute : row) *out++ = argb_[attribute];
  }
  // Read before delayUntil moves shown() on to this frame's end. If the first frame ends at tick
  // 2622, it starts at 0 and the second at 38.
  const auto start = static_cast<int>(delays_.shown());
  delays_.delayUntil(end);
  if (!WebPAnimEncoderAdd(encoder_->animation, &picture, start, &encoder_->config))
    return fail(picture.error_code == VP8_ENC_ERROR_OUT_OF_MEMORY ? "out of memory"
                                                                  : WebPAnimEncoderGetError(encoder_->animation));
  countFrames(1);
  return true;
}

bool WebpAnimation::finish() {
  if (failed()) return false;
  // A frame of no picture at the end gives the last frame its delay.
  WebPAnimEncoder* animation = encoder_->animation;
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAdd(animation, nullptr, static_cast<int>(delays_.shown()), nullptr) ||
      !WebPAnimEncoderAssemble(animation, &data))
    return fail(WebPAnimEncoderGetError(animation));
  // Cleared so that a stale value is not blamed for a short write; one that leaves errno at 0 is
  // reported as EIO.
  errno = 0;
  const bool written = std::fwrite(data.bytes, 1, data.size, out_) == data.size;
  // Saved before WebPDataClear, which might change errno.
  const int writeErrno = errno ? errno : EIO;
  WebPDataClear(&data);
  return written || fail(std::strerror(writeErrno));
}

}  // namespace lattice
