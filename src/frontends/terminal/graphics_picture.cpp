/*
 * Chooses between kitty graphics, sixel and cells, fits the frame to the text area, and appends to
 * the caller's string the escape sequences that show a page. A resize sets the layout and drops
 * the kept images; each render then finds or encodes its page through entryFor and draws it unless
 * it is already on screen. The layout starts at scale 0, so render sends nothing until a resize
 * has found room.
 */
#include "frontends/terminal/graphics_picture.hpp"

#include <algorithm>

#include "frontends/terminal/kitty_image.hpp"
#include "frontends/terminal/scaled_frame.hpp"
#include "frontends/terminal/sixel_image.hpp"

namespace lattice {

// An explicit choice is taken without a look at the replies; deniedGraphics is where it is held
// against them.
std::optional<GraphicsKind> graphicsFor(GraphicsChoice choice, const TerminalReplies& replies) {
  switch (choice) {
    case GraphicsChoice::Kitty:
      return GraphicsKind::Kitty;
    case GraphicsChoice::Sixel:
      return GraphicsKind::Sixel;
    case GraphicsChoice::Cells:
      return std::nullopt;
    case GraphicsChoice::Automatic:
      break;
  }
  if (replies.kitty) return GraphicsKind::Kitty;
  if (replies.sixel) return GraphicsKind::Sixel;
  return std::nullopt;
}

std::optional<std::string> deniedGraphics(GraphicsChoice choice, const TerminalReplies& replies, bool kittyAsked) {
  // Until the attributes answer has been seen, a missing capability proves nothing. Kitty's
  // silence counts below only if it was asked.
  if (!replies.attributesSeen) return std::nullopt;
  if (choice == GraphicsChoice::Sixel && !replies.sixel)
    return "--graphics sixel: the terminal says it shows no sixel images";
  if (choice == GraphicsChoice::Kitty && kittyAsked && !replies.kitty)
    return "--graphics kitty: the terminal did not answer the kitty graphics query";
  return std::nullopt;
}

// Returns an empty size, meaning unknown, when a count or size is not positive or a cell would
// come out under one pixel or over kLargestCellPixels.
PixelSize believableTextArea(int columns, int rows, PixelSize area) {
  if (columns <= 0 || rows <= 0 || area.width <= 0 || area.height <= 0) return {};
  const int cellWidth = area.width / columns, cellHeight = area.height / rows;
  if (cellWidth <= 0 || cellHeight <= 0 || cellWidth > kLargestCellPixels || cellHeight > kLargestCellPixels) return {};
  return area;
}

GraphicsLayout layoutGraphics(int columns, int rows, PixelSize area, bool spareLastRow) {
  GraphicsLayout layout;
  area = believableTextArea(columns, rows, area);
  if (area.width <= 0) return layout;
  const int cellWidth = area.width / columns, cellHeight = area.height / rows;
  const int width = columns * cellWidth, height = rows * cellHeight;
  // With 80 x 25 cells of 10 x 20 pixels and a spared row, 480 of the 500 pixel rows are usable:
  // scale 2 gives 640 x 480, x is 80, and y drops from 10 to 0, so the frame starts at column 8,
  // row 0.
  const int usable = (spareLastRow ? rows - 1 : rows) * cellHeight;
  layout.scale = std::min({width / frameWidth(1), usable / frameHeight(1), kLargestGraphicsScale});
  if (layout.scale <= 0) return GraphicsLayout{};
  // Centred in the whole text area, unless that reaches into a spared row.
  const int x = (width - frameWidth(layout.scale)) / 2;
  const int y = std::min((height - frameHeight(layout.scale)) / 2, usable - frameHeight(layout.scale));
  layout.column = x / cellWidth;
  layout.offsetX = x % cellWidth;
  layout.row = y / cellHeight;
  layout.offsetY = y % cellHeight;
  return layout;
}

GraphicsPicture::GraphicsPicture(GraphicsKind kind, std::string black)
    : kind_(kind), black_(std::move(black)), entries_(kKept) {}

bool GraphicsPicture::resize(int columns, int rows, PixelSize area, std::string& out) {
  // The kept images were encoded for the old scale and offsets, so none may be matched under the
  // new layout.
  forget(out);
  layout_ = layoutGraphics(columns, rows, area, kind_ == GraphicsKind::Sixel);
  clearPending_ = true;
  return layout_.scale > 0;
}

void GraphicsPicture::forget(std::string& out) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].lastUse != 0 && kind_ == GraphicsKind::Kitty) out += kittyDeleteImage(kittyId(i));
    // Zero keeps entryFor from matching the page still stored here.
    entries_[i].lastUse = 0;
    entries_[i].sixel.clear();
  }
  shown_ = kNone;
}

std::size_t GraphicsPicture::entryFor(const Page& page, const std::array<Rgb, 16>& palette, std::string& out) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (entry.lastUse != 0 && entry.page == page && entry.palette == palette) {
      entry.lastUse = ++uses_;
      return i;
    }
  }
  // Empty entries have lastUse 0, and uses_ is raised before it is stored, so they are filled
  // before a held page is replaced.
  const auto oldest =
      static_cast<std::size_t>(std::min_element(entries_.begin(), entries_.end(),
                                                [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; }) -
                               entries_.begin());
  Entry& entry = entries_[oldest];
  entry.page = page;
  entry.palette = palette;
  entry.lastUse = ++uses_;
  if (kind_ == GraphicsKind::Kitty) {
    // Sent under the id of the page it replaces, which the terminal then
    // forgets; if that page is the one on screen, so is its placement.
    if (shown_ == oldest) shown_ = kNone;
    out += kittyImage(page, palette, layout_.scale, kittyId(oldest));
  } else {
    entry.sixel = sixelImage(page, palette, SixelFrame{layout_.scale, layout_.offsetX, layout_.offsetY});
  }
  return oldest;
}

void GraphicsPicture::render(const Page& page, const std::array<Rgb, 16>& palette, std::string& out) {
  if (layout_.scale <= 0) return;
  if (clearPending_) {
    // The background is set before the erase, which on many terminals fills with the current
    // colour.
    out += "\x1b[0;" + black_ + "m\x1b[2J";
    clearPending_ = false;
  }
  const std::size_t entry = entryFor(page, palette, out);
  // Same pixels and colours as on screen: nothing to send.
  if (entry == shown_) return;
  // The layout counts cells from 0, the cursor sequence from 1.
  out += "\x1b[" + std::to_string(layout_.row + 1) + ';' + std::to_string(layout_.column + 1) + 'H';
  if (kind_ == GraphicsKind::Kitty) {
    // The new placement first, then the old one away: never a moment of
    // black between the two.
    out += kittyPlacement(kittyId(entry), layout_.offsetX, layout_.offsetY);
    if (shown_ != kNone) out += kittyRemovePlacement(kittyId(shown_));
  } else {
    out += entries_[entry].sixel;
  }
  shown_ = entry;
}

void GraphicsPicture::redrawAll(std::string& out) {
  forget(out);
  // With the images forgotten, the next render clears the screen, encodes its page again and
  // places it.
  clearPending_ = true;
}

void GraphicsPicture::close(std::string& out) {
  forget(out);
  out += "\x1b[2J";  // a sixel image is part of the screen's cells: wiped with them
  clearPending_ = true;
}

}  // namespace lattice
