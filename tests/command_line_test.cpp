// The rules of the command line, from outside: options of two frontends
// refused in either order, one form of number for every option, what the
// user typed quoted harmlessly, and --help and --version that cannot be
// written.

#include <gtest/gtest.h>

#include <regex>

#include "support/child_process.hpp"
#include "support/command.hpp"

namespace lattice {
namespace {

using testing::ChildSetup;
using testing::CommandResult;
using testing::isOneLine;
using testing::runLattice;
using testing::runLatticeAs;
using testing::ScratchDirectory;

// Puts a space after each argument, the last included, so text streamed straight after it, such as
// the standard error in NumbersAreDecimalDigitsOnly, stays apart.
std::string joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const auto& a : arguments) text += a + " ";
  return text;
}

// Runs the ordered pairs of four frontends, 4 x 3 = 12 runs, so a check that looks only at the
// option before or only at the one after would fail here.
TEST(CommandLine, FrontendsThatConflictAreRefusedInEitherOrder) {
  ScratchDirectory dir;
  // The first string of a row is the option searched for in the message; further strings are its
  // values, so a new row must start with the option itself.
  const std::vector<std::vector<std::string>> frontends = {
      {"--export", dir.path("e.png")}, {"--headless"}, {"--window"}, {"--terminal"}};
  for (std::size_t first = 0; first < frontends.size(); ++first) {
    for (std::size_t second = 0; second < frontends.size(); ++second) {
      // Naming one frontend twice is a different error, covered for --export in
      // OptionsOfAnotherRunAreRefused.
      if (first == second) continue;
      std::vector<std::string> arguments = frontends[first];
      arguments.insert(arguments.end(), frontends[second].begin(), frontends[second].end());
      arguments.push_back("--help");  // nothing runs, even where the options were taken
      const CommandResult result = runLattice(arguments);
      // Status 0 would mean that --help had won over the conflict.
      EXPECT_EQ(result.status, 2) << joined(arguments);
      EXPECT_TRUE(isOneLine(result.standardError)) << result.standardError;
      // The message names both.
      EXPECT_NE(result.standardError.find(frontends[first][0]), std::string::npos) << result.standardError;
      EXPECT_NE(result.standardError.find(frontends[second][0]), std::string::npos) << result.standardError;
      // The --export target lies in this directory, so an empty directory shows that a refused
      // command line left neither the picture nor a temporary file.
      EXPECT_TRUE(dir.entries().empty()) << joined(arguments);
    }
  }
}

// Rows are refused for their combination, not for their values: --every with a .gif is refused
// here, while NumbersAreDecimalDigitsOnly has it accepted once --frames build is added.
TEST(CommandLine, OptionsOfAnotherRunAreRefused) {
  const std::vector<std::vector<std::string>> bad = {
      {"--headless", "--scale", "2"},
      {"--headless", "--frames", "build"},
      {"--window", "--every", "5"},
      {"--page", "2"},
      {"--headless", "--speed", "2"},
      {"--export", "x.png", "--fast"},
      // Options of another run of the same frontend.
      {"--headless", "--seconds", "5", "--dump-pages", "F"},
      {"--export", "a.gif", "--seconds", "5"},
      {"--export", "a.png", "--every", "5"},
      {"--export", "a.gif", "--every", "5"},
      {"--export", "a.webp", "--page", "2"},
      {"--terminal", "--scaling", "stretch"},
      {"--window", "--restart-after", "5"},
      {"--export", "a.gif", "--export", "b.gif"},
      {"--headless", "--dump-pages", "a", "--dump-pages", "b"},
  };
  // Taken by value because the table is const and --help is appended to each row.
  for (std::vector<std::string> arguments : bad) {
    arguments.push_back("--help");
    const CommandResult result = runLattice(arguments);
    EXPECT_EQ(result.status, 2) << joined(arguments);
    EXPECT_TRUE(isOneLine(result.standardError)) << result.standardError;
  }
}

