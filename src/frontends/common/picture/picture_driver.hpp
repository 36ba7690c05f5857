#pragma once
// The one way a frame reaches the window, whatever draws it: the picture
// fitted to the output, the black bars, the page whose picture shows page
// 0, that picture in step with it, and what must change on the screen:
// all of it, or the areas that differ from what the window shows. The
// presenters are thin sinks (textures, pixmaps, the window's surface) for
// what this decides.

#include <vector>

#include "frontends/common/picture/page_pictures.hpp"
#include "frontends/common/picture/picture_placement.hpp"
#include "frontends/common/picture/shown_picture.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

class PictureSink {
 public:
  // A sink that keeps a copy of each page's picture of its own (a texture,
  // a pixmap), brought in step with keep(); else areas are shown straight
  // from our own pictures.
  explicit PictureSink(bool keepsPages) : keepsPages_(keepsPages) {}
  virtual ~PictureSink() = default;
  bool keepsPages() const { return keepsPages_; }

  // The layout changed: what is kept for the last one goes.
  virtual void relaid() {}
  // Paints an area of the output outside the picture black.
  virtual void clearBar(const PixelRect& bar) = 0;
  // Brings the sink's copy of page `number` in step with `picture`, of the
  // place's size: the `changed` areas, or all of it when the sink has no
  // copy yet. False when there is none to show.
  virtual bool keep(int, const ScaledPage&, const std::vector<PixelRect>&, const PixelRect&) { return true; }
  // Puts `area` (within the place) of page `number`'s picture on the
  // output at the same point of the place.
  virtual void show(int number, const ScaledPage& picture, const PixelRect& area, const PixelRect& place) = 0;
  // The frame is complete: it goes to the screen.
  virtual void finish() = 0;

 private:
  bool keepsPages_;
};

class PictureDriver {
 public:
  // `storage`: how the pictures of the pages are kept. A sink that keeps
  // copies of its own takes each area once, which the picture scales from
  // the page when asked; one that shows areas straight from our pictures
  // at every frame is better served by pictures kept whole.
  explicit PictureDriver(Scaling scaling, ScaledPage::Storage storage = ScaledPage::Storage::FromPage)
      : scaling_(scaling), pictures_(storage) {}

  // Draws page 0 of `display` on an output of this size through `sink`.
  void present(const DisplaySurface& display, bool framesFrozen, int width, int height, PictureSink& sink);

  // The output must be drawn again in full.
  void forget() { shown_.forget(); }

 private:
  Scaling scaling_;
  PagePictures pictures_;
  ShownPicture shown_;
  std::vector<PixelRect> changed_;
};

}  // namespace lattice
