/*
 * Draws the picture through pixmaps that stay in the X server. make() checks that the window's
 * visual fits, and present() hands the window's size and this object, as a sink, to the driver.
 * keep() brings one numbered pixmap up to date through send(), show() copies an area of it into
 * the window, and finish() pushes the queued requests out. The methods share pixmaps_, where 0
 * means that no pixmap exists yet, and one GC that serves both uploads and copies.
 */
#include "frontends/window/pixmap_presenter.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "frontends/window/x_session.hpp"

namespace lattice {

namespace {

Display* xDisplay(void* display) { return static_cast<Display*>(display); }

}  // namespace

std::unique_ptr<PixmapPresenter> PixmapPresenter::make(SDL_Window* window, Scaling scaling) {
  SDL_SysWMinfo info;
  // SDL reads the version before it fills the structure and refuses the call when it is not set.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return nullptr;
  const Visual* visual = attributes.visual;
  // Our pixels are 0xAARRGGBB words: the server must take them as they are.
  if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF ||
      (attributes.depth != 24 && attributes.depth != 32) || ImageByteOrder(display) != LSBFirst)
    return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<PixmapPresenter>(new PixmapPresenter(window, scaling, display, info.info.x11.window,
                                                              attributes.root, attributes.depth, attributes.visual));
}

PixmapPresenter::PixmapPresenter(SDL_Window* window, Scaling scaling, void* display, unsigned long xWindow,
                                 unsigned long root, int depth, void* visual)
    : PictureSink(true),
      window_(window),
      driver_(scaling),
      background_(window),
      display_(display),
      xWindow_(xWindow),
      root_(root),
      depth_(depth),
      visual_(visual) {
  // The pixmaps and the GC belong to the root window, not to the window:
  // another client's window may be destroyed under them, and what was made
  // on it after that would fail once more when it is freed. A GC serves
  // drawables of its own depth, which the root's may not be.
  Display* x = xDisplay(display_);
  // The GC takes its depth from this 1 x 1 pixmap and does not need it afterwards, so the pixmap
  // is freed at once.
  const Pixmap model = XCreatePixmap(x, root_, 1, 1, static_cast<unsigned>(depth_));
  XGCValues values{};
  // Otherwise every XCopyArea from a pixmap would make the server send an event back, exposure or
  // none.
  values.graphics_exposures = False;
  gc_ = XCreateGC(x, model, GCGraphicsExposures, &values);
  XFreePixmap(x, model);
}

PixmapPresenter::~PixmapPresenter() {
  freePixmaps();
  XFreeGC(xDisplay(display_), static_cast<GC>(gc_));
}

void PixmapPresenter::freePixmaps() {
  for (unsigned long& pixmap : pixmaps_) {
    if (pixmap) XFreePixmap(xDisplay(display_), pixmap);
    // Zero makes the next keep() create the pixmap again, at the size its place then has.
    pixmap = 0;
  }
}

void PixmapPresenter::send(unsigned long pixmap, const ScaledPage& picture, const PixelRect& area) {
  // A lost connection takes no more requests (Xlib's buffer is gone).
  bands_.send(picture, area, [&](const PixelRect& band, std::uint32_t* pixels) {
    if (XSession::lost()) return false;
    XImage* image = XCreateImage(xDisplay(display_), static_cast<Visual*>(visual_), static_cast<unsigned>(depth_),
                                 ZPixmap, 0, reinterpret_cast<char*>(pixels), static_cast<unsigned>(band.width),
                                 static_cast<unsigned>(band.height), 32, band.width * 4);
    if (!image) return false;
    // The pixels are copied into the request before this returns, so the band's memory can be used
    // again.
    XPutImage(xDisplay(display_), pixmap, static_cast<GC>(gc_), image, 0, 0, band.x, band.y,
              static_cast<unsigned>(band.width), static_cast<unsigned>(band.height));
    // XDestroyImage frees the data along with the structure unless the pointer is cleared first.
    image->data = nullptr;  // the band is ours
    XDestroyImage(image);
    return true;
  });
}

void PixmapPresenter::present(const DisplaySurface& display, bool framesFrozen) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  driver_.present(display, framesFrozen, width, height, *this);
}

bool PixmapPresenter::keep(int number, const ScaledPage& picture, const std::vector<PixelRect>& changed,
                           const PixelRect& place) {
  unsigned long& pixmap = pixmaps_[static_cast<std::size_t>(number)];
  // A new pixmap has undefined contents, so the whole picture is sent and `changed` is ignored;
  // later calls send only the changed areas.
  if (!pixmap) {
    pixmap = XCreatePixmap(xDisplay(display_), root_, static_cast<unsigned>(place.width),
                           static_cast<unsigned>(place.height), static_cast<unsigned>(depth_));
    send(pixmap, picture, {0, 0, place.width, place.height});
  } else {
    for (const PixelRect& area : changed) send(pixmap, picture, area);
  }
  return !XSession::lost();
}

void PixmapPresenter::show(int number, const ScaledPage&, const PixelRect& area, const PixelRect& place) {
  if (XSession::lost()) return;
  // `area` counts from the picture's corner, as the pixmap does, and the window position adds the
  // place's: an area at (12, 30) in a place at (160, 0) lands at (172, 30).
  XCopyArea(xDisplay(display_), pixmaps_[static_cast<std::size_t>(number)], xWindow_, static_cast<GC>(gc_), area.x,
            area.y, static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), place.x + area.x,
            place.y + area.y);
}

void PixmapPresenter::finish() {
  // XFlush sends what is queued without waiting for an answer, as XSync would.
  if (!XSession::lost()) XFlush(xDisplay(display_));
}

}  // namespace lattice
