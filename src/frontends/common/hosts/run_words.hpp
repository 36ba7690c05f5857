#pragma once
// The words that the watched frontends (the window, the terminal, the web
// page) show about the run: the title with the build-up's progress or the
// playback's speed, and the notice that stands in the picture while it is
// still black. The figures come from the pace, at the speed of the run.

#include <cstdint>
#include <string>

#include "frontends/common/hosts/pace.hpp"
#include "platform/display_surface.hpp"
#include "platform/numeric.hpp"

namespace lattice {

// Where the text can hold more than ASCII (a UTF-8 locale, the window, the
// web page), the title uses the dash and the multiplication sign.
enum class TitleCharacters { Ascii, Unicode };

class RunWords {
 public:
  explicit RunWords(PaceSettings pace, TitleCharacters characters = TitleCharacters::Unicode)
      : pace_(pace), characters_(characters) {}

  // "lattice-cartoon — drawing 37 %": whole percent of the scene's commits,
  // rounded down, so 100 % shows only when the scene is complete.
  std::string drawingTitle(std::uint64_t commitsDone) const;
  // "lattice-cartoon — playing, speed ×2": frames a second against the
  // normal pace's start.
  std::string playingTitle(Single frameDelay) const;
  // The notice over the black start: what runs, when the first marks come,
  // how long the drawing takes, and the key that plays what is drawn.
  // Its lines end with '\n'.
  std::string startNotice() const;
  // The notice for a playback that began before anything was drawn.
  std::string emptyPlaybackNotice() const;

 private:
  // Between the program's name and the state.
  const char* dash() const { return characters_ == TitleCharacters::Unicode ? " \u2014 " : " - "; }

  Pace pace_;
  TitleCharacters characters_;
};

// "about 12 s", "about 4 min 47 s", "within a second".
std::string durationWords(double seconds);
// "2", "1.14", "1/4": a speed factor as a title shows it.
std::string speedWords(double factor);
// True while the page shows nothing at all.
bool pageIsBlack(const Page& page);

}  // namespace lattice
