/*
 * Draws points into an active page while a possibly different visual page is on show. The surface
 * starts in text mode, where clearing and printing go to the text screen; the first successful
 * SelectScreen moves it to graphics for good. PlotPoint needs that switch, then maps through the
 * window if one is set and clips to the screen. Page writes raise visualPageChanged only on the
 * visual page, so a picture can be built unseen and then copied or selected.
 */
#include "platform/display_surface.hpp"

#include <algorithm>
#include <cstring>

namespace lattice {

namespace {

constexpr PixelPoint kViewportCentre{160, 100};
// The viewport is always the whole screen; the scales use its size less one.
constexpr int kViewportLastColumn = kScreenWidth - 1;
constexpr int kViewportLastRow = kScreenHeight - 1;

bool isPageNumber(int page) { return page >= 0 && page < kPageCount; }
bool isByte(int value) { return value >= 0 && value <= 255; }
bool isAttribute(int value) { return value >= 0 && value <= 15; }

// Called before any state changes, so a rejected call leaves the surface as it was.
void failUnless(bool condition) {
  if (!condition) [[unlikely]]
    raiseRunTimeError(RunTimeFault::IllegalFunctionCall);
}

}  // namespace

// Holds a reference, so the text screen must outlive the surface.
DisplaySurface::DisplaySurface(TextScreen& textScreen) : textScreen_(textScreen) {}

void DisplaySurface::SelectScreen(int mode, int activePage, int visualPage) {
  failUnless(isByte(mode) && isByte(activePage) && isByte(visualPage));
  // Repeating the current selection keeps even the foreground colour, which any other accepted
  // call resets to 15.
  if (graphicsMode_ && mode == kGraphicsMode && activePage == activePage_ && visualPage == visualPage_) return;
  // Mode 7 is the only graphics mode this display offers.
  failUnless(mode == kGraphicsMode && isPageNumber(activePage) && isPageNumber(visualPage));
  // Read before the switch, which sets graphicsMode_.
  const bool switching = !graphicsMode_;
  if (switching) switchToGraphicsMode();
  foregroundColour_ = 15;
  const bool visualChanged = switching || visualPage != visualPage_;
  activePage_ = activePage;
  visualPage_ = visualPage;
  if (visualChanged && observer_) observer_->visualPageChanged();
}

void DisplaySurface::switchToGraphicsMode() {
  graphicsMode_ = true;
  for (Page& page : pages_) page.fill(0);
  palette_ = kStandardPalette;
  window_ = WorldWindow{};
  currentPixel_ = kViewportCentre;
}

void DisplaySurface::ClearScreen() {
  if (!graphicsMode_) {
    textScreen_.clear();
    return;
  }
  pages_[static_cast<std::size_t>(activePage_)].fill(0);
  currentPixel_ = kViewportCentre;
  notifyIfVisual(activePage_);
}

void DisplaySurface::SetColours(int foreground, std::optional<int> background) {
  failUnless(isAttribute(foreground));
  failUnless(!background || isAttribute(*background));
  foregroundColour_ = foreground;
  if (background) {
    // Recolours every pixel of attribute 0 without touching a page: background 1 makes them {0, 0,
    // 170}.
    palette_[0] = kStandardPalette[static_cast<std::size_t>(*background)];
    if (graphicsMode_ && observer_) observer_->visualPageChanged();
  }
}

void DisplaySurface::SetWindow(Single x1, Single y1, Single x2, Single y2, int orientationFlag) {
  // Equal edges would make a scale below divide by zero.
  failUnless(!(Extended(x1) == Extended(x2)) && !(Extended(y1) == Extended(y2)));
  WorldWindow window;
  window.inForce = true;
  window.x1 = std::min(x1.value(), x2.value());
  window.x2 = std::max(x1.value(), x2.value());
  window.y1 = std::min(y1.value(), y2.value());
  window.y2 = std::max(y1.value(), y2.value());
  window.yUpward = orientationFlag == 0;
  // Computed in Extended, then held as binary64.
  window.scaleX = (Extended(kViewportLastColumn) / (Extended::fromDouble(window.x2) - Extended::fromDouble(window.x1)))
                      .roundToDouble();
  window.scaleY = (Extended(kViewportLastRow) / (Extended::fromDouble(window.y2) - Extended::fromDouble(window.y1)))
                      .roundToDouble();
  window_ = window;
}

// With corners (-1, -1) and (1, 1) and y upward, the scales are 159.5 and 99.5, so (0, 0) gives
// 159.5 and 99.5, ties that round to even: pixel (160, 100). The result is not clipped.
PixelPoint DisplaySurface::mapToPixel(Single x, Single y) const {
  if (!window_.inForce) return {Extended(x).roundToInt32(), Extended(y).roundToInt32()};
  const Extended column = (Extended(x) - Extended::fromDouble(window_.x1)) * Extended::fromDouble(window_.scaleX);
  const Extended row = window_.yUpward
                           ? (Extended::fromDouble(window_.y2) - Extended(y)) * Extended::fromDouble(window_.scaleY)
                           : (Extended(y) - Extended::fromDouble(window_.y1)) * Extended::fromDouble(window_.scaleY);
  return {column.roundToInt32(), row.roundToInt32()};
}

void DisplaySurface::PlotPoint(Single x, Single y, int colour) {
  failUnless(graphicsMode_ && isByte(colour));
  // Reported before mapping and clipping, so the observer also gets off-screen points, with the
  // colour as passed.
  if (observer_) observer_->pointPlotted(x, y, colour);
  const PixelPoint pixel = mapToPixel(x, y);
  // Moves even when the point is then clipped.
  currentPixel_ = pixel;
  if (pixel.column < 0 || pixel.column > kViewportLastColumn || pixel.row < 0 || pixel.row > kViewportLastRow) return;
  // Colours 16 to 255 are accepted but stored as 15.
  const auto attribute = static_cast<std::uint8_t>(colour > 15 ? 15 : colour);
  pages_[static_cast<std::size_t>(activePage_)][static_cast<std::size_t>(pixel.row * kScreenWidth + pixel.column)] =
      attribute;
  notifyIfVisual(activePage_);
}

void DisplaySurface::CopyPage(int source, int destination) {
  failUnless(isPageNumber(source) && isPageNumber(destination));
  // memcpy must not be given overlapping ranges.
  if (source == destination) return;
  std::memcpy(pages_[static_cast<std::size_t>(destination)].data(), pages_[static_cast<std::size_t>(source)].data(),
              kPageBytes);
  notifyIfVisual(destination);
}

void DisplaySurface::PrintLine(std::string_view text) {
  // Glyphs are drawn only on the text screen; the program never prints in
  // the graphics mode.
  if (!graphicsMode_) textScreen_.printLine(text);
}

void DisplaySurface::notifyIfVisual(int page) {
  if (page == visualPage_ && observer_) observer_->visualPageChanged();
}

}  // namespace lattice
