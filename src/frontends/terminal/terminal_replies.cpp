/*
 * Builds the questions sent to the terminal and picks their answers out of the typed input.
 * ReplyFilter::feed() adds new bytes to those held back, passes plain bytes on as keys and lets
 * take() measure each sequence that starts with Esc. By its kind, take() hands the body to one of
 * three parsers, which store what they learn in replies_ and say whether it was an answer. What is
 * not an answer goes to the keys unchanged and in order; what is unfinished stays held until more
 * bytes or flush() come.
 */
#include "frontends/terminal/terminal_replies.hpp"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "frontends/terminal/colour_depth.hpp"

namespace lattice {

namespace {

constexpr char kEsc = '\x1b';

// The kitty graphics query: a one-pixel image that is only checked, never
// stored or shown.
constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kTextAreaQuery = "\x1b[14t";
constexpr std::string_view kAttributesQuery = "\x1b[c";

// The numbers of "4;600;800", empty when any part is not a number.
std::vector<int> numbers(std::string_view text) {
  std::vector<int> result;
  while (true) {
    const std::size_t end = std::min(text.find(';'), text.size());
    int value = 0;
    const auto [next, error] = std::from_chars(text.data(), text.data() + end, value);
    // An empty part is no number either, so "4;" and "" both give an empty result.
    if (error != std::errc{} || next != text.data() + end) return {};
    result.push_back(value);
    if (end == text.size()) return result;
    text.remove_prefix(end + 1);
  }
}

// One channel of "rgb:RRRR/GGGG/BBBB", 1 to 4 hexadecimal digits, as 0-255.
std::optional<int> channel(std::string_view digits) {
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  unsigned value = 0;
  const auto [next, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc{} || next != digits.data() + digits.size()) return std::nullopt;
  // Scales by the largest value of that many digits, rounded to nearest: "8" gives (8 * 255 + 7) /
  // 15 = 136, and "ffff" gives 255.
  const unsigned largest = (1u << (4 * digits.size())) - 1;
  return static_cast<int>((value * 255 + largest / 2) / largest);
}

std::optional<Rgb> rgbColourName(std::string_view text) {
  if (!text.starts_with("rgb:")) return std::nullopt;
  text.remove_prefix(4);
  const std::size_t first = text.find('/');
  const std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  // A third slash would end up in the blue part, where channel() refuses it.
  const auto r = channel(text.substr(0, first)), g = channel(text.substr(first + 1, second - first - 1)),
             b = channel(text.substr(second + 1));
  if (!r || !g || !b) return std::nullopt;
  return Rgb{static_cast<std::uint8_t>(*r), static_cast<std::uint8_t>(*g), static_cast<std::uint8_t>(*b)};
}

}  // namespace

std::string terminalQueries(bool kitty) {
  std::string queries(kitty ? kKittyQuery : "");
  for (int colour = 0; colour < 16; ++colour) queries += "\x1b]4;" + std::to_string(colour) + ";?\x1b\\";
  queries += "\x1b]11;?\x1b\\";
  queries += kTextAreaQuery;
  queries += kAttributesQuery;
  return queries;
}

std::string_view textAreaQuery() { return kTextAreaQuery; }

std::array<Rgb, 16> terminalPalette(const TerminalReplies& replies) {
  std::array<Rgb, 16> colours = kXtermPalette;
  for (std::size_t i = 0; i < colours.size(); ++i)
    if (replies.palette[i]) colours[i] = *replies.palette[i];
  return colours;
}

std::string setDefaultBackground(std::string_view colourName) {
  return "\x1b]11;" + std::string(colourName) + "\x1b\\";
}

void ReplyFilter::feed(std::string_view bytes, std::string& keys) {
  held_ += bytes;
  std::size_t at = 0;
  while (at < held_.size()) {
    if (held_[at] != kEsc) {
      keys += held_[at++];
      continue;
    }
    bool answer = false;
    const std::size_t length = take(std::string_view(held_).substr(at), answer);
    if (length == 0) {
      // Only the Esc is let go at this point; the bytes after it are then scanned again from the
      // start, so a later Esc among them can still begin an answer.
      if (held_.size() - at <= kLongestReply) break;  // unfinished: wait for the rest
      keys += held_[at++];                            // too long for an answer: the key decoder's to judge
      continue;
    }
    if (!answer) keys.append(held_, at, length);
    at += length;
  }
  // Drops what was dealt with, so that an unfinished sequence moves to the front, where the next
  // call's bytes join it.
  held_.erase(0, at);
}

void ReplyFilter::flush(std::string& keys) {
  keys += held_;
  held_.clear();
}

bool ReplyFilter::takeTextAreaChange() { return std::exchange(textAreaChanged_, false); }

std::size_t ReplyFilter::take(std::string_view text, bool& answer) {
  // A lone Esc may be the key or the start of a sequence, so it is held until the next byte or
  // flush() decides.
  if (text.size() < 2) return 0;
  const char kind = text[1];
  if (kind == '[') {
    for (std::size_t i = 2; i < text.size(); ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (byte >= 0x40 && byte <= 0x7E) {
        // The body keeps its final byte, so it is never empty: for Esc "[?62;4c" the loop stops at
        // i = 7 and passes on the six characters "?62;4c".
        answer = takeControlSequence(text.substr(2, i - 1));
        return i + 1;
      }
      // The length stops short of the breaking byte, which feed() then looks at afresh: an Esc
      // there can begin a sequence of its own.
      if (byte < 0x20 || byte > 0x7E) return i;  // broken off: not ours
    }
    return 0;
  }
  if (kind == ']' || kind == '_') {
    for (std::size_t i = 2; i < text.size(); ++i) {
      const bool bell = text[i] == '\a' && kind == ']';
      const bool stringEnd = text[i] == kEsc && i + 1 < text.size() && text[i + 1] == '\\';
      // An Esc at the very end may be the first half of the string's end, so wait for the byte
      // after it.
      if (text[i] == kEsc && i + 1 == text.size()) return 0;
      // An answer is printable to its end: Enter, an arrow's Esc or another
      // control byte is a key, and what came before it too.
      const auto byte = static_cast<unsigned char>(text[i]);
      if (!bell && !stringEnd && (byte < 0x20 || byte == 0x7F)) return i;
      if (bell || stringEnd) {
        const std::string_view body = text.substr(2, i - 2);
        answer = kind == ']' ? takeOperatingSystemCommand(body) : takeApplicationProgramCommand(body);
        return i + (bell ? 1 : 2);
      }
    }
    return 0;
  }
  return 1;  // Esc and something else: a key
}

bool ReplyFilter::takeControlSequence(std::string_view body) {
  const char final = body.back();
  body.remove_suffix(1);
  if (final == 'c' && body.starts_with('?')) {
    const std::vector<int> attributes = numbers(body.substr(1));
    // Set even when the numbers cannot be read, since the answer's arrival alone says that the
    // questions before it are done.
    replies_.attributesSeen = true;
    ++awaitedAnswers_;
    // The first number is the terminal's class, not an attribute, so it is skipped: "?62;4c" means
    // sixel, "?4c" does not.
    for (std::size_t i = 1; i < attributes.size(); ++i) replies_.sixel = replies_.sixel || attributes[i] == 4;
    return true;
  }
  if (final == 't' && body.starts_with("4;")) {
    const std::vector<int> size = numbers(body);
    if (size.size() != 3) return false;
    ++awaitedAnswers_;
    // The height comes before the width: "4;600;800" is 800 wide and 600 high.
    const PixelSize area{size[2], size[1]};
    // A zero or unchanged size has still been counted as an answer, so whoever waits for the count
    // goes on, but no change is reported.
    if (area.width > 0 && area.height > 0 && area != replies_.textArea) {
      replies_.textArea = area;
      textAreaChanged_ = true;
    }
    return true;
  }
  return false;
}

bool ReplyFilter::takeOperatingSystemCommand(std::string_view body) {
  if (body.starts_with("11;")) {
    // Kept only as a colour, to be sent back as it came.
    const std::string_view colourName = body.substr(3);
    if (rgbColourName(colourName)) replies_.background = std::string(colourName);
    return true;
  }
  if (!body.starts_with("4;")) return false;
  body.remove_prefix(2);
  const std::size_t split = body.find(';');
  if (split == std::string_view::npos) return false;
  const std::vector<int> index = numbers(body.substr(0, split));
  if (index.size() != 1) return false;
  // A colour number outside the palette is taken as an answer and dropped. A colour that cannot be
  // read leaves its entry empty, and terminalPalette() then keeps xterm's.
  if (index[0] >= 0 && index[0] < 16)
    replies_.palette[static_cast<std::size_t>(index[0])] = rgbColourName(body.substr(split + 1));
  return true;
}

bool ReplyFilter::takeApplicationProgramCommand(std::string_view body) {
  if (!body.starts_with('G')) return false;
  const std::size_t split = body.find(';');
  // Between the G and the semicolon: in "Gi=31;OK" the split is at 5, which leaves the four
  // characters "i=31".
  std::string_view keys = body.substr(1, split == std::string_view::npos ? body.size() : split - 1);
  const std::string_view message = split == std::string_view::npos ? "" : body.substr(split + 1);
  const std::string ourId = "i=" + std::to_string(kKittyQueryId);
  bool ours = false;
  while (!keys.empty()) {
    const std::size_t comma = std::min(keys.find(','), keys.size());
    // Compared as a whole key, so that "i=310" is not mistaken for the query's id.
    ours = ours || keys.substr(0, comma) == ourId;
    // The last key has no comma after it, so the step is cut to what is left.
    keys.remove_prefix(std::min(comma + 1, keys.size()));
  }
  if (ours && message == "OK") replies_.kitty = true;
  return true;  // the answers to our images, errors among them, are never keys
}

}  // namespace lattice
