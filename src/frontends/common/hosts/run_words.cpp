#include "frontends/common/hosts/run_words.hpp"

#include <algorithm>

#include "frontends/common/process/command_name.hpp"
#include "scene/scene.hpp"

namespace lattice {

namespace {

// Decimal digits of a whole number (std::to_string goes through printf in
// some C++ libraries, which the web page would then carry whole).
void appendNumber(std::string& text, unsigned long long number) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0) text += digits[--count];
}

// The nearest whole number, halves up, of a number that is not negative.
unsigned long long nearestWhole(double value) { return static_cast<unsigned long long>(value + 0.5); }

}  // namespace

std::string durationWords(double seconds) {
  const auto whole = nearestWhole(seconds);
  if (whole < 1) return "within a second";
  std::string text = "about ";
  if (whole >= 60) {
    appendNumber(text, whole / 60);
    text += " min";
    if (whole % 60 == 0) return text;
    text += ' ';
  }
  appendNumber(text, whole % 60);
  text += " s";
  return text;
}

std::string speedWords(double factor) {
  if (factor < 1) {
    // Slowed down by the left arrow: a whole fraction reads best (1/4).
    const double inverse = 1 / factor;
    const unsigned long long whole = nearestWhole(inverse);
    const double off = inverse - static_cast<double>(whole);
    if (off < 1e-6 * inverse && -off < 1e-6 * inverse) {
      std::string text = "1/";
      appendNumber(text, whole);
      return text;
    }
  }
  // Three significant figures, trailing zeros dropped (no printf: the web
  // page would carry its floating-point formatting for this alone).
  int decimals = 0;
  double scaled = factor;
  while (scaled < 100 && decimals < 15) {
    scaled *= 10;
    ++decimals;
  }
  std::string digits;
  appendNumber(digits, nearestWhole(scaled));
  if (decimals == 0) return digits;
  if (digits.size() <= static_cast<std::size_t>(decimals))
    digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  while (digits.back() == '0') digits.pop_back();
  if (digits.back() == '.') digits.pop_back();
  return digits;
}

bool pageIsBlack(const Page& page) {
  return std::all_of(page.begin(), page.end(), [](std::uint8_t attribute) { return attribute == 0; });
}

// The texts are put together by appending, without temporaries: the web
// page carries every string operation's code, and its size is kept small.
std::string RunWords::prefix() const {
  std::string text = kCommandName;
  text += characters_ == TitleCharacters::Unicode ? " \u2014 " : " - ";
  return text;
}

std::string RunWords::drawingTitle(std::uint64_t commitsDone) const {
  const std::uint64_t percent = std::min<std::uint64_t>(commitsDone, kSceneCommits) * 100 / kSceneCommits;
  std::string text = prefix();
  text += "drawing ";
  appendNumber(text, percent);
  text += " %";
  return text;
}

std::string RunWords::playingTitle(Single frameDelay) const {
  std::string text = prefix();
  text += "playing, speed ";
  text += characters_ == TitleCharacters::Unicode ? "\u00d7" : "x";
  text += speedWords(pace_.playbackSpeed(frameDelay));
  return text;
}

std::string RunWords::startNotice() const {
  const std::string firstMarks = durationWords(pace_.buildUpTime(Pace::kFirstMarkSeconds).count());
  const std::string whole = durationWords(pace_.buildUpTime(Pace::kBuildUpSeconds).count());
  std::string text = "Drawing the lattice, point by point.\nThe first marks appear ";
  if (firstMarks[0] == 'a') text += "after ";
  text += firstMarks;
  text += whole[0] == 'a' ? ",\nthe whole drawing takes " : ",\nthe whole drawing is done ";
  text += whole;
  text += ".\nEnter plays what is drawn so far.";
  return text;
}

std::string RunWords::emptyPlaybackNotice() const {
  std::string text =
      "Enter came before the first marks:\nthe six pages are empty, so it stays black.\n"
      "Esc ends; run again and wait ";
  text += durationWords(pace_.buildUpTime(Pace::kFirstMarkSeconds).count());
  text += '.';
  return text;
}

}  // namespace lattice
