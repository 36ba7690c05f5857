#pragma once
// Frames in the kitty graphics protocol: each sent once as an image with an
// id (24-bit RGB, zlib-compressed, in chunks), then shown as often as wanted
// by placing it at the cursor, which costs a few dozen bytes. The terminal
// answers nothing (q=2), so no answer ever waits in the input.

#include <array>
#include <string>

#include "platform/display_surface.hpp"

namespace lattice {

// The image of `page` at `scale`, stored under `id` (replacing any image
// that had it).
std::string kittyImage(const Page& page, const std::array<Rgb, 16>& palette, int scale, int id);
// Shows image `id` at the cursor, offset by (x, y) pixels within its cell,
// as the picture's one placement; the cursor stays.
std::string kittyPlacement(int id, int x, int y);
// Takes image `id` off the screen, keeping it for later.
std::string kittyRemovePlacement(int id);
// Takes image `id` off the screen and frees it.
std::string kittyDeleteImage(int id);

// Standard base64, with padding.
std::string base64(std::string_view bytes);

}  // namespace lattice
