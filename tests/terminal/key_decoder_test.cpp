// The terminal's key decoder: byte sequences in, keyboard buffer entries out.

#include "frontends/terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace lattice {
namespace {

using Keys = std::vector<KeyEntry>;

// A key is the pair of character and scan code. Enter and Esc carry both, while the arrows have
// character 0 and are told apart by the scan code alone.
constexpr KeyEntry kEnter{13, 0x1C};
constexpr KeyEntry kEsc{27, 0x01};
constexpr KeyEntry kLeft{0, 0x4B};
constexpr KeyEntry kRight{0, 0x4D};
constexpr KeyEntry kUp{0, 0x48};
constexpr KeyEntry kDown{0, 0x50};

// The scan code stays 0 for a plain character, so ch('\r') would not equal kEnter, whose scan code
// is 0x1C.
KeyEntry ch(char c) { return KeyEntry{static_cast<std::uint8_t>(c), 0}; }
KeyEntry ext(std::uint8_t scan) { return KeyEntry{0, scan}; }

// Feeds each read in turn, then lets the input go quiet (a flush).
Keys decode(const std::vector<std::string>& reads) {
  // One decoder serves all the reads, so a sequence cut by a read's end goes on in the next:
  // "\x1b[" then "D" is still one arrow. No flush comes between reads, since that would drop the
  // first half.
  TerminalKeyDecoder decoder;
  Keys keys;
  for (const std::string& read : reads) {
    for (const char byte : read) {
      // A byte yields at most one key, perhaps one begun earlier. In "\x1b\x1b" the first Esc has
      // to come out while the second ESC is fed, because the single flush below can give just one
      // more.
      if (auto key = decoder.feed(static_cast<std::uint8_t>(byte))) keys.push_back(*key);
    }
  }
  if (auto key = decoder.flush()) keys.push_back(*key);
  return keys;
}

// Spells both numbers of each key in decimal, so that a failure is readable even for control
// codes: {kEsc, kLeft} becomes "{27,1}{0,75}". An empty list becomes an empty text, which is how
// cases that expect no key are compared.
std::string describe(const Keys& keys) {
  std::string text;
  for (const KeyEntry& key : keys) {
    text += '{';
    text += std::to_string(key.character);
    text += ',';
    text += std::to_string(key.scanCode);
    text += '}';
  }
  return text;
}

// Each string in reads stands for one read from the terminal. The expected keys include whatever
// the closing flush in decode() gives.
struct DecodeCase {
  const char* name;
  std::vector<std::string> reads;
  Keys expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase. Without it a failing parameter would be printed as the raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, GivesTheKeysOfTheBytes) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(describe(decode(c.reads)), describe(c.expected)) << c.name;
}

