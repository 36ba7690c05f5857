/*
 * Keeps a 32-bit copy of the window's picture in memory and moves the changed parts of it to the
 * screen. present sizes the bitmap and hands this object to the driver as its sink; the callbacks
 * clearBar and show write pixels and note each rectangle in updates_, and finish copies those
 * rectangles to the window. paint answers a repaint from the same bitmap without going through the
 * driver.
 */
#include "frontends/win32_window/dib_presenter.hpp"

#include <algorithm>

namespace lattice {

DibPresenter::DibPresenter(HWND window, Scaling scaling)
    : PictureSink(false), window_(window), scaling_(scaling), driver_(scaling, ScaledPage::Storage::Kept) {}

// The DC's first bitmap goes back in before the DC is deleted, since GDI does not delete a bitmap
// that is still selected into a DC.
DibPresenter::~DibPresenter() {
  if (memory_) {
    SelectObject(memory_, previous_);
    DeleteDC(memory_);
  }
  if (bitmap_) DeleteObject(bitmap_);
}

bool DibPresenter::fitToWindow() {
  RECT client{};
  GetClientRect(window_, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return false;
  // The same size keeps the bitmap and its pixels, which the driver's partial updates build on.
  if (bitmap_ && width == width_ && height == height_) return true;
  if (!memory_) memory_ = CreateCompatibleDC(nullptr);
  // 32 bits a pixel, top-down: each pixel is 0x00RRGGBB, the pictures' own.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // The old bitmap is still whole here, so a failed creation leaves pixels_, width_ and height_
  // matching each other.
  if (!bitmap) return false;
  if (bitmap_) {
    SelectObject(memory_, previous_);
    DeleteObject(bitmap_);
  }
  bitmap_ = bitmap;
  previous_ = SelectObject(memory_, bitmap_);
  pixels_ = static_cast<std::uint32_t*>(bits);
  width_ = width;
  height_ = height;
  // The new bitmap starts without the old picture, so the driver must draw all of it again.
  driver_.forget();
  return true;
}

void DibPresenter::present(const DisplaySurface& display, bool framesFrozen) {
  if (!fitToWindow()) return;
  updates_.clear();
  driver_.present(display, framesFrozen, width_, height_, *this);
}

void DibPresenter::clearBar(const PixelRect& bar) {
  for (int y = bar.y; y < bar.y + bar.height; ++y) {
    std::uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * width_ + bar.x;
    std::fill(row, row + bar.width, 0u);
  }
  updates_.push_back(bar);
}

// `area` is relative to the picture and `place` is where the picture lies in the window: with
// place.x 40 and area.x 8 the copy starts at column 48.
void DibPresenter::show(int, const ScaledPage& picture, const PixelRect& area, const PixelRect& place) {
  const int x = place.x + area.x;
  const int y = place.y + area.y;
  picture.copyArea(area, pixels_ + static_cast<std::ptrdiff_t>(y) * width_ + x, width_);
  updates_.push_back({x, y, area.width, area.height});
}

void DibPresenter::finish() {
  if (updates_.empty()) return;
  // Our writes to the DIB's memory are done before GDI reads it.
  GdiFlush();
  HDC screen = GetDC(window_);
  if (!screen) return;
  for (const PixelRect& area : updates_)
    BitBlt(screen, area.x, area.y, area.width, area.height, memory_, area.x, area.y, SRCCOPY);
  ReleaseDC(window_, screen);
}

// BeginPaint and EndPaint run even when the bitmap does not fit, because they validate the window;
// without them WM_PAINT would keep coming. A bitmap of another size is not copied: the area turns
// black and false asks the caller to present again.
bool DibPresenter::paint() {
  PAINTSTRUCT paint{};
  HDC screen = BeginPaint(window_, &paint);
  RECT client{};
  GetClientRect(window_, &client);
  const bool current = bitmap_ && client.right - client.left == width_ && client.bottom - client.top == height_;
  if (screen) {
    const RECT& area = paint.rcPaint;
    if (current)
      BitBlt(screen, area.left, area.top, area.right - area.left, area.bottom - area.top, memory_, area.left, area.top,
             SRCCOPY);
    else
      FillRect(screen, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  EndPaint(window_, &paint);
  return current;
}

}  // namespace lattice