// A bad argument of any length or content gives a short line: an excerpt,
// escaped, and where it is.
TEST(CommandLine, BadArgumentsAreQuotedShortWithTheirPlace) {
  // The script's length fixes the byte positions expected below. An entry takes its digits plus
  // three bytes: 9 x 4 + 90 x 5 + 900 x 6 + 9000 x 7 + 8 = 68894. What is appended starts at byte
  // 68895, counted from 1, and a key after "7:" at byte 68897. Changing the loop's bound or key
  // moves all of these.
  std::string manyKeys;
  for (int poll = 1; poll <= 10000; ++poll) manyKeys += std::to_string(poll) + ":a,";
  struct Case {
    std::vector<std::string> arguments;
    std::string place;  // what the message says of where the fault is
  };
  // The longest arguments have 131002 bytes, just under the 131072 that Linux usually allows for a
  // single argument; longer ones would fail to start the program at all. In the last case the
  // two-byte character fills bytes 40 and 41, so an excerpt cut after 40 bytes would split it.
  // "argument 2" counts --headless as argument 1.
  const std::vector<Case> cases = {
      {{"--headless", "--keys", "1:" + std::string(131000, 'x')}, "at byte 3 of the key script"},
      {{"--headless", "--keys", manyKeys + "7:" + std::string(5000, '\x1b')}, "at byte 68897 of the key script"},
      {{"--headless", "--keys", manyKeys + std::string(20000, '9') + ":a"}, "at byte 68895 of the key script"},
      {{"--headless", "--keys", manyKeys + std::string(20000, '\x9b')}, "at byte 68895 of the key script"},
      {{"--headless", "--" + std::string(131000, '\x1b')}, "argument 2"},
      {{"--headless", "--" + std::string(37, 'x') + "\xc3\xa9" + std::string(3000, 'x')}, "argument 2"},
  };
  for (const Case& c : cases) {
    const CommandResult result = runLattice(c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(isOneLine(result.standardError)) << result.standardError.substr(0, 300);
    EXPECT_LT(result.standardError.size(), 300u) << result.standardError.substr(0, 300);
    EXPECT_NE(result.standardError.find(c.place), std::string::npos) << result.standardError.substr(0, 300);
    // Every control byte written as \xHH, and a cut through no character.
    EXPECT_EQ(result.standardError.find_first_of("\x1b\x9b"), std::string::npos) << result.standardError.substr(0, 300);
    // A lead byte cut off from its second byte is no longer valid UTF-8 and would show up escaped,
    // which is what this looks for.
    EXPECT_EQ(result.standardError.find("\\xc3"), std::string::npos) << result.standardError.substr(0, 300);
  }
}

struct NumberCase {
  std::vector<std::string> arguments;  // each with --help, which runs nothing once they parse
  bool accepted;
};

// Both ends of the --speed range are included: 0.01 and 1000 pass, 0.0099 and 1000.5 do not.
// Fractions are for --speed alone, as --scale 2.0 is refused. The twenty nines given to --every
// exceed 2^64, about 1.8e19, so a parser that wraps or clamps on overflow would be caught.
TEST(CommandLine, NumbersAreDecimalDigitsOnly) {
  const std::vector<NumberCase> cases = {
      {{"--speed", "2"}, true},
      {{"--speed", "0.5"}, true},
      {{"--speed", ".5"}, true},
      {{"--speed", "1000"}, true},
      {{"--speed", "0.01"}, true},
      {{"--speed", "0.0099"}, false},
      {{"--speed", "0x10"}, false},
      {{"--speed", " 2"}, false},
      {{"--speed", "2 "}, false},
      {{"--speed", "+2"}, false},
      {{"--speed", "1e2"}, false},
      {{"--speed", "inf"}, false},
      {{"--speed", "nan"}, false},
      {{"--speed", "."}, false},
      {{"--speed", "0"}, false},
      {{"--speed", "0.01"}, true},
      {{"--speed", "0.0099"}, false},
      {{"--speed", "0.000001"}, false},
      {{"--speed", "1000.5"}, false},
      {{"--export", "a.png", "--scale", "3"}, true},
      {{"--export", "a.png", "--scale", " 2"}, false},
      {{"--export", "a.png", "--scale", "0x2"}, false},
      {{"--export", "a.png", "--scale", "+2"}, false},
      {{"--export", "a.png", "--scale", "2.0"}, false},
      {{"--export", "a.png", "--page", "0"}, true},
      {{"--export", "a.png", "--page", "-0"}, false},
      {{"--export", "a.png", "--page", "1 "}, false},
      {{"--export", "a.gif", "--frames", "build", "--every", "10"}, true},
      {{"--export", "a.gif", "--frames", "build", "--every", "0xa"}, false},
      {{"--export", "a.gif", "--frames", "build", "--every", "99999999999999999999"}, false},
      {{"--headless", "--keys", "12:enter"}, true},
      {{"--headless", "--keys", "0x10:enter"}, false},
      {{"--headless", "--keys", " 12:enter"}, false},
      {{"--headless", "--keys", "+12:enter"}, false},
  };
  for (const NumberCase& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--help");
    const CommandResult result = runLattice(arguments);
    if (c.accepted) {
      EXPECT_EQ(result.status, 0) << joined(arguments) << result.standardError;
    } else {
      EXPECT_EQ(result.status, 2) << joined(arguments);
      EXPECT_TRUE(isOneLine(result.standardError)) << result.standardError;
    }
  }
}

// A comma after the colon can be the key or the separator. In "1:,2:a" it separates, leaving entry
// 1 without a key; in "1:,,2:a" the first comma is the key and the second separates; in "1:,"
// nothing follows, so it is the key.
TEST(CommandLine, AKeyScriptSaysWhichKeyIsMissing) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1:,2:a", "after '1:'"}, {"1:", "after '1:'"}, {"5:enter,7:", "after '7:'"}, {"3:a,12:,4:b", "after '12:'"}};
  for (const auto& [script, where] : cases) {
    const CommandResult result = runLattice({"--headless", "--keys", script, "--help"});
    EXPECT_EQ(result.status, 2) << script;
    EXPECT_TRUE(isOneLine(result.standardError)) << result.standardError;
    EXPECT_NE(result.standardError.find("key is missing " + where), std::string::npos) << result.standardError;
  }
  // The comma key, alone in its entry, is still a key.
  for (const std::string script : {"1:,", "1:,,2:a", "2:a,1:,"})
    EXPECT_EQ(runLattice({"--headless", "--keys", script, "--help"}).status, 0) << script;
}

