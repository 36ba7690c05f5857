#pragma once
// What a window shows of the program's display: page 0, or, while page 0
// is still black, the notice of the run's words (what runs, when the first
// marks come; or that playback began before anything was drawn), drawn in
// the picture's own pixels on a surface of its own, so that it is scaled as
// the picture is.

#include <optional>

#include "frontends/common/hosts/run_words.hpp"
#include "platform/display_surface.hpp"
#include "platform/text_screen.hpp"

namespace lattice {

class NoticeOverlay {
 public:
  // The surface to present for `display`; `switched` is set when it is not
  // what the last call gave, and the window must be drawn again in full.
  // `withNotice` false: page 0 alone (a window that is not ours to speak in).
  const DisplaySurface& shown(const DisplaySurface& display, bool framesFrozen, bool withNotice, const RunWords& words,
                              bool& switched);

 private:
  enum class Notice { None, Start, EmptyPlayback };
  Notice notice_ = Notice::None;
  NoTextScreen text_;
  std::optional<DisplaySurface> surface_;
};

}  // namespace lattice
