// The manual page against the program: it renders cleanly, its OPTIONS
// section documents exactly the options that --help lists, with the same
// argument names, and says of each option the runs it is for as the option
// table has them.

#include "cli/man_page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "cli/option_table.hpp"
#include "support/command.hpp"

namespace lattice {
namespace {

using testing::readFile;
using testing::runLattice;
using testing::ScratchDirectory;

// Option name (with its dashes) -> argument name, empty for none.
using OptionTable = std::map<std::string, std::string>;

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Reads "-h, --help" or "--speed FACTOR" style words: every word that starts
// with a dash is an option, and an all-capitals word right after one is its
// argument.
void addOptionsOf(const std::string& words, OptionTable& table) {
  std::istringstream in(words);
  std::string word, lastOption;
  while (in >> word) {
    if (word.back() == ',') word.pop_back();
    if (std::regex_match(word, std::regex("--?[A-Za-z][a-z-]*"))) {
      table[word];
      lastOption = word;
    } else if (!lastOption.empty() && std::regex_match(word, std::regex("[A-Z]+"))) {
      table[lastOption] = word;
      lastOption.clear();
    } else {
      lastOption.clear();
    }
  }
}

// The option lines of --help are indented and start with a dash; their
// description begins after a run of two or more spaces.
OptionTable optionsOfHelp(const std::string& help) {
  OptionTable table;
  std::istringstream in(help);
  std::string line;
  const std::regex optionLine(R"(^ +(-[^ ].*?)(?:  .*)?$)");
  std::smatch match;
  while (std::getline(in, line)) {
    if (std::regex_match(line, match, optionLine)) addOptionsOf(match[1], table);
  }
  return table;
}

// The tag lines of the .TP paragraphs in the OPTIONS section, with the font
// macros, quotes and escaped dashes taken off.
OptionTable optionsOfManPage(const std::string& source) {
  OptionTable table;
  std::istringstream in(source);
  std::string line;
  bool inOptions = false, tagNext = false;
  while (std::getline(in, line)) {
    if (line.rfind(".SH", 0) == 0) {
      inOptions = line == ".SH OPTIONS";
      continue;
    }
    if (!inOptions) continue;
    if (tagNext) {
      std::string words = std::regex_replace(line, std::regex(R"(^\.(B|BI|BR|I|IR|RB)\s)"), "");
      words = replaceAll(replaceAll(words, "\\-", "-"), "\"", " ");
      addOptionsOf(words, table);
    }
    tagNext = line == ".TP";
  }
  return table;
}

// One line of the page as a reader sees it, roughly: a font macro taken off
// (the alternating ones join their arguments), quotes dropped, the escapes
// used here as what they stand for.
std::string plainLine(const std::string& line) {
  std::string text = line;
  if (line.rfind('.', 0) == 0) {
    std::smatch macro;
    std::regex_search(line, macro, std::regex(R"(^\.([A-Z]+)\s*(.*)$)"));
    const bool alternating = macro[1].length() == 2;
    std::vector<std::string> arguments;
    const std::string rest = macro[2];
    const std::regex argument(R"re("([^"]*)"|(\S+))re");
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), argument); it != std::sregex_iterator(); ++it)
      arguments.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    text.clear();
    for (const std::string& a : arguments) text += (text.empty() || alternating ? "" : " ") + a;
  }
  return replaceAll(replaceAll(replaceAll(text, "\\-", "-"), "\\~", " "), "\\(mu", "x");
}

// The paragraphs of the OPTIONS section in plain text, by the first option
// of their tag line.
std::map<std::string, std::string> optionParagraphs(const std::string& source) {
  std::map<std::string, std::string> paragraphs;
  std::istringstream in(source);
  std::string line, option;
  bool inOptions = false, tagNext = false;
  while (std::getline(in, line)) {
    if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (std::regex_match(line, std::regex(R"(^\.(TP|PP|SS|SH)\b.*)"))) {
      tagNext = line == ".TP";
      option.clear();
      continue;
    }
    if (tagNext) {
      std::istringstream words(plainLine(line));
      words >> option;
      if (option.back() == ',') option.pop_back();
      tagNext = false;
    } else if (!option.empty()) {
      paragraphs[option] += plainLine(line) + " ";
    }
  }
  return paragraphs;
}

std::string describe(const OptionTable& table) {
  std::string text;
  for (const auto& [option, argument] : table) text += "  " + option + (argument.empty() ? "" : " " + argument) + "\n";
  return text;
}

OptionTable missingFrom(const OptionTable& from, const OptionTable& other) {
  OptionTable missing;
  for (const auto& entry : from) {
    if (!other.contains(entry.first)) missing.insert(entry);
  }
  return missing;
}

class ManPage : public ::testing::Test {
 protected:
  static std::string source() { return readFile(LATTICE_MAN_PAGE); }
  static std::string help() {
    const auto result = runLattice({"--help"});
    EXPECT_EQ(result.status, 0);
    return result.standardOutput;
  }
};

TEST_F(ManPage, ParsersReadBothFormsOfAnOptionLine) {
  // A table of the line forms that appear in the two documents.
  const OptionTable help = optionsOfHelp(
      "Usage: lattice-cartoon [OPTION]...\n"
      "      --window          show the cartoon\n"
      "      --speed FACTOR    run FACTOR times as fast\n"
      "                          (default 1)\n"
      "      --dump-pages FILE when the drawing ends\n"
      "  -h, --help            show this help and exit\n");
  EXPECT_EQ(help, (OptionTable{
                      {"--window", ""}, {"--speed", "FACTOR"}, {"--dump-pages", "FILE"}, {"-h", ""}, {"--help", ""}}));

  const OptionTable man = optionsOfManPage(
      ".SH SYNOPSIS\n.TP\n.B \\-\\-synopsis\n"
      ".SH OPTIONS\n.SS Display\n.TP\n.B \\-\\-window\nShow it.\n"
      ".TP\n.BI \\-\\-dump\\-pages \" FILE\"\nWrite\n.B \\-\\-not\\-a\\-tag\n"
      ".TP\n.BR \\-h \", \" \\-\\-help\nHelp.\n"
      ".SH KEYS\n.TP\n.B \\-\\-outside\n");
  EXPECT_EQ(man, (OptionTable{{"--window", ""}, {"--dump-pages", "FILE"}, {"-h", ""}, {"--help", ""}}));
}

TEST_F(ManPage, DocumentsEveryOptionOfHelpAndNoOther) {
  const OptionTable fromHelp = optionsOfHelp(help());
  const OptionTable fromMan = optionsOfManPage(source());
  // Both lists are read from real text: an empty pair would compare equal.
  ASSERT_TRUE(fromHelp.contains("--headless")) << describe(fromHelp);
  ASSERT_TRUE(fromMan.contains("--headless")) << describe(fromMan);

  EXPECT_TRUE(missingFrom(fromHelp, fromMan).empty()) << "in --help, not in the manual page:\n"
                                                      << describe(missingFrom(fromHelp, fromMan));
  EXPECT_TRUE(missingFrom(fromMan, fromHelp).empty()) << "in the manual page, not in --help:\n"
                                                      << describe(missingFrom(fromMan, fromHelp));
  EXPECT_EQ(fromHelp, fromMan) << "--help:\n" << describe(fromHelp) << "manual page:\n" << describe(fromMan);
}

TEST_F(ManPage, ParagraphsReadAsPlainText) {
  const auto paragraphs = optionParagraphs(
      ".SH OPTIONS\n.TP\n.BI \\-\\-every \" K\"\nFor\n.B \\-\\-export\nto .gif with\n.BR \"\\-\\-frames build\" :\n"
      "one frame\\~every.\n.TP\n.BR \\-h \", \" \\-\\-help\nHelp.\n.SH KEYS\n.TP\n.B \\-\\-outside\nNo.\n");
  EXPECT_EQ(paragraphs,
            (std::map<std::string, std::string>{
                {"--every", "For --export to .gif with --frames build: one frame every. "}, {"-h", "Help. "}}));
}

// Each option that applies to some runs only says so in its paragraph, in
// the words of --help and of the refusal.
TEST_F(ManPage, SaysTheRunsOfEachOption) {
  const std::map<std::string, std::string> paragraphs = optionParagraphs(source());
  for (const OptionRow& row : optionTable()) {
    if (row.runs.frontends.empty()) continue;
    const auto paragraph = paragraphs.find(row.names.front());
    ASSERT_NE(paragraph, paragraphs.end()) << row.names.front();
    std::string text = paragraph->second;
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_NE(text.find("for " + describeRuns(row.runs)), std::string::npos)
        << row.names.front() << ": \"for " << describeRuns(row.runs) << "\" in\n"
        << paragraph->second;
  }
}

// The page in the repository, which is installed, is the one the build
// makes from its source and the option table.
TEST_F(ManPage, IsTheOneMadeFromTheTable) {
  const std::string made = readFile(LATTICE_MADE_MAN_PAGE);
  if (made.empty()) GTEST_SKIP() << "the page is made only where the program runs on the build machine";
  EXPECT_TRUE(made == source()) << "docs/lattice-cartoon.1 is not the page made from docs/lattice-cartoon.1.in: "
                                << "copy " << LATTICE_MADE_MAN_PAGE << " over it";
}

// Every row's paragraph opens with its tag and, for an option of some runs,
// with the runs; a row without its one paragraph, or a paragraph of no
// row, is refused.
TEST(ManPageSource, GivesEachRowItsTagAndItsRuns) {
  const std::string source = readFile(LATTICE_MAN_PAGE_SOURCE);
  const MadeManPage made = manPageFrom(source);
  ASSERT_EQ(made.error, "");
  for (const OptionRow& row : optionTable()) {
    const std::map<std::string, std::string> paragraphs = optionParagraphs(made.page);
    ASSERT_TRUE(paragraphs.contains(row.names.front())) << row.names.front();
    if (row.runs.frontends.empty()) continue;
    EXPECT_EQ(paragraphs.at(row.names.front()).rfind("For " + describeRuns(row.runs), 0), 0u)
        << row.names.front() << ": " << paragraphs.at(row.names.front());
  }

  const std::string window = "@OPTION --window@\n";
  const auto without = [&](const std::string& line) {
    std::string text = source;
    text.erase(text.find(line), line.size());
    return text;
  };
  // The line, put before the paragraph of --window.
  const auto inserted = [&](const std::string& line) {
    std::string text = source;
    return text.insert(text.find(window), line);
  };
  const std::vector<std::pair<std::string, std::string>> faults = {
      {without(window), "--window has 0 paragraphs in the manual page, not one"},
      {inserted(window), "--window has 2 paragraphs in the manual page, not one"},
      {inserted("@OPTION --no-such-option@\n"), "@OPTION --no-such-option@ names no option of the table"},
  };
  for (const auto& [faulty, error] : faults) EXPECT_EQ(manPageFrom(faulty).error, error);
}

TEST_F(ManPage, RendersWithoutWarnings) {
  if (std::string(GROFF_PROGRAM).empty()) GTEST_SKIP() << "groff is not installed (package groff-base)";
  ScratchDirectory dir;
  const std::string command = std::string("'") + GROFF_PROGRAM + "' -man -Tutf8 -ww '" + LATTICE_MAN_PAGE + "' >'" +
                              dir.path("page.txt") + "' 2>'" + dir.path("warnings.txt") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(readFile(dir.path("warnings.txt")), "");
  // Bold text comes out overstruck, each letter twice with a backspace between.
  const std::string page = std::regex_replace(readFile(dir.path("page.txt")), std::regex(".\b"), "");
  for (const char* heading :
       {"LATTICE-CARTOON(1)", "OPTIONS", "KEYS", "EXIT STATUS", "XSCREENSAVER", "ENVIRONMENT", "EXAMPLES"})
    EXPECT_NE(page.find(heading), std::string::npos) << heading << " in\n" << page;
}

}  // namespace
}  // namespace lattice