// In the expected text a doubled backslash stands for one real backslash, so "\\x1b" is four
// printable characters, not an escape byte.
struct EscapeCase {
  std::vector<std::string> arguments;
  std::string shown;  // how the typed text appears in the message
};

TEST(CommandLine, MessagesEscapeTheControlCharactersTyped) {
  ScratchDirectory dir;
  // Some literals are split before "2J" because a hex escape takes every hex digit that follows:
  // unsplit, the 2 would join \x9b.
  const std::vector<EscapeCase> cases = {
      {{"--headless", "--keys", "1:\x1b[31mRED"}, "\\x1b[31mRED"},
      {{"--bogus\n\r"}, "--bogus\\x0a\\x0d"},
      {{"--headless", "--dump-pages", dir.path("no\x1b]0;title\x07/pages")}, "no\\x1b]0;title\\x07/pages"},
      // C1 controls, here CSI, in UTF-8 and as a lone byte; other UTF-8 as it is.
      {{"--bogus-\xc2\x9b"
        "2J"},
       "--bogus-\\xc2\\x9b2J"},
      {{"--bogus-\x9b"
        "2J"},
       "--bogus-\\x9b2J"},
      {{"--bogus-\x7f"}, "--bogus-\\x7f"},
      {{"--r\xc3\xa9sum\xc3\xa9"}, "--r\xc3\xa9sum\xc3\xa9"},
      {{"--\xe2\x82\xac-\xc0\x9b"}, "--\xe2\x82\xac-\\xc0\\x9b"},
      // Leads that no UTF-8 has: an overlong form, a surrogate, past U+10FFFF.
      {{"--\xf9\x80\x80\x80-\xed\xa0\x80"}, "--\\xf9\\x80\\x80\\x80-\\xed\\xa0\\x80"},
      {{"--\xe0\x80\x9b-\xf4\x90\x80\x80"}, "--\\xe0\\x80\\x9b-\\xf4\\x90\\x80\\x80"},
  };
  for (const EscapeCase& c : cases) {
    const CommandResult result = runLattice(c.arguments);
    EXPECT_EQ(result.status, 2) << c.shown;
    EXPECT_TRUE(isOneLine(result.standardError)) << c.shown;
    EXPECT_NE(result.standardError.find(c.shown), std::string::npos) << result.standardError;
    // Drops the final newline, which the pattern below would match. With an empty message the size
    // wraps round to the largest value, and substr still returns an empty string.
    const std::string body = result.standardError.substr(0, result.standardError.size() - 1);
    // The doubled backslashes leave the escapes to the regex; a real zero byte would end the
    // pattern early. Bytes from 0x80 up are not covered here, only by the search for the expected
    // text.
    EXPECT_FALSE(std::regex_search(body, std::regex("[\\x00-\\x1f\\x7f]"))) << c.shown;
  }
}

TEST(CommandLine, HelpAndVersionThatCannotBeWrittenFail) {
  ChildSetup setup;
  // On Linux each write to this device fails with ENOSPC, whose text is looked for below. Buffered
  // output may meet that error only when flushed, so a program that ignores the flush would exit
  // with 0.
  setup.standardOutput = "/dev/full";
  for (const std::string option : {"--help", "--version", "-h", "-V"}) {
    const CommandResult result = runLatticeAs({option}, setup);
    EXPECT_EQ(result.status, 2) << option;
    EXPECT_TRUE(isOneLine(result.standardError)) << result.standardError;
    EXPECT_NE(result.standardError.find("No space left on device"), std::string::npos) << result.standardError;
  }
}

}  // namespace
}  // namespace lattice
