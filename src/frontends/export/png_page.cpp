#include "frontends/export/png_page.hpp"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "frontends/export/page_scale.hpp"

namespace lattice {

namespace {

constexpr int kBitsPerPixel = 4;
// A raw pixel is 1.2 times as tall as wide: 6 pixels a unit across, 5 down.
constexpr png_uint_32 kRawPixelsAcross = 6;
constexpr png_uint_32 kRawPixelsDown = 5;

// What libpng's callbacks leave for us: where the bytes go and why it failed.
struct PngOutput {
  std::FILE* file = nullptr;
  int writeErrno = 0;
  char message[200] = "";
};

void writeBytes(png_structp png, png_bytep bytes, png_size_t count) {
  auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
  if (std::fwrite(bytes, 1, count, output->file) != count) {
    output->writeErrno = errno ? errno : EIO;
    png_error(png, std::strerror(output->writeErrno));
  }
}

void flushNothing(png_structp) {}  // the file is flushed when it is committed

void keepError(png_structp png, png_const_charp message) {
  auto* output = static_cast<PngOutput*>(png_get_error_ptr(png));
  std::snprintf(output->message, sizeof output->message, "%s", message);
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

}  // namespace

bool writePagePng(std::FILE* out, const Page& page, int scale, const std::array<Rgb, 16>& palette, std::string& error) {
  PngOutput output;
  output.file = out;
  const ImageSize size = scaledSize(scale);
  std::vector<png_byte> row(static_cast<std::size_t>(size.width));
  png_color colours[16];
  for (std::size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].red, palette[i].green, palette[i].blue};

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, keepError, ignoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  // libpng reports failures by jumping back here. Everything with a
  // destructor lives above this line, and nothing below changes it.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = output.message;
    return false;
  }
  png_set_write_fn(png, &output, writeBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size.width), static_cast<png_uint_32>(size.height), kBitsPerPixel,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 16);
  if (scale == 1) png_set_pHYs(png, info, kRawPixelsAcross, kRawPixelsDown, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  png_set_packing(png);  // we hand over one attribute a byte
  for (int y = 0; y < size.height; ++y) {
    scaleRow(page, scale, y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace lattice
