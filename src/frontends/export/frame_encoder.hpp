#pragma once
// What every animated export does with its frames: it takes them one after
// another, each on screen from where the one before ended (the first from 0)
// until a moment on the timeline, and writes them in its own format.

#include <string>

#include "frontends/export/timeline.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

class FrameEncoder {
 public:
  virtual ~FrameEncoder() = default;

  // `page` is on screen until `end`. False once writing failed.
  virtual bool add(const Page& page, Ticks end) = 0;
  // Writes what the file still needs after its last frame.
  virtual bool finish() = 0;

  bool failed() const { return !error_.empty(); }
  // Why writing failed, e.g. "No space left on device".
  const std::string& error() const { return error_; }
  // The frames in the file.
  int framesWritten() const { return framesWritten_; }

 protected:
  // Keeps the first reason; returns false.
  bool fail(const std::string& reason) {
    if (error_.empty()) error_ = reason;
    return false;
  }
  void countFrames(int frames) { framesWritten_ += frames; }

 private:
  std::string error_;
  int framesWritten_ = 0;
};

}  // namespace lattice
