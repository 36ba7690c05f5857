/*
 * Decodes GIF, WebP and PNG files into plain pictures together with the storage details that tests
 * check. readGif composes the frames itself on a running screen, applying transparency and
 * disposal, whereas readWebp takes finished canvases from the decoder and then asks its demuxer
 * how each frame was stored. readPng opens the file and leaves the libpng calls to decodePng,
 * which isolates the error jumps from the code that builds the picture.
 */
#include "support/image_files.hpp"

#include <gif_lib.h>
#include <png.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "support/command.hpp"

namespace lattice::testing {

namespace {

// The loop count spans two neighbouring blocks: the application name, then three bytes holding 1
// and the count, low byte first. Bytes 1, 44, 1 give 44 + 256 = 300.
std::optional<int> loopCountOf(const SavedImage& image) {
  for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = image.ExtensionBlocks[i];
    const ExtensionBlock& next = image.ExtensionBlocks[i + 1];
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.Function == CONTINUE_EXT_FUNC_CODE &&
        next.ByteCount == 3 && next.Bytes[0] == 1) {
      return next.Bytes[1] | (next.Bytes[2] << 8);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<GifFile> readGif(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return std::nullopt;
  // From here on the handle is closed on every return, including the early ones.
  std::unique_ptr<GifFileType, void (*)(GifFileType*)> closer(gif, [](GifFileType* g) { DGifCloseFile(g, nullptr); });
  if (DGifSlurp(gif) != GIF_OK || !gif->SColorMap) return std::nullopt;

  GifFile file;
  file.signature = readFile(path).substr(0, 6);
  file.width = gif->SWidth;
  file.height = gif->SHeight;
  for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
    const GifColorType& c = gif->SColorMap->Colors[i];
    file.globalColours.push_back({c.Red, c.Green, c.Blue});
  }
  // giflib attaches extensions to the image that follows them, so a count placed before the first
  // frame is found on image 0.
  if (gif->ImageCount > 0) file.loopCount = loopCountOf(gif->SavedImages[0]);

  Picture screen{file.width, file.height,
                 std::vector<Colour>(static_cast<std::size_t>(file.width) * static_cast<std::size_t>(file.height),
                                     file.globalColours.at(static_cast<std::size_t>(gif->SBackGroundColor)))};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    // The bounds check keeps the pixel writes below inside the screen; interlaced frames are
    // refused as well.
    if (d.Interlace || d.Left + d.Width > file.width || d.Top + d.Height > file.height) return std::nullopt;
    // A frame's own colour map takes precedence over the global one.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    GraphicsControlBlock control{};
    // This value matches no pixel index, so a frame without a graphics control block is drawn in
    // full.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    // Saved before drawing, because DISPOSE_PREVIOUS has to bring this screen back.
    const Picture before = screen;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        // Transparent pixels keep what earlier frames drew. Testing this before the range check
        // lets the transparent index lie beyond the colour map.
        if (index == control.TransparentColor) continue;
        if (index >= map->ColorCount) return std::nullopt;
        const GifColorType& c = map->Colors[index];
        // Frame coordinates are shifted to the screen: on a 320-wide screen, pixel (5, 1) of a
        // frame at left 10, top 2 lands at 3 * 320 + 15 = 975.
        screen.pixels[static_cast<std::size_t>((d.Top + y) * file.width + d.Left + x)] = {c.Red, c.Green, c.Blue};
      }
    }
    // Recorded before disposal, which changes only the screen the next frame starts from.
    file.frames.push_back({screen, control.DelayTime, d.Left, d.Top, d.Width, d.Height});
    if (control.DisposalMode == DISPOSE_PREVIOUS) screen = before;
    if (control.DisposalMode == DISPOSE_BACKGROUND) {
      // The whole rectangle is cleared, including the pixels this frame left transparent.
      const Colour background = file.globalColours.at(static_cast<std::size_t>(gif->SBackGroundColor));
      for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x)
          screen.pixels[static_cast<std::size_t>((d.Top + y) * file.width + d.Left + x)] = background;
    }
  }
  return file;
}

