#include "frontends/common/hosts/run_words.hpp"

#include <algorithm>

#include "frontends/common/process/command_name.hpp"
#include "scene/scene.hpp"

namespace lattice {

namespace {

// The words are put together in a buffer of their own, and made a string
// once: the web page carries the code of every string operation it uses,
// and its size has a goal. (std::to_string and printf would bring the C
// library's number formatting along.)
class Text {
 public:
  Text& add(const char* text) {
    while (*text != '\0' && size_ < sizeof buffer_) buffer_[size_++] = *text++;
    return *this;
  }
  Text& add(char character) {
    if (size_ < sizeof buffer_) buffer_[size_++] = character;
    return *this;
  }
  Text& addNumber(unsigned long long number) {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0);
    while (count > 0) add(digits[--count]);
    return *this;
  }
  // The whole number `scaled` read with its last `decimals` digits after
  // the point, trailing zeros dropped: 1140 with 3 decimals is "1.14".
  Text& addFixed(unsigned long long scaled, int decimals) {
    char digits[24];
    int count = 0;
    for (; scaled != 0 || count <= decimals; scaled /= 10) digits[count++] = static_cast<char>('0' + scaled % 10);
    int last = 0;  // the lowest digit kept after the point
    while (last < decimals && digits[last] == '0') ++last;
    for (int i = count - 1; i >= last; --i) {
      add(digits[i]);
      if (i == decimals && i > last) add('.');
    }
    return *this;
  }
  Text& addDuration(double seconds);
  std::string str() const { return std::string(buffer_, size_); }

 private:
  char buffer_[192];
  std::size_t size_ = 0;
};

// The nearest whole number, halves up, of a number that is not negative.
unsigned long long nearestWhole(double value) { return static_cast<unsigned long long>(value + 0.5); }

Text& Text::addDuration(double seconds) {
  const auto whole = nearestWhole(seconds);
  if (whole < 1) return add("within a second");
  add("about ");
  if (whole >= 60) {
    addNumber(whole / 60).add(" min");
    if (whole % 60 == 0) return *this;
    add(' ');
  }
  return addNumber(whole % 60).add(" s");
}

void addSpeed(Text& text, double factor) {
  if (factor < 1) {
    // Slowed down by the left arrow: a whole fraction reads best (1/4).
    const double inverse = 1 / factor;
    const unsigned long long whole = nearestWhole(inverse);
    const double off = inverse - static_cast<double>(whole);
    if (off < 1e-6 * inverse && -off < 1e-6 * inverse) {
      text.add("1/").addNumber(whole);
      return;
    }
  }
  // Three significant figures.
  int decimals = 0;
  double scaled = factor;
  while (scaled < 100 && decimals < 15) {
    scaled *= 10;
    ++decimals;
  }
  text.addFixed(nearestWhole(scaled), decimals);
}

}  // namespace

std::string durationWords(double seconds) { return Text().addDuration(seconds).str(); }

std::string speedWords(double factor) {
  Text text;
  addSpeed(text, factor);
  return text.str();
}

bool pageIsBlack(const Page& page) {
  return std::all_of(page.begin(), page.end(), [](std::uint8_t attribute) { return attribute == 0; });
}

std::string RunWords::drawingTitle(std::uint64_t commitsDone) const {
  const std::uint64_t percent = std::min<std::uint64_t>(commitsDone, kSceneCommits) * 100 / kSceneCommits;
  Text text;
  text.add(kCommandName).add(dash()).add("drawing ").addNumber(percent).add(" %");
  return text.str();
}

std::string RunWords::playingTitle(Single frameDelay) const {
  Text text;
  text.add(kCommandName).add(dash()).add("playing, speed ");
  text.add(characters_ == TitleCharacters::Unicode ? "\u00d7" : "x");
  addSpeed(text, pace_.playbackSpeed(frameDelay));
  return text.str();
}

std::string RunWords::startNotice() const {
  const double firstMarks = pace_.buildUpTime(Pace::kFirstMarkSeconds).count();
  const double whole = pace_.buildUpTime(Pace::kBuildUpSeconds).count();
  Text text;
  text.add("Drawing the lattice, point by point.\nThe first marks appear ");
  if (nearestWhole(firstMarks) >= 1) text.add("after ");
  text.addDuration(firstMarks);
  text.add(nearestWhole(whole) >= 1 ? ",\nthe whole drawing takes " : ",\nthe whole drawing is done ");
  text.addDuration(whole).add(".\nEnter plays what is drawn so far.");
  return text.str();
}

std::string RunWords::emptyPlaybackNotice() const {
  Text text;
  text.add(
      "Enter came before the first marks:\nthe six pages are empty, so it stays black.\n"
      "Esc ends; run again and wait ");
  text.addDuration(pace_.buildUpTime(Pace::kFirstMarkSeconds).count()).add('.');
  return text.str();
}

}  // namespace lattice
