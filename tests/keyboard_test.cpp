// Key strings, the type-ahead buffer and PollKey.

#include "platform/keyboard.hpp"

#include <gtest/gtest.h>

#include "frontends/common/hosts/key_script.hpp"
#include "platform/run_time_error.hpp"

namespace lattice {
namespace {

const KeyString kEnter = KeyString::ofCode(13);
const KeyString kEsc = KeyString::ofCode(27);

// An extended key is two characters, a zero and then its scan code. 0x4B is also the code of 'K',
// so the left arrow's second character equals Shift+K's only one; length tells the two keys apart.
TEST(KeyString, SecondCharacterIsEmptyForShortStrings) {
  struct Case {
    KeyString key;
    KeyString second;
  };
  const Case cases[] = {
      {KeyString(), KeyString()},
      {kEnter, KeyString()},
      {kEsc, KeyString()},
      {KeyString::ofCode('K'), KeyString()},  // Shift+K: one character
      {KeyString::extended(0x4B), KeyString::ofCode('K')},
      {KeyString::extended(0x4D), KeyString::ofCode('M')},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key.secondCharacter(), c.second) << c.key.text();
}

TEST(KeyString, EqualityNeedsTheSameLengthAndBytes) {
  EXPECT_EQ(KeyString::ofCode(13), kEnter);
  // The extended key holds the bytes 0 and 13, so its last byte matches Enter but its length does
  // not.
  EXPECT_FALSE(KeyString::extended(13) == kEnter);
  // One zero byte against two: a comparison that stopped at a zero, or ignored length, would call
  // these equal.
  EXPECT_FALSE(KeyString::ofCode(0) == KeyString::extended(0));
  EXPECT_FALSE(KeyString() == KeyString::ofCode(0));
  // The explicit length 2 is needed, since a plain C string would end at the leading zero.
  EXPECT_EQ(KeyString::extended(0x4B).text(), std::string("\0K", 2));
}

// Positions count from 1. A count past the end is cut short and a start past the end gives the
// empty string, but a start of 0 or a negative count throws.
TEST(KeyString, SubstringRules) {
  const KeyString left = KeyString::extended(0x4B);
  EXPECT_EQ(left.substring(1, 2), left);
  EXPECT_EQ(left.substring(1, 5), left);
  EXPECT_EQ(left.substring(1, 1), KeyString::ofCode(0));
  EXPECT_EQ(left.substring(3, 1), KeyString());
  EXPECT_EQ(left.substring(2, 0), KeyString());
  EXPECT_THROW(left.substring(0, 1), RunTimeError);
  EXPECT_THROW(left.substring(1, -1), RunTimeError);
  EXPECT_THROW(KeyString::ofCode(256), RunTimeError);
  EXPECT_THROW(KeyString::ofCode(-1), RunTimeError);
}

TEST(TypeAheadBuffer, HoldsFifteenKeysInOrderAndDropsTheSixteenth) {
  TypeAheadBuffer buffer;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(buffer.push({static_cast<std::uint8_t>('a' + i), 0}));
  // The refused key must leave no trace: the fifteen pops below return 'a' to 'o', and the next
  // finds nothing.
  EXPECT_FALSE(buffer.push({'z', 0}));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(buffer.pop()->character, 'a' + i);
  EXPECT_FALSE(buffer.pop().has_value());
  // Wrapping around the ring keeps the order.
  for (int round = 0; round < 40; ++round) {
    buffer.push({static_cast<std::uint8_t>(round), 1});
    buffer.push({static_cast<std::uint8_t>(round + 100), 1});
    EXPECT_EQ(buffer.pop()->character, round);
    EXPECT_EQ(buffer.pop()->character, round + 100);
  }
}

TEST(PollKey, ReturnsOneKeyPerPollAndDropsCtrlBreak) {
  // Three entries are due at poll 1 but each poll returns one key, so K comes out at poll 3 and
  // Esc, due then, waits until poll 4.
  ScriptedKeyFeed feed(parseKeyScript("1:ctrl-break,1:enter,1:left,1:K,3:esc,4:ctrl-break").keys);
  Keyboard keyboard(feed);
  EXPECT_EQ(keyboard.PollKey(), kEnter);  // the Ctrl+Break entry ahead of it is dropped
  EXPECT_EQ(keyboard.PollKey(), KeyString::extended(0x4B));
  EXPECT_EQ(keyboard.PollKey(), KeyString::ofCode('K'));
  EXPECT_EQ(keyboard.PollKey(), kEsc);
  EXPECT_EQ(keyboard.PollKey(), KeyString());  // only a Ctrl+Break waited
  EXPECT_EQ(keyboard.PollKey(), KeyString());
  // Dropping a Ctrl+Break is part of the poll that meets it: poll 1 consumes two entries and
  // counts once.
  EXPECT_EQ(keyboard.pollCount(), 6u);
}

TEST(KeyScript, ParsesNamedAndPrintableKeys) {
  const KeyScriptResult result = parseKeyScript("5:right,2:enter,2:a,9:,,10: ,11:ctrl-break");
  ASSERT_TRUE(result.error.empty()) << result.error;
  // Sorted by poll, with keys of the same poll in script order: Enter stays before 'a'. In "9:,,"
  // the first comma is the key and the second the separator.
  const std::vector<std::pair<std::uint64_t, KeyEntry>> expected = {{2, {13, 0x1C}}, {2, {'a', 0}},  {5, {0, 0x4D}},
                                                                    {9, {',', 0}},   {10, {' ', 0}}, {11, {0, 0}}};
  ASSERT_EQ(result.keys.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(result.keys[i].poll, expected[i].first) << i;
    EXPECT_EQ(result.keys[i].entry, expected[i].second) << i;
  }
}

TEST(KeyScript, RejectsMalformedScripts) {
  // The last number is 2^64, one more than a 64-bit poll number can hold.
  const char* bad[] = {"",
                       "enter",
                       "0:enter",
                       "x:enter",
                       "3:",
                       "3:return",
                       "3:ab",
                       "3:enter,",
                       "-1:esc",
                       "3:\x01",
                       "18446744073709551616:esc"};
  for (const char* script : bad) EXPECT_FALSE(parseKeyScript(script).error.empty()) << script;
}

}  // namespace
}  // namespace lattice
