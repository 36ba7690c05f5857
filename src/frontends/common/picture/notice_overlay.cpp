/*
 * Picks what the window presents: the display itself, or a surface of its own with a notice
 * plotted in light grey. The notice is drawn once, when the choice changes, and kept until the
 * next change; the words are read only then. The caller learns of the change through switched.
 */
#include "frontends/common/picture/notice_overlay.hpp"

#include "app/program.hpp"
#include "frontends/common/picture/notice_picture.hpp"

namespace lattice {

const DisplaySurface& NoticeOverlay::shown(const DisplaySurface& display, bool framesFrozen, bool withNotice,
                                           const RunWords& words, bool& switched) {
  const Notice wanted = !withNotice || !pageIsBlack(display.page(kDisplayPage)) ? Notice::None
                        : framesFrozen                                          ? Notice::EmptyPlayback
                                                                                : Notice::Start;
  switched = wanted != notice_;
  if (switched) {
    notice_ = wanted;
    surface_.reset();
    if (wanted != Notice::None) {
      // Light grey, the text colour of the screen the cartoon starts from.
      constexpr std::uint8_t kNoticeColour = 7;
      Page text{};
      drawNotice(wanted == Notice::Start ? words.startNotice() : words.emptyPlaybackNotice(), kNoticeColour, text);
      surface_.emplace(text_);
      surface_->SelectScreen(7, kDisplayPage, kDisplayPage);
      for (int row = 0; row < kScreenHeight; ++row)
        for (int column = 0; column < kScreenWidth; ++column)
          if (const std::uint8_t colour = text[static_cast<std::size_t>(row * kScreenWidth + column)])
            surface_->PlotPoint(Single(static_cast<float>(column)), Single(static_cast<float>(row)), colour);
    }
  }
  // The reference to the notice holds until a later call switches, which destroys that surface.
  return surface_ ? *surface_ : display;
}

}  // namespace lattice
