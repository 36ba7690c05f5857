/*
 * Builds the escape strings that send, place and remove images, and returns them for the caller to
 * write. A page is scaled to RGB pixels, compressed, turned into base64 and cut into chunks, each
 * wrapped as one command. The id given with the pixels is what the later commands name, so an
 * image has to be sent before it can be placed.
 */
#include "frontends/terminal/kitty_image.hpp"

#include <vector>

#include "frontends/terminal/scaled_frame.hpp"
#include "frontends/terminal/zlib_stream.hpp"

namespace lattice {

namespace {

// The protocol's largest chunk of base64 data.
constexpr std::size_t kChunk = 4096;
constexpr std::size_t kBytesPerPixel = 3;

std::string command(const std::string& keys, std::string_view payload = {}) {
  std::string out = "\x1b_G" + keys;
  if (!payload.empty()) {
    out += ';';
    out += payload;
  }
  out += "\x1b\\";
  return out;
}

}  // namespace

std::string base64(std::string_view bytes) {
  static constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t left = bytes.size() - at;
    // Three bytes make a 24-bit group, read as four 6-bit digits. Bytes past the end count as zero
    // and their digits become '=': the single byte 0x4D gives 0x4D0000, digits 19 and 16, so
    // "TQ==".
    std::uint32_t group = static_cast<std::uint8_t>(bytes[at]) << 16;
    if (left > 1) group |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8;
    if (left > 2) group |= static_cast<std::uint8_t>(bytes[at + 2]);
    out += kDigits[group >> 18 & 63];
    out += kDigits[group >> 12 & 63];
    out += left > 1 ? kDigits[group >> 6 & 63] : '=';
    out += left > 2 ? kDigits[group & 63] : '=';
  }
  return out;
}

std::string kittyImage(const Page& page, const std::array<Rgb, 16>& palette, int scale, int id) {
  const int width = frameWidth(scale), height = frameHeight(scale);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel);
  std::uint8_t* out = pixels.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = palette[frameAttribute(page, x, y, scale)];
      *out++ = c.red;
      *out++ = c.green;
      *out++ = c.blue;
    }
  }
  const std::string data = base64(zlibStream(pixels, kBytesPerPixel, static_cast<std::size_t>(width) * kBytesPerPixel));
  std::string result;
  // Only the first chunk carries the format, size and id; the others just continue it, so nothing
  // may come between them. 10000 characters go out as 4096, 4096 and 1808, with m=1, 1 and 0.
  for (std::size_t at = 0; at < data.size(); at += kChunk) {
    const bool more = at + kChunk < data.size();
    std::string keys = at == 0 ? "a=t,t=d,f=24,o=z,s=" + std::to_string(width) + ",v=" + std::to_string(height) +
                                     ",i=" + std::to_string(id) + ",q=2,"
                               : "";
    keys += more ? "m=1" : "m=0";
    result += command(keys, std::string_view(data).substr(at, kChunk));
  }
  return result;
}

std::string kittyPlacement(int id, int x, int y) {
  // The fixed p=1 makes a second placement of the same image move the first instead of adding
  // another.
  return command("a=p,i=" + std::to_string(id) + ",p=1,X=" + std::to_string(x) + ",Y=" + std::to_string(y) +
                 ",C=1,q=2");
}

std::string kittyRemovePlacement(int id) { return command("a=d,d=i,i=" + std::to_string(id) + ",p=1,q=2"); }

std::string kittyDeleteImage(int id) { return command("a=d,d=I,i=" + std::to_string(id) + ",q=2"); }

}  // namespace lattice
