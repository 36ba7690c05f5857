#pragma once
// A looping animated GIF written frame by frame as the pages come: each page
// is shown from a moment on the timeline until the next page that differs
// from it, so a run of equal pages becomes one frame with a longer delay.
// Only the page on screen and the one written before it are held, however
// long the animation; each frame after the first covers only the rectangle
// in which it differs from the one before, drawn over it.
//
// GIF delays are whole hundredths of a second: each frame's time on screen
// is rounded to the nearest, and never below one.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/display_surface.hpp"

namespace lattice {

int gifDelayHundredths(double seconds);

class GifAnimation {
 public:
  // Starts the file: the screen of scaledSize(scale), the 16-colour palette
  // as the global colour table, and the loop extension (loop for ever).
  GifAnimation(std::FILE* out, int scale, const std::array<Rgb, 16>& palette);
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // `page` is on screen from `startSeconds` on. False once writing failed.
  bool show(const Page& page, double startSeconds);
  // The last page stays until `endSeconds`; writes it and the trailer.
  bool finish(double endSeconds);

  bool failed() const { return !error_.empty(); }
  // Why writing failed, e.g. "No space left on device".
  const std::string& error() const { return error_; }
  int framesWritten() const { return framesWritten_; }

 private:
  struct Output;
  bool writePending(double endSeconds);
  bool check(int gifResult);

  std::unique_ptr<Output> output_;
  int scale_;
  std::unique_ptr<Page> pending_;
  std::unique_ptr<Page> written_;  // the frame before pending_, once there is one
  double pendingStart_ = 0;
  int framesWritten_ = 0;
  std::string error_;
};

}  // namespace lattice
