#include "frontends/common/hosts/run_words.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frontends/common/process/command_name.hpp"
#include "scene/scene.hpp"

namespace lattice {

std::string durationWords(double seconds) {
  const long whole = std::lround(seconds);
  if (whole < 1) return "within a second";
  if (whole < 60) return "about " + std::to_string(whole) + " s";
  const std::string minutes = "about " + std::to_string(whole / 60) + " min";
  return whole % 60 == 0 ? minutes : minutes + " " + std::to_string(whole % 60) + " s";
}

std::string speedWords(double factor) {
  char text[32];
  if (factor < 1) {
    // Slowed down by the left arrow: a whole fraction reads best (1/4).
    const double inverse = 1 / factor;
    const double whole = std::round(inverse);
    if (std::abs(inverse - whole) < 1e-6 * inverse) {
      std::snprintf(text, sizeof text, "1/%.0f", whole);
      return text;
    }
  }
  std::snprintf(text, sizeof text, factor >= 100 ? "%.0f" : "%.3g", factor);
  return text;
}

bool pageIsBlack(const Page& page) {
  return std::all_of(page.begin(), page.end(), [](std::uint8_t attribute) { return attribute == 0; });
}

std::string RunWords::prefix() const {
  return std::string(kCommandName) + (characters_ == TitleCharacters::Unicode ? " \u2014 " : " - ");
}

std::string RunWords::drawingTitle(std::uint64_t commitsDone) const {
  const std::uint64_t percent = std::min<std::uint64_t>(commitsDone, kSceneCommits) * 100 / kSceneCommits;
  return prefix() + "drawing " + std::to_string(percent) + " %";
}

std::string RunWords::playingTitle(Single frameDelay) const {
  const char* times = characters_ == TitleCharacters::Unicode ? "\u00d7" : "x";
  return prefix() + "playing, speed " + times + speedWords(pace_.playbackSpeed(frameDelay));
}

std::vector<std::string> RunWords::startNotice() const {
  const std::string firstMarks = durationWords(pace_.buildUpTime(Pace::kFirstMarkSeconds).count());
  const std::string whole = durationWords(pace_.buildUpTime(Pace::kBuildUpSeconds).count());
  return {
      "Drawing the lattice, point by point.",
      "The first marks appear " + (firstMarks.rfind("about", 0) == 0 ? "after " + firstMarks : firstMarks) + ",",
      whole.rfind("about", 0) == 0 ? "the whole drawing takes " + whole + "."
                                   : "the whole drawing is done " + whole + ".",
      "Enter plays what is drawn so far.",
  };
}

std::vector<std::string> RunWords::emptyPlaybackNotice() const {
  return {
      "Playback began before the first marks:",
      "the six pages are empty, so it stays black.",
      "Enter or Esc ends; run again and wait",
      "for the marks (" + durationWords(pace_.buildUpTime(Pace::kFirstMarkSeconds).count()) + ").",
  };
}

}  // namespace lattice
