#include "frontends/export/gif_animation.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "frontends/export/page_scale.hpp"

namespace lattice {

namespace {

constexpr int kPaletteBits = 4;       // 16 colours
constexpr int kShortestDelay = 2;     // hundredths
constexpr int kLongestDelay = 65535;  // the delay field has 16 bits

// The application extension that makes viewers loop: NETSCAPE2.0, sub-block
// 1 with a loop count of 0, for ever.
constexpr char kLoopApplication[] = "NETSCAPE2.0";
constexpr GifByteType kLoopForEver[] = {1, 0, 0};

}  // namespace

// Our end of giflib's output function: bytes go to the file, and the first
// failure's errno is kept for the message.
struct GifAnimation::Output {
  std::FILE* file = nullptr;
  GifFileType* gif = nullptr;
  int writeErrno = 0;

  static int write(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* self = static_cast<Output*>(gif->UserData);
    const std::size_t written = std::fwrite(bytes, 1, static_cast<std::size_t>(count), self->file);
    if (written != static_cast<std::size_t>(count) && self->writeErrno == 0) self->writeErrno = errno ? errno : EIO;
    return static_cast<int>(written);
  }
};

GifAnimation::GifAnimation(std::FILE* out, int scale, const std::array<Rgb, 16>& palette)
    : output_(std::make_unique<Output>()), scale_(scale), delays_(kTicksPerHundredth, kShortestDelay) {
  output_->file = out;
  int openError = 0;
  // Our own output function: EGifOpenFileName would create the file readable
  // by its owner only.
  output_->gif = EGifOpen(output_.get(), &Output::write, &openError);
  if (!output_->gif) {
    fail(GifErrorString(openError));
    return;
  }
  // Without this the sequential writer starts the file as GIF87a, which has
  // no room for delays or the loop extension.
  EGifSetGifVersion(output_->gif, true);

  GifColorType colours[16];
  for (std::size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
  ColorMapObject* map = GifMakeMapObject(16, colours);
  if (!map) {
    fail("out of memory");
    return;
  }
  const ImageSize size = scaledSize(scale);
  const bool described = check(EGifPutScreenDesc(output_->gif, size.width, size.height, kPaletteBits, 0, map));
  GifFreeMapObject(map);
  if (!described) return;

  check(EGifPutExtensionLeader(output_->gif, APPLICATION_EXT_FUNC_CODE)) &&
      check(EGifPutExtensionBlock(output_->gif, static_cast<int>(std::strlen(kLoopApplication)), kLoopApplication)) &&
      check(EGifPutExtensionBlock(output_->gif, sizeof kLoopForEver, kLoopForEver)) &&
      check(EGifPutExtensionTrailer(output_->gif));
}

GifAnimation::~GifAnimation() {
  // An unfinished file is abandoned by its owner; we only free giflib's state.
  if (output_->gif) EGifCloseFile(output_->gif, nullptr);
}

bool GifAnimation::check(int gifResult) {
  if (gifResult == GIF_OK) return true;
  return fail(output_->writeErrno ? std::strerror(output_->writeErrno) : GifErrorString(output_->gif->Error));
}

bool GifAnimation::finish() {
  if (failed()) return false;
  written_.reset();
  int closeError = 0;
  const int closed = EGifCloseFile(output_->gif, &closeError);
  output_->gif = nullptr;
  if (closed != GIF_OK)
    return fail(output_->writeErrno ? std::strerror(output_->writeErrno) : GifErrorString(closeError));
  return true;
}

namespace {

// The smallest rectangle of output pixels that holds every page pixel in
// which `now` differs from `before`; the whole picture without a before.
struct Rectangle {
  int left, top, width, height;
};

Rectangle changedRectangle(const Page* before, const Page& now, int scale) {
  const ImageSize size = scaledSize(scale);
  if (!before) return {0, 0, size.width, size.height};
  int firstRow = kScreenHeight, lastRow = -1, firstColumn = kScreenWidth, lastColumn = -1;
  for (int row = 0; row < kScreenHeight; ++row) {
    for (int column = 0; column < kScreenWidth; ++column) {
      const std::size_t at = static_cast<std::size_t>(row) * kScreenWidth + static_cast<std::size_t>(column);
      if ((*before)[at] == now[at]) continue;
      firstRow = std::min(firstRow, row);
      lastRow = std::max(lastRow, row);
      firstColumn = std::min(firstColumn, column);
      lastColumn = std::max(lastColumn, column);
    }
  }
  int top = 0;
  while (sourceRow(top, scale) < firstRow) ++top;
  int bottom = top;
  while (bottom + 1 < size.height && sourceRow(bottom + 1, scale) <= lastRow) ++bottom;
  return {firstColumn * scale, top, (lastColumn - firstColumn + 1) * scale, bottom - top + 1};
}

}  // namespace

bool GifAnimation::add(const Page& page, Ticks end) {
  if (failed()) return false;
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;  // the next frame is drawn over this one
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(std::min<Ticks>(delays_.delayUntil(end), kLongestDelay));
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  if (!check(EGifPutExtension(output_->gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension))) return false;

  const Rectangle changed = changedRectangle(written_.get(), page, scale_);
  if (!check(EGifPutImageDesc(output_->gif, changed.left, changed.top, changed.width, changed.height, false, nullptr)))
    return false;
  std::vector<GifPixelType> row(static_cast<std::size_t>(scaledSize(scale_).width));
  for (int y = changed.top; y < changed.top + changed.height; ++y) {
    scaleRow(page, scale_, y, row.data());
    if (!check(EGifPutLine(output_->gif, row.data() + changed.left, changed.width))) return false;
  }
  if (!written_) written_ = std::make_unique<Page>();
  *written_ = page;
  countFrames(1);
  return true;
}

}  // namespace lattice