// Some literals are broken in two because a hex escape takes in every hex digit after it: "\x1b"
// "D" is two bytes, "\x1bD" would be one oversized escape. NUL needs std::string(1, '\0'), as a
// literal would end at it. In the X10 mouse case the three bytes after ESC [ M are CR, ESC and D,
// chosen so that a decoder that stopped skipping too soon would give Enter or Esc.
INSTANTIATE_TEST_SUITE_P(
    Keys, DecodeTable,
    ::testing::Values(
        DecodeCase{"carriage return is Enter", {"\r"}, {kEnter}},
        DecodeCase{"line feed is Ctrl+J, not Enter", {"\n"}, {ch('\n')}},
        DecodeCase{"keypad Enter in application mode", {"\x1bOM"}, {kEnter}},
        DecodeCase{"lone Esc after a quiet spell", {"\x1b"}, {kEsc}},
        DecodeCase{"two Esc presses", {"\x1b\x1b"}, {kEsc, kEsc}},
        DecodeCase{"Esc then an arrow", {"\x1b\x1b[D"}, {kEsc, kLeft}},
        DecodeCase{"arrows, CSI form", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, {kUp, kDown, kRight, kLeft}},
        DecodeCase{"arrows, SS3 form", {"\x1bOA\x1bOB\x1bOC\x1bOD"}, {kUp, kDown, kRight, kLeft}},
        DecodeCase{"arrow with explicit parameter 1", {"\x1b[1D"}, {kLeft}},
        DecodeCase{"Shift+arrows are the arrows", {"\x1b[1;2D\x1b[1;2C"}, {kLeft, kRight}},
        DecodeCase{"Ctrl+arrows have their own PC codes", {"\x1b[1;5D\x1b[1;5C"}, {ext(0x73), ext(0x74)}},
        DecodeCase{"Alt+arrows are no key of the program's", {"\x1b[1;3D\x1b[1;3C"}, {}},
        DecodeCase{"split read inside an arrow", {"\x1b[", "D"}, {kLeft}},
        DecodeCase{"split read after the ESC", {"\x1b", "[C"}, {kRight}},
        DecodeCase{"split read inside the modifiers", {"\x1b[1;", "5D"}, {ext(0x73)}},
        DecodeCase{"Home End, xterm and vt220 forms",
                   {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH\x1bOF"},
                   {ext(0x47), ext(0x4F), ext(0x47), ext(0x4F), ext(0x47), ext(0x4F)}},
        DecodeCase{"Insert Delete PageUp PageDown",
                   {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
                   {ext(0x52), ext(0x53), ext(0x49), ext(0x51)}},
        DecodeCase{"F1 to F4 in SS3 form", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {ext(0x3B), ext(0x3C), ext(0x3D), ext(0x3E)}},
        DecodeCase{"F5 to F12",
                   {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"},
                   {ext(0x3F), ext(0x40), ext(0x41), ext(0x42), ext(0x43), ext(0x44), ext(0x85), ext(0x86)}},
        DecodeCase{"Shift+F1 and Ctrl+F12", {"\x1b[1;2P\x1b[24;5~"}, {ext(0x54), ext(0x8A)}},
        DecodeCase{"Linux console F1 and F5", {"\x1b[[A\x1b[[E"}, {ext(0x3B), ext(0x3F)}},
        DecodeCase{"Shift+Tab", {"\x1b[Z"}, {ext(0x0F)}},
        DecodeCase{"printable characters", {"aZ 7~"}, {ch('a'), ch('Z'), ch(' '), ch('7'), ch('~')}},
        DecodeCase{"the letters of the arrow strings alone", {"[D", "OC"}, {ch('['), ch('D'), ch('O'), ch('C')}},
        DecodeCase{"control codes are themselves", {"\x03\x01\t"}, {ch('\x03'), ch('\x01'), ch('\t')}},
        DecodeCase{"NUL is Ctrl+@, never the Ctrl+Break entry", {std::string(1, '\0')}, {ext(0x03)}},
        DecodeCase{"Backspace", {"\x7f"}, {KeyEntry{8, 0x0E}}},
        DecodeCase{
            "keypad digits in application mode", {"\x1bOp\x1bOy\x1bOk\x1bOX"}, {ch('0'), ch('9'), ch('+'), ch('=')}},
        DecodeCase{"Esc at once followed by a letter is Alt+letter", {"\x1bx", "q"}, {ch('q')}},
        DecodeCase{"Alt+Enter is not Enter", {"\x1b\r"}, {}},
        DecodeCase{"unknown CSI dropped whole", {"\x1b[99~x\x1b[1;2;3Dy\x1b[?25hz"}, {ch('x'), ch('y'), ch('z')}},
        DecodeCase{"unknown SS3 dropped whole", {"\x1bOZ\x1bO5M!"}, {ch('!')}},
        DecodeCase{"focus and SGR mouse reports dropped", {"\x1b[I\x1b[O\x1b[<0;12;7M\x1b[<0;12;7m."}, {ch('.')}},
        DecodeCase{"X10 mouse report dropped with its raw bytes",
                   {"\x1b[M"
                    "\r\x1b"
                    "D",
                    "k"},
                   {ch('k')}},
        DecodeCase{"overlong sequence dropped whole", {"\x1b[" + std::string(40, '1') + "D."}, {ch('.')}},
        DecodeCase{"control byte breaks a sequence off and counts itself", {"\x1b[1;\r"}, {kEnter}},
        DecodeCase{"UTF-8 characters dropped whole",
                   {"\xc3\xa9"
                    "a\xe2\x96\x80"
                    "b\xf0\x9f\x98\x80"},
                   {ch('a'), ch('b')}},
        DecodeCase{"UTF-8 split over reads",
                   {"\xe2\x96",
                    "\x80"
                    "c"},
                   {ch('c')}},
        DecodeCase{"stray continuation and invalid bytes dropped",
                   {"\x80\xbf\xff\xc0"
                    "d"},
                   {ch('d')}},
        DecodeCase{"truncated UTF-8 then a key",
                   {"\xe2\x96"
                    "e"},
                   {ch('e')}},
        DecodeCase{"incomplete sequence at a quiet spell is dropped", {"\x1b[1;5"}, {}},
        DecodeCase{"ESC [ at a quiet spell (Alt+[) is no key", {"\x1b["}, {}}));

TEST(KeyDecoder, HoldsALoneEscUntilTheFlush) {
  TerminalKeyDecoder decoder;
  // ESC may be the start of a longer sequence, so no key can be given yet.
  EXPECT_FALSE(decoder.feed(0x1B).has_value());
  EXPECT_TRUE(decoder.pending());
  const auto key = decoder.flush();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(*key, kEsc);
  EXPECT_FALSE(decoder.pending());
  // The first flush used the Esc up; a second quiet spell must not repeat it.
  EXPECT_FALSE(decoder.flush().has_value());
}

TEST(KeyDecoder, FlushInsideASequenceLeaksNothingOfIt) {
  // The quiet spell cuts "ESC [ D" after "ESC [": the "D" that follows is a
  // plain letter, never half an arrow.
  TerminalKeyDecoder decoder;
  decoder.feed(0x1B);
  decoder.feed('[');
  EXPECT_FALSE(decoder.flush().has_value());
  const auto key = decoder.feed('D');
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(*key, ch('D'));
}

// Counts the places where the bytes spell a key that the program acts on,
// in any form the decoder may accept, flushes aside; an upper bound on how
// often that key may come out.
struct Spellings {
  int enter = 0, esc = 0, left = 0, right = 0;
};

// flushAfter runs parallel to bytes: entry i tells whether the decoder was flushed right after
// byte i.
Spellings countSpellings(const std::vector<std::uint8_t>& bytes, const std::vector<bool>& flushAfter) {
  Spellings s;
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Counts a CR wherever it stands, even after ESC, where the decoder drops it as Alt+Enter. The
    // count may be too high but must not be too low.
    if (bytes[i] == '\r') ++s.enter;
    if (bytes[i] != 0x1B) continue;
    // The end test comes first and keeps bytes[i + 1] within the array. The last byte counts as
    // flushed because the test ends each run with a flush.
    if (i + 1 == n || flushAfter[i] || bytes[i + 1] == 0x1B) ++s.esc;
    if (i + 2 < n && bytes[i + 1] == 'O') {
      if (bytes[i + 2] == 'M') ++s.enter;
      if (bytes[i + 2] == 'D') ++s.left;
      if (bytes[i + 2] == 'C') ++s.right;
    }
    // ESC [ or ESC O, parameter bytes, then the final byte.
    if (i + 1 < n && (bytes[i + 1] == '[' || bytes[i + 1] == 'O')) {
      // Bytes 0x30 to 0x3F are the digits and : ; < = > ?. For ESC [ 1 ; 5 D at i = 0, j goes from
      // 2 to 5 and finds the D, so a left is counted although the decoder gives Ctrl+Left its own
      // code.
      std::size_t j = i + 2;
      while (j < n && bytes[j] >= 0x30 && bytes[j] <= 0x3F) ++j;
      if (j < n && bytes[j] == 'D') ++s.left;
      if (j < n && bytes[j] == 'C') ++s.right;
    }
  }
  return s;
}

TEST(KeyDecoder, RandomInputNeverMakesUpTheProgramsKeys) {
  // The fixed seed repeats the same bytes on every execution. All runs draw from this one
  // generator, so replaying run N alone means drawing the bytes of the runs before it too.
  std::mt19937 random(20240611);
  // Bytes drawn mostly from those that escape sequences are made of, so that
  // near-misses of the real sequences are frequent.
  const std::string alphabet = "\x1b\x1b\x1b[[[OOO0123456789;;;ABCDHFMPQRSZ~~j<?\r\n\x03\x7f\xc3\xa9\xe2\x80 az";
  constexpr int kRuns = 2000;
  constexpr int kBytesPerRun = 1500;  // three million bytes in all
  for (int run = 0; run < kRuns; ++run) {
    std::vector<std::uint8_t> bytes(kBytesPerRun);
    std::vector<bool> flushAfter(kBytesPerRun);
    for (int i = 0; i < kBytesPerRun; ++i) {
      // One byte in four comes from the full range 0 to 255; the rest come from the alphabet,
      // where repeated characters are drawn more often.
      const bool anyByte = random() % 4 == 0;
      bytes[static_cast<std::size_t>(i)] = anyByte ? static_cast<std::uint8_t>(random() & 0xFF)
                                                   : static_cast<std::uint8_t>(alphabet[random() % alphabet.size()]);
      flushAfter[static_cast<std::size_t>(i)] = random() % 23 == 0;
    }
    // A fresh decoder for each run keeps leftovers of one run out of the next, whose spellings are
    // counted from its own bytes alone.
    TerminalKeyDecoder decoder;
    Spellings seen;
    // Takes the result of feed and flush alike. Enter and Esc are recognised by character whatever
    // the scan code, which is the stricter check; an arrow needs character 0 as well, since that
    // is shared by all the extended keys.
    auto count = [&](std::optional<KeyEntry> key) {
      if (!key) return;
      if (key->character == 13) ++seen.enter;
      if (key->character == 27) ++seen.esc;
      if (key->character == 0 && key->scanCode == 0x4B) ++seen.left;
      if (key->character == 0 && key->scanCode == 0x4D) ++seen.right;
      EXPECT_FALSE(*key == (KeyEntry{0, 0})) << "the Ctrl+Break entry came out";
    };
    for (int i = 0; i < kBytesPerRun; ++i) {
      count(decoder.feed(bytes[static_cast<std::size_t>(i)]));
      // The flush must follow the feed of the same byte, as countSpellings assumes when it counts
      // an ESC at i with flushAfter[i] set.
      if (flushAfter[static_cast<std::size_t>(i)]) count(decoder.flush());
    }
    count(decoder.flush());
    const Spellings spelled = countSpellings(bytes, flushAfter);
    // At most, not equal: a spelled key may rightly be swallowed, such as a CR inside a mouse
    // report.
    ASSERT_LE(seen.enter, spelled.enter) << "run " << run;
    ASSERT_LE(seen.esc, spelled.esc) << "run " << run;
    ASSERT_LE(seen.left, spelled.left) << "run " << run;
    ASSERT_LE(seen.right, spelled.right) << "run " << run;
  }
}

TEST(KeyDecoder, InputWithoutTheirBytesNeverGivesTheProgramsKeys) {
  // No ESC and no CR: then nothing may come out as Enter, Esc or an arrow,
  // and every printable byte comes out as itself (only an escape sequence
  // could swallow one).
  std::mt19937 random(7);
  // A single decoder takes the whole million bytes, so any state that a byte wrongly left behind
  // would show up in the bytes after it.
  TerminalKeyDecoder decoder;
  for (int i = 0; i < 1'000'000; ++i) {
    std::uint8_t byte;
    // Draws again until the byte is neither ESC nor CR, leaving 254 possible values.
    do byte = static_cast<std::uint8_t>(random() & 0xFF);
    while (byte == 0x1B || byte == '\r');
    const auto key = decoder.feed(byte);
    // Without an ESC there is no held key to release. A UTF-8 character may be cut short here, and
    // that must give nothing either.
    if (i % 97 == 0) {
      ASSERT_FALSE(decoder.flush().has_value());
    }
    // Holds even straight after an unfinished UTF-8 character: 0xE2 followed by 'e' must still
    // give 'e'. It also fails if a lone byte such as 0x9B, the one-byte form of ESC [, were taken
    // as the start of a sequence.
    if (byte >= 0x20 && byte <= 0x7E) {
      ASSERT_TRUE(key.has_value());
      ASSERT_EQ(*key, ch(static_cast<char>(byte)));
    }
    // Bytes outside the printable range may give no key, as stray UTF-8 bytes do.
    if (!key) continue;
    ASSERT_NE(key->character, 13);
    ASSERT_NE(key->character, 27);
    ASSERT_FALSE(key->character == 0 && (key->scanCode == 0x4B || key->scanCode == 0x4D));
  }
}

}  // namespace
}  // namespace lattice
