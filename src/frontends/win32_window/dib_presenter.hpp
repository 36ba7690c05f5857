#pragma once
// The picture drawn by the CPU into a DIB section of the window's size, of
// which only the areas that changed are copied onto the window (BitBlt):
// the picture rules of every window (picture_placement.hpp), scaled as the
// Linux window scales them, pixel for pixel the same. The DIB holds what
// the window last showed, so a repaint (the window uncovered) is a copy
// of it, and only a new size draws everything again.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "frontends/common/picture/picture_driver.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

class DibPresenter final : private PictureSink {
 public:
  DibPresenter(HWND window, Scaling scaling);
  ~DibPresenter() override;
  DibPresenter(const DibPresenter&) = delete;
  DibPresenter& operator=(const DibPresenter&) = delete;

  // Draws page 0 of `display` and shows what changed. `framesFrozen`: the
  // frame pages no longer change (playback).
  void present(const DisplaySurface& display, bool framesFrozen);
  // Answers WM_PAINT from what was last drawn; false when the window has
  // another size than that, and must be presented again.
  bool paint();
  // The window must be drawn again in full.
  void invalidate() { driver_.forget(); }
  // A new drawing: nothing is kept of the pages of the last one.
  void startOver() { driver_ = PictureDriver(scaling_, ScaledPage::Storage::Kept); }

 private:
  void clearBar(const PixelRect& bar) override;
  void show(int number, const ScaledPage& picture, const PixelRect& area, const PixelRect& place) override;
  void finish() override;
  // A DIB of the window's client size; false for an empty window.
  bool fitToWindow();

  HWND window_;
  Scaling scaling_;
  PictureDriver driver_;
  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::uint32_t* pixels_ = nullptr;  // top-down rows, width_ apart
  int width_ = 0;
  int height_ = 0;
  std::vector<PixelRect> updates_;
};

}  // namespace lattice
