#include "frontends/window/window_icon.hpp"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "frontends/window/window_icon_files.hpp"

namespace lattice {

namespace {

// Appends one icon as _NET_WM_ICON lists it: its width, its height, then its
// pixels row by row as 0xAARRGGBB, each in a long, as Xlib passes 32-bit
// properties. A file that libpng cannot read is left out.
void appendIcon(std::span<const unsigned char> file, std::vector<unsigned long>& property) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return;
  // Bytes B, G, R, A: on a little-endian machine already the word ARGB, but
  // the words are put together below to hold on any byte order.
  image.format = PNG_FORMAT_BGRA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return;
  }
  property.push_back(image.width);
  property.push_back(image.height);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    property.push_back(std::uint32_t{pixels[i + 3]} << 24 | std::uint32_t{pixels[i + 2]} << 16 |
                       std::uint32_t{pixels[i + 1]} << 8 | pixels[i]);
  }
}

}  // namespace

void setWindowIcon(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  std::vector<unsigned long> property;
  for (const std::span<const unsigned char> file : windowIconPngs()) appendIcon(file, property);
  if (property.empty()) return;
  Display* display = info.info.x11.display;
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(property.data()),
                  static_cast<int>(property.size()));
}

}  // namespace lattice
