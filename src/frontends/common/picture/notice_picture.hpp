#pragma once
// A notice drawn into a page, in the picture's own pixels: lines of 5 x 8
// glyphs (7 above the line, 1 below), centred, so that the window scales the words as it scales the
// picture. The glyphs cover what the notices say.

#include <cstdint>
#include <string_view>

#include "platform/display_surface.hpp"

namespace lattice {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 8;
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;
inline constexpr int kNoticeLineHeight = kGlyphHeight + 2;

// True where the notices can show the character.
bool hasGlyph(char character);

// Draws the lines of `text` (separated by '\n') into `page` in the
// palette's `colour`.
void drawNotice(std::string_view text, std::uint8_t colour, Page& page);

}  // namespace lattice
