#pragma once
// The black around the picture, painted by the X server: with the window's
// background set to black, the server fills every part of the window that
// the program never draws, so that black bars of any size cost no memory
// and no time of ours. Elsewhere than on X, nothing is done here.

#include <SDL_video.h>

#include "frontends/common/picture/picture_placement.hpp"

namespace lattice {

class WindowBackground {
 public:
  explicit WindowBackground(SDL_Window* window);

  // True when the server paints the window's background black.
  bool paintsBlack() const { return display_ != nullptr; }
  // Paints an area of the window with its background.
  void clear(const PixelRect& area) const;
  // Sends what is pending to the server.
  void flush() const;

 private:
  void* display_ = nullptr;  // the X connection (Display*)
  unsigned long window_ = 0;
};

}  // namespace lattice
