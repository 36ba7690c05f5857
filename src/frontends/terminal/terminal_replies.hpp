#pragma once
// What the terminal says about itself. At the start of the picture the
// program asks (terminalQueries()): whether it draws kitty graphics, the
// colours of its 16-colour palette and its default background, the size of
// its text area in pixels,
// and last its Primary Device Attributes, which every terminal answers, so
// that their answer says all the others have come. The answers arrive in
// the same stream as typed keys, whenever the terminal sends them: a
// ReplyFilter takes them out of that stream, for as long as the program
// runs, so that a late answer never turns into keys.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display_surface.hpp"

namespace lattice {

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct TerminalReplies {
  bool attributesSeen = false;  // the Primary Device Attributes have come
  bool sixel = false;           // attribute 4 among them
  bool kitty = false;           // the kitty graphics query was answered OK
  // The terminal's colours 0 to 15 (ANSI order), each where it said it.
  std::array<std::optional<Rgb>, 16> palette{};
  std::optional<PixelSize> textArea;  // from CSI 14 t
  // The default background colour as the terminal said it ("rgb:ffff/ffff/ffff"),
  // to give it back at the end.
  std::optional<std::string> background;
};

// The terminal's 16 colours (ANSI order): as it said them, the rest as
// xterm's standard palette has them.
std::array<Rgb, 16> terminalPalette(const TerminalReplies& replies);

// The questions, in the order that makes the last answer mean "done";
// `kitty`: the kitty graphics query among them.
std::string terminalQueries(bool kitty = true);
// Sets the terminal's default background, which also fills its border (OSC 11).
std::string setDefaultBackground(std::string_view colourName);
// Only the size of the text area in pixels (asked again after a resize).
std::string_view textAreaQuery();

// The image id of the kitty graphics query: an id no picture uses.
inline constexpr int kKittyQueryId = 31;

class ReplyFilter {
 public:
  // Takes bytes from the terminal; appends to `keys` every byte that is not
  // part of an answer. An unfinished sequence is held for the next call.
  void feed(std::string_view bytes, std::string& keys);
  // The input has gone quiet: what is held goes out as keys after all.
  void flush(std::string& keys);
  bool pending() const { return !held_.empty(); }
  // How many answers of the text area's size and of the device attributes
  // have been taken: the answers a question waits for.
  std::uint64_t awaitedAnswers() const { return awaitedAnswers_; }

  const TerminalReplies& replies() const { return replies_; }
  // True once after an answer that changes what the picture can be (a new
  // text area size).
  bool takeTextAreaChange();

 private:
  // Longer than any answer: a sequence this long is not one.
  static constexpr std::size_t kLongestReply = 512;

  // The length of the sequence at the start of `text` and whether it is an
  // answer (taken in); 0 when it is unfinished.
  std::size_t take(std::string_view text, bool& answer);
  bool takeControlSequence(std::string_view body);
  bool takeOperatingSystemCommand(std::string_view body);
  bool takeApplicationProgramCommand(std::string_view body);

  std::string held_;
  TerminalReplies replies_;
  bool textAreaChanged_ = false;
  std::uint64_t awaitedAnswers_ = 0;
};

}  // namespace lattice
