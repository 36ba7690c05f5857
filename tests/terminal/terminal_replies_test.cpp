// The terminal's answers taken out of the input: every answer understood
// wherever it is cut, and every key around them kept as it came.

#include "frontends/terminal/terminal_replies.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/terminal/graphics_picture.hpp"

namespace lattice {
namespace {

// What xterm as a VT340 answers to terminalQueries(), keys typed among it.
const std::string kXtermAnswers =
    "\x1b]4;0;rgb:0000/0000/0000\x1b\\"
    "\x1b]4;3;rgb:cdcd/cdcd/0000\x1b\\"
    "\x1b]4;12;rgb:5c5c/5c5c/ffff\x07"
    "x"
    "\x1b]11;rgb:ffff/ffff/ffff\x1b\\"
    "\x1b[4;680;800t"
    "\x1b[A"
    "\x1b[?63;1;2;4;6;9;15;16;22;28c";

// The answers come in one feed with two keys among them. The up arrow, "\x1b[A", opens with the
// same two bytes as the size and attributes answers, so the filter has to read on to the final
// byte to tell them apart.
TEST(ReplyFilter, TakesTheAnswersAndKeepsTheKeys) {
  ReplyFilter filter;
  std::string keys;
  filter.feed(kXtermAnswers, keys);
  EXPECT_EQ(keys, "x\x1b[A");
  EXPECT_FALSE(filter.pending());
  const TerminalReplies& replies = filter.replies();
  EXPECT_TRUE(replies.attributesSeen);
  EXPECT_TRUE(replies.sixel);
  EXPECT_FALSE(replies.kitty);
  EXPECT_EQ(replies.palette[0], (Rgb{0, 0, 0}));
  // Four hex digits are scaled down to one byte: cdcd is 52685, and 52685 / 257 = 205.
  EXPECT_EQ(replies.palette[3], (Rgb{205, 205, 0}));
  EXPECT_EQ(replies.palette[12], (Rgb{92, 92, 255}));
  EXPECT_FALSE(replies.palette[1].has_value());
  // The answer gives the height first, "4;680;800t", while PixelSize takes the width first.
  EXPECT_EQ(replies.textArea, (PixelSize{800, 680}));
  EXPECT_EQ(replies.background, "rgb:ffff/ffff/ffff");
  // Taking the change clears it, so the second call finds nothing new.
  EXPECT_TRUE(filter.takeTextAreaChange());
  EXPECT_FALSE(filter.takeTextAreaChange());
}

TEST(ReplyFilter, AnswersCutAnywhereComeOutTheSame) {
  // Both ends are included: at 0 and at the full size one of the two feeds is empty. The cuts
  // between fall inside numbers, and also between the Esc and the backslash that end a string, so
  // the filter must carry its state from feed to feed.
  for (std::size_t cut = 0; cut <= kXtermAnswers.size(); ++cut) {
    ReplyFilter filter;
    std::string keys;
    filter.feed(std::string_view(kXtermAnswers).substr(0, cut), keys);
    filter.feed(std::string_view(kXtermAnswers).substr(cut), keys);
    ASSERT_EQ(keys, "x\x1b[A") << cut;
    ASSERT_TRUE(filter.replies().sixel) << cut;
    ASSERT_EQ(filter.replies().palette[3], (Rgb{205, 205, 0})) << cut;
  }
}

struct AttributesCase {
  const char* answer;
  bool sixel;
};

TEST(ReplyFilter, SixelIsAttributeFourOnly) {
  // The digit 4 alone must not count: 64, 14 and 44 contain it, but none of them is attribute 4.
  for (const AttributesCase& c : {AttributesCase{"\x1b[?62;4c", true}, AttributesCase{"\x1b[?1;2c", false},
                                  AttributesCase{"\x1b[?4c", false},  // the first number is the class
                                  AttributesCase{"\x1b[?64;14;44c", false}}) {
    ReplyFilter filter;
    std::string keys;
    filter.feed(c.answer, keys);
    // The + 1 skips the Esc, so that a failure message does not send a live sequence to the
    // terminal it is printed on.
    EXPECT_EQ(filter.replies().sixel, c.sixel) << c.answer + 1;
    EXPECT_TRUE(filter.replies().attributesSeen);
    EXPECT_EQ(keys, "");
  }
}

TEST(ReplyFilter, KittyAnswersOnlyOkToOurQuery) {
  struct Case {
    const char* answer;
    bool kitty;
  };
  // The id has to be 31 as a whole number, so 310 with OK does not count, though it starts with
  // the same digits.
  for (const Case& c : {Case{"\x1b_Gi=31;OK\x1b\\", true}, Case{"\x1b_Gi=31;ENOTSUPPORTED:\x1b\\", false},
                        Case{"\x1b_Gi=310;OK\x1b\\", false}, Case{"\x1b_Gi=4700;EINVAL\x1b\\", false}}) {
    ReplyFilter filter;
    std::string keys;
    filter.feed(c.answer, keys);
    EXPECT_EQ(filter.replies().kitty, c.kitty) << c.answer + 1;
    EXPECT_EQ(keys, "") << c.answer + 1;  // never keys, errors included
  }
}

TEST(ReplyFilter, ColourNamesOfAnyDigitCount) {
  struct Case {
    const char* answer;
    std::optional<Rgb> colour;
  };
  // Each channel is scaled by the largest value its digits can hold: f is 15 of 15, so 255; 8 is 8
  // of 15, so 136; 80 is 128 of 255, so 128; 800 is 2048 of 4095, about 127.5, rounded to 128.
  // Five digits, a "#" form and letters that are not hex leave the colour unset.
  for (const Case& c :
       {Case{"\x1b]4;5;rgb:f/8/0\x1b\\", Rgb{255, 136, 0}}, Case{"\x1b]4;5;rgb:ff/80/00\x1b\\", Rgb{255, 128, 0}},
        Case{"\x1b]4;5;rgb:fff/800/000\x1b\\", Rgb{255, 128, 0}},
        Case{"\x1b]4;5;rgb:cdcd/0000/cdcd\x1b\\", Rgb{205, 0, 205}}, Case{"\x1b]4;5;rgb:cdcdc/0/0\x1b\\", std::nullopt},
        Case{"\x1b]4;5;#ff0000\x1b\\", std::nullopt}, Case{"\x1b]4;5;rgb:zz/00/00\x1b\\", std::nullopt}}) {
    ReplyFilter filter;
    std::string keys;
    filter.feed(c.answer, keys);
    EXPECT_EQ(filter.replies().palette[5], c.colour) << c.answer + 1;
    // An answer whose colour cannot be read is still an answer and must not turn into typed keys.
    EXPECT_EQ(keys, "");
  }
}

TEST(ReplyFilter, KeysAndUnfinishedSequencesStayKeys) {
  ReplyFilter filter;
  std::string keys;
  // Esc, Enter, the arrows and a function key pass as they are.
  filter.feed("\x1b\r\x1b[D\x1bOP\x1b[15~q", keys);
  EXPECT_EQ(keys, "\x1b\r\x1b[D\x1bOP\x1b[15~q");
  // A lone Esc at the end waits for what follows, and is a key when nothing does.
  keys.clear();
  filter.feed("\x1b", keys);
  EXPECT_EQ(keys, "");
  // pending() tells the caller that bytes are held back, which flush() then hands over as keys.
  EXPECT_TRUE(filter.pending());
  filter.flush(keys);
  EXPECT_EQ(keys, "\x1b");
  EXPECT_FALSE(filter.pending());
  // A string sequence that never ends is no answer: after its longest, it goes on as keys.
  keys.clear();
  filter.feed("\x1b]4;" + std::string(600, '1'), keys);
  // The 4 bytes of "\x1b]4;" and the 600 digits all come out, without a flush(): giving up on the
  // sequence loses nothing.
  EXPECT_EQ(keys.size(), 604u);
}

// A string sequence that is not one of the terminal's answers (a stray
// ESC ]) holds no key that could not be in an answer: a control byte, such
// as Enter or an arrow's Esc, lets it and everything before it go at once.
TEST(ReplyFilter, AStrayStringSequenceHoldsNoControlKey) {
  struct Case {
    std::vector<std::string> chunks;  // fed one after the other
    std::string keys;                 // what has come out after the last
    bool pending;
  };
  const std::vector<Case> cases = {
      {{"\x1b]", "\r"}, "\x1b]\r", false},
      {{"\x1b]", "abc", "\r"}, "\x1b]abc\r", false},
      {{"\x1b]4;1;rgb", "\x1b[A"}, "\x1b]4;1;rgb\x1b[A", false},
      {{"\x1b_Gi=31", "\x7f"}, "\x1b_Gi=31\x7f", false},
      {{"\x1b]", "\x1b"}, "", true},                  // an Esc that may start ST waits
      {{"\x1b]", "\x1b", "x"}, "\x1b]\x1bx", false},  // and is no ST when x follows
      {{"\x1b]", "ab"}, "", true},                    // printable: it may be an answer yet
  };
  for (const Case& c : cases) {
    ReplyFilter filter;
    std::string keys, row;
    for (const std::string& chunk : c.chunks) {
      filter.feed(chunk, keys);
      row += testing::PrintToString(chunk) + " ";
    }
    EXPECT_EQ(keys, c.keys) << row;
    EXPECT_EQ(filter.pending(), c.pending) << row;
  }
}

// The answers a question waits for are counted: the text area's size and
// the device attributes, each time they come, and nothing else.
TEST(ReplyFilter, CountsTheAwaitedAnswers) {
  ReplyFilter filter;
  std::string keys;
  filter.feed(kXtermAnswers, keys);
  EXPECT_EQ(filter.awaitedAnswers(), 2u);
  filter.feed("\x1b[4;680;800t\x1b]4;1;rgb:cdcd/0000/0000\x1b\\\x1b[A", keys);
  EXPECT_EQ(filter.awaitedAnswers(), 3u);
}

TEST(ReplyFilter, ANewTextAreaIsAChangeOnlyWhenItDiffers) {
  ReplyFilter filter;
  std::string keys;
  filter.feed("\x1b[4;384;640t", keys);
  EXPECT_TRUE(filter.takeTextAreaChange());
  filter.feed("\x1b[4;384;640t", keys);
  EXPECT_FALSE(filter.takeTextAreaChange());
  // A size of 0 x 0 neither counts as a change nor replaces the 640 x 384 known before.
  filter.feed("\x1b[4;0;0t", keys);  // said by a terminal that does not know
  EXPECT_FALSE(filter.takeTextAreaChange());
  EXPECT_EQ(filter.replies().textArea, (PixelSize{640, 384}));
  EXPECT_EQ(keys, "");
}

TEST(TerminalPalette, TheTerminalsWordWhereItGaveItElseXterms) {
  TerminalReplies replies;
  // Differs from the 205, 205, 0 that xterm gives for colour 3, so the check below can tell the
  // terminal's word from the default.
  replies.palette[3] = Rgb{170, 85, 0};
  const std::array<Rgb, 16> colours = terminalPalette(replies);
  EXPECT_EQ(colours[3], (Rgb{170, 85, 0}));
  EXPECT_EQ(colours[2], (Rgb{0, 205, 0}));
  EXPECT_EQ(colours[8], (Rgb{127, 127, 127}));
}

TEST(GraphicsFor, ChosenByHandOrByWhatTheTerminalSays) {
  TerminalReplies none, sixel, kitty, both;
  sixel.sixel = both.sixel = true;
  kitty.kitty = both.kitty = true;
  using C = GraphicsChoice;
  using K = GraphicsKind;
  // With the automatic choice the answers decide: no graphics without an answer, and kitty before
  // sixel when the terminal has both.
  EXPECT_EQ(graphicsFor(C::Automatic, none), std::nullopt);
  EXPECT_EQ(graphicsFor(C::Automatic, sixel), K::Sixel);
  EXPECT_EQ(graphicsFor(C::Automatic, kitty), K::Kitty);
  EXPECT_EQ(graphicsFor(C::Automatic, both), K::Kitty);
  // A choice by hand wins over the answers, even for graphics the terminal did not claim; Cells
  // turns graphics off though both are on offer.
  EXPECT_EQ(graphicsFor(C::Sixel, kitty), K::Sixel);
  EXPECT_EQ(graphicsFor(C::Kitty, none), K::Kitty);
  EXPECT_EQ(graphicsFor(C::Cells, both), std::nullopt);
}

TEST(TerminalQueries, AskTheDeviceAttributesLast) {
  const std::string queries = terminalQueries();
  // Terminals answer in the order they are asked, so once the attributes have come, an earlier
  // question still open will get no answer.
  EXPECT_TRUE(queries.ends_with("\x1b[c"));
  // The same id 31 that the filter demands in the answer; with another one here, kitty would never
  // be recognised.
  EXPECT_NE(queries.find("\x1b_Gi=31,"), std::string::npos);
  // Colour 15 is the last of the 16 that terminalPalette() fills.
  EXPECT_NE(queries.find("\x1b]4;15;?"), std::string::npos);
  EXPECT_NE(queries.find("\x1b]11;?"), std::string::npos);
  EXPECT_NE(queries.find("\x1b[14t"), std::string::npos);
}

}  // namespace
}  // namespace lattice