std::optional<WebpFile> readWebp(const std::string& path) {
  const std::string bytes = readFile(path);
  // `data` only points into `bytes`, which must outlive the decoder; being declared first, it is
  // destroyed last.
  const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return std::nullopt;
  options.color_mode = MODE_RGBA;
  // Creation may return null, which is tested together with the canvas information below.
  std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> decoder(WebPAnimDecoderNew(&data, &options),
                                                                       WebPAnimDecoderDelete);
  WebPAnimInfo info;
  if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info)) return std::nullopt;
  WebpFile file;
  file.width = static_cast<int>(info.canvas_width);
  file.height = static_cast<int>(info.canvas_height);
  file.loopCount = static_cast<int>(info.loop_count);
  int before = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
    std::uint8_t* rgba = nullptr;
    int timestamp = 0;  // when the frame ends
    // The pixels belong to the decoder and are overwritten by the next call, so they are copied
    // into the frame at once, without alpha.
    if (!WebPAnimDecoderGetNext(decoder.get(), &rgba, &timestamp)) return std::nullopt;
    WebpFrame frame;
    frame.shown = {file.width, file.height, {}};
    for (std::size_t i = 0; i < static_cast<std::size_t>(file.width) * static_cast<std::size_t>(file.height); ++i)
      frame.shown.pixels.push_back({rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]});
    // Timestamps are cumulative end times: ends at 100 and 250 give delays of 100 and 150.
    frame.delayMilliseconds = timestamp - before;
    before = timestamp;
    file.frames.push_back(std::move(frame));
  }
  // How each frame is stored, from the demuxer under the decoder.
  const WebPDemuxer* demuxer = WebPAnimDecoderGetDemuxer(decoder.get());
  WebPIterator iterator;
  for (std::size_t i = 0; i < file.frames.size(); ++i) {
    // The demuxer numbers frames from 1, with 0 meaning the last one, hence i + 1.
    if (!WebPDemuxGetFrame(demuxer, static_cast<int>(i + 1), &iterator)) return std::nullopt;
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(iterator.fragment.bytes, iterator.fragment.size, &features) != VP8_STATUS_OK)
      return std::nullopt;
    file.frames[i].lossless = features.format == 2;
    WebPDemuxReleaseIterator(&iterator);
  }
  return file;
}

namespace {

// libpng jumps back into this function on an error; its locals with
// destructors are made before the jump point and not touched after it.
bool decodePng(std::FILE* in, PngFile& file, std::vector<png_byte>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A null `info` covers a failure of either creation call.
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // setjmp returns 0 at first; a libpng error comes back here with a nonzero value, so this branch
  // cleans up for all the calls below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, in);
  png_read_info(png, info);
  // These fields describe the stored form, so they are read before png_read_update_info changes
  // `info` to the converted one.
  file.width = static_cast<int>(png_get_image_width(png, info));
  file.height = static_cast<int>(png_get_image_height(png, info));
  file.bitDepth = png_get_bit_depth(png, info);
  file.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  png_uint_32 across = 0, down = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &across, &down, &unit)) {
    file.pixelsPerUnit = std::array<std::uint32_t, 2>{across, down};
    file.unitKnown = unit != PNG_RESOLUTION_UNKNOWN;
  }
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count))
    for (int i = 0; i < count; ++i) file.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
  // Whatever the stored form, read it back as 8-bit RGB.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_strip_alpha(png);
  png_read_update_info(png, info);
  // png_error does not return but jumps to the setjmp branch. Past this check, each row fits the
  // width * 3 bytes reserved for it.
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(file.width) * 3) png_error(png, "not 8-bit RGB");
  // The buffer belongs to the caller, so it is released normally even after an error jump.
  rows.resize(static_cast<std::size_t>(file.width) * 3 * static_cast<std::size_t>(file.height));
  for (int y = 0; y < file.height; ++y)
    png_read_row(png, rows.data() + static_cast<std::size_t>(y) * file.width * 3, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::optional<PngFile> readPng(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return std::nullopt;
  PngFile file;
  std::vector<png_byte> rows;
  const bool decoded = decodePng(in, file, rows);
  // Closed before the result is tested, so a failed decode releases the file too.
  std::fclose(in);
  if (!decoded) return std::nullopt;
  file.picture.width = file.width;
  file.picture.height = file.height;
  // Writing the bound as i + 2 avoids unsigned wraparound when `rows` is empty.
  for (std::size_t i = 0; i + 2 < rows.size(); i += 3)
    file.picture.pixels.push_back({rows[i], rows[i + 1], rows[i + 2]});
  return file;
}

}  // namespace lattice::testing
