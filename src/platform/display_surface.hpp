#pragma once
// The display surface: eight 320 x 200 pages of 4-bit attributes, the page
// selection, the palette, the world window and the text screen that the
// program starts from. Its operations keep the names the program uses.
//
// How page 0 reaches a real screen is not its business: it tells a
// DisplayObserver when something changes, and a frontend reads the pages.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/numeric.hpp"
#include "platform/text_screen.hpp"

namespace lattice {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kPageBytes = kScreenWidth * kScreenHeight;
inline constexpr int kPageCount = 8;
inline constexpr int kDisplayPage = 0;
inline constexpr int kGraphicsMode = 7;

using Page = std::array<std::uint8_t, kPageBytes>;

struct Rgb {
  std::uint8_t red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The standard palette of the 200-line 16-colour mode: the IBM RGBI colours.
inline constexpr std::array<Rgb, 16> kStandardPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

// Told about every plotted point and every change to the visual page; the
// plot trace and the frontends' presentation hang here.
class DisplayObserver {
 public:
  virtual ~DisplayObserver() = default;
  virtual void pointPlotted(Single /*x*/, Single /*y*/, int /*colour*/) {}
  virtual void visualPageChanged() {}
};

struct PixelPoint {
  std::int32_t column = 0;
  std::int32_t row = 0;
};

class DisplaySurface {
 public:
  explicit DisplaySurface(TextScreen& textScreen);

  void setObserver(DisplayObserver* observer) { observer_ = observer; }

  void SelectScreen(int mode, int activePage, int visualPage);
  void ClearScreen();
  void SetColours(int foreground, std::optional<int> background = std::nullopt);
  void SetWindow(Single x1, Single y1, Single x2, Single y2, int orientationFlag);
  void PlotPoint(Single x, Single y, int colour);
  void CopyPage(int source, int destination);
  void PrintLine(std::string_view text);

  // World to pixel, with the window in force (exposed for the tests of the
  // mapping; PlotPoint uses it).
  PixelPoint mapToPixel(Single x, Single y) const;

  bool inGraphicsMode() const { return graphicsMode_; }
  int activePage() const { return activePage_; }
  int visualPage() const { return visualPage_; }
  int foregroundColour() const { return foregroundColour_; }
  const std::array<Rgb, 16>& palette() const { return palette_; }
  const Page& page(int number) const { return pages_[static_cast<std::size_t>(number)]; }
  PixelPoint currentPixel() const { return currentPixel_; }
  double scaleX() const { return window_.scaleX; }
  double scaleY() const { return window_.scaleY; }
  bool windowInForce() const { return window_.inForce; }

 private:
  struct WorldWindow {
    bool inForce = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool yUpward = true;
    double scaleX = 1, scaleY = 1;
  };

  void switchToGraphicsMode();
  void notifyIfVisual(int page);

  TextScreen& textScreen_;
  DisplayObserver* observer_ = nullptr;
  bool graphicsMode_ = false;
  std::array<Page, kPageCount> pages_{};
  int activePage_ = 0;
  int visualPage_ = 0;
  int foregroundColour_ = 7;
  std::array<Rgb, 16> palette_ = kStandardPalette;
  WorldWindow window_;
  PixelPoint currentPixel_;
};

}  // namespace lattice
