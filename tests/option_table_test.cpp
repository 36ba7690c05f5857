// The option table in process: the settings each frontend is handed, and
// what every row must do for the parser and --help, so that a row added
// without one of them fails here.

#include "cli/option_table.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/options.hpp"

namespace lattice {
namespace {

Options parsed(const std::vector<std::string>& arguments) {
  const ParsedOptions result = parseOptions(arguments);
  EXPECT_EQ(result.error, "");
  return result.options;
}

TEST(Options, EachFrontendGetsItsOwnSettings) {
  const Options none = parsed({});
  EXPECT_EQ(none.frontend, FrontendChoice::Automatic);
  EXPECT_EQ(none.pace.speed, PaceSettings().speed);
  EXPECT_FALSE(none.pace.fastDrawing);

  const Options paced = parsed({"--speed=2.5", "--fast", "--terminal"});
  EXPECT_EQ(paced.frontend, FrontendChoice::Terminal);
  EXPECT_EQ(paced.pace.speed, 2.5);
  EXPECT_TRUE(paced.pace.fastDrawing);

  // Keys before the frontend that reads them, in two scripts.
  const Options headless = parsed({"--keys", "5:enter", "--headless", "--keys=2:a", "--dump-pages", "p"});
  ASSERT_EQ(headless.headless.keys.size(), 2u);
  EXPECT_EQ(headless.headless.keys[0].poll, 5u);
  EXPECT_EQ(headless.headless.keys[1].poll, 2u);
  EXPECT_EQ(headless.headless.dumpPagesPath, "p");
  EXPECT_FALSE(headless.headless.tracePlotsPath);
  EXPECT_TRUE(headless.exportSettings.keys.empty());

  const Options exported =
      parsed({"--keys", "9:enter", "--export", "a.gif", "--frames", "build", "--every", "5", "--scale", "4"});
  EXPECT_EQ(exported.frontend, FrontendChoice::Export);
  EXPECT_EQ(exported.exportSettings.path, "a.gif");
  ASSERT_EQ(exported.exportSettings.keys.size(), 1u);
  EXPECT_EQ(exported.exportSettings.keys[0].poll, 9u);
  EXPECT_TRUE(exported.headless.keys.empty());
  EXPECT_EQ(exported.exportSettings.frames, ExportFrames::Build);
  EXPECT_EQ(exported.exportSettings.every, 5);
  EXPECT_EQ(exported.exportSettings.scale, 4);

  const Options png = parsed({"--export", "a.png", "--page", "6"});
  EXPECT_EQ(png.exportSettings.page, 6);
  const Options video = parsed({"--export", "a.mp4", "--seconds=2.5"});
  EXPECT_EQ(video.exportSettings.seconds, 2.5);

  // What is not given is the settings struct's own default.
  const Options defaults = parsed({"--export", "a.png"});
  EXPECT_EQ(defaults.exportSettings.scale, ExportSettings().scale);
  EXPECT_EQ(defaults.exportSettings.every, ExportSettings().every);
  EXPECT_EQ(defaults.exportSettings.frames, ExportSettings().frames);
  EXPECT_EQ(defaults.exportSettings.page, ExportSettings().page);
  EXPECT_EQ(defaults.exportSettings.seconds, ExportSettings().seconds);
}

// The option's entry in --help: its line (the option alone on it when it is
// wide) and the lines that go on with its text, indented past any option's
// column.
std::string entryOf(const std::string& help, const std::string& column) {
  std::istringstream lines(help);
  std::string line, entry;
  while (std::getline(lines, line)) {
    const bool goesOn = !line.empty() && line.find_first_not_of(' ') > 6;
    if (!entry.empty() && !goesOn) break;
    const bool names =
        line.find("  " + column + "  ") != std::string::npos ||
        (line.size() >= column.size() && line.compare(line.size() - column.size(), column.size(), column) == 0 &&
         line.find_first_not_of(' ') <= 6);
    if (!entry.empty() || names) entry += line + "\n";
  }
  return entry;
}

TEST(OptionTable, EveryRowIsListedByHelpWithItsDefault) {
  const std::string help = helpText();
  for (const OptionRow& row : optionTable()) {
    std::string column;
    for (const std::string& name : row.names)
      column += (column.empty() ? "" : ", ") + name + (row.argument.empty() ? "" : " " + row.argument);
    const std::string entry = entryOf(help, column);
    EXPECT_NE(entry, "") << column << " in\n" << help;
    if (!row.shownDefault.empty()) {
      EXPECT_NE(entry.find("(default " + row.shownDefault + ")"), std::string::npos) << entry;
    }
  }
}

TEST(OptionTable, EveryRowWithAnArgumentRefusesAMissingOneByName) {
  for (const OptionRow& row : optionTable()) {
    if (row.argument.empty()) continue;
    for (const std::string& name : row.names) {
      const ParsedOptions result = parseOptions({name});
      EXPECT_EQ(result.error.rfind(name + " needs ", 0), 0u) << name << ": " << result.error;
    }
  }
}

// Each bounded or chosen value at its edges: the last value in is taken,
// the first out is refused with a message that names the bounds checked.
TEST(OptionTable, EachMessageNamesTheBoundsThatAreChecked) {
  const std::string scale = "--scale needs a whole number from 1 to 16";
  const std::string page = "--page needs a page number from 0 to 7";
  const std::string every = "--every needs a whole number of commits from 1";
  const std::string seconds = "--seconds needs a number of seconds above 0 and up to 3600";
  const std::string restart = "--restart-after needs a number of minutes above 0 and up to 1440";
  const std::string graphics = "--graphics needs 'auto', 'kitty', 'sixel' or 'cells'";
  const std::string scaling = "--scaling needs 'sharp', 'integer' or 'stretch'";
  const std::string frames = "--frames needs 'playback' or 'build'";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--export", "a.png", "--scale", "1"}, ""},
      {{"--export", "a.png", "--scale", "16"}, ""},
      {{"--export", "a.png", "--scale", "0"}, scale},
      {{"--export", "a.png", "--scale", "17"}, scale},
      {{"--export", "a.png", "--page", "0"}, ""},
      {{"--export", "a.png", "--page", "7"}, ""},
      {{"--export", "a.png", "--page", "8"}, page},
      {{"--export", "a.gif", "--frames", "build", "--every", "1"}, ""},
      {{"--export", "a.gif", "--frames", "build", "--every", "2147483647"}, ""},
      {{"--export", "a.gif", "--frames", "build", "--every", "0"}, every},
      {{"--export", "a.gif", "--frames", "build", "--every", "2147483648"}, every},
      {{"--export", "a.mp4", "--seconds", "3600"}, ""},
      {{"--export", "a.mp4", "--seconds", "0.001"}, ""},
      {{"--export", "a.mp4", "--seconds", "3600.001"}, seconds},
      {{"--export", "a.mp4", "--seconds", "0"}, seconds},
      {{"--root", "--restart-after", "1440"}, ""},
      {{"--root", "--restart-after", "1440.5"}, restart},
      {{"--root", "--restart-after", "0"}, restart},
      {{"--terminal", "--graphics", "auto"}, ""},
      {{"--terminal", "--graphics", "cells"}, ""},
      {{"--terminal", "--graphics", "Cells"}, graphics},
      {{"--window", "--scaling", "stretch"}, ""},
      {{"--window", "--scaling", "fit"}, scaling},
      {{"--export", "a.gif", "--frames", "build"}, ""},
      {{"--export", "a.gif", "--frames", "builds"}, frames},
  };
  for (const auto& [arguments, error] : cases) {
    std::string line;
    for (const std::string& argument : arguments) line += argument + " ";
    EXPECT_EQ(parseOptions(arguments).error, error) << line;
  }
}

// The runs a command line can choose, by name.
const std::map<std::string, std::vector<std::string>> kRuns = {
    {"default", {}},
    {"window", {"--window"}},
    {"terminal", {"--terminal"}},
    {"screensaver", {"--window-id", "0x1e00004"}},
    {"headless", {"--headless"}},
    {"gif", {"--export", "a.gif"}},
    {"gif build", {"--export", "a.gif", "--frames", "build"}},
    {"webp", {"--export", "a.webp"}},
    {"webp build", {"--export", "a.webp", "--frames", "build"}},
    {"mp4", {"--export", "a.mp4"}},
    {"mp4 build", {"--export", "a.mp4", "--frames", "build"}},
    {"png", {"--export", "a.png"}},
};

struct Applicability {
  std::vector<std::string> option;  // the option, with a good value
  std::set<std::string> runs;       // the runs of kRuns that take it; the others refuse it
};

const std::set<std::string> kPaced = {"default", "window", "terminal", "screensaver"};
const std::set<std::string> kAnimations = {"gif", "gif build", "webp", "webp build", "mp4", "mp4 build"};
const std::set<std::string> kExports = {"gif", "gif build", "webp", "webp build", "mp4", "mp4 build", "png"};
std::set<std::string> allRuns() {
  std::set<std::string> names;
  for (const auto& [name, arguments] : kRuns) names.insert(name);
  return names;
}
std::set<std::string> plus(std::set<std::string> runs, const std::string& run) {
  runs.insert(run);
  return runs;
}

// Keyed by the option's first spelling. The options that choose the run
// are not here: given with another run's, they conflict
// (FrontendsThatConflictAreRefusedInEitherOrder, from outside).
const std::map<std::string, Applicability> kApplicability = {
    {"--scaling", {{"--scaling", "stretch"}, {"default", "window"}}},
    {"--graphics", {{"--graphics", "sixel"}, {"default", "terminal"}}},
    {"--restart-after", {{"--restart-after", "5"}, {"screensaver"}}},
    {"--speed", {{"--speed", "2"}, kPaced}},
    {"--fast", {{"--fast"}, kPaced}},
    {"--keys", {{"--keys", "5:enter"}, plus(kExports, "headless")}},
    {"--dump-pages", {{"--dump-pages", "pages"}, {"headless"}}},
    {"--trace-plots", {{"--trace-plots", "plots"}, {"headless"}}},
    {"--frames", {{"--frames", "build"}, kAnimations}},
    {"--every", {{"--every", "5"}, {"gif build", "webp build", "mp4 build"}}},
    {"--seconds", {{"--seconds", "5"}, {"mp4"}}},
    {"--scale", {{"--scale", "2"}, kExports}},
    {"--page", {{"--page", "3"}, {"png"}}},
    {"-h", {{"-h"}, allRuns()}},
    {"-V", {{"-V"}, allRuns()}},
};

// Every row in every run: taken where it applies, else refused in one line
// that names the option and the runs it is for.
TEST(OptionTable, EveryRowIsTakenWhereItAppliesAndRefusedElsewhere) {
  for (const OptionRow& row : optionTable()) {
    if (row.frontend) continue;
    const auto expected = kApplicability.find(row.names.front());
    ASSERT_NE(expected, kApplicability.end()) << row.names.front() << " has no runs in this test";
    const Applicability& applicability = expected->second;
    int taken = 0;
    for (const auto& [run, arguments] : kRuns) {
      std::vector<std::string> line = arguments;
      line.insert(line.end(), applicability.option.begin(), applicability.option.end());
      const ParsedOptions result = parseOptions(line);
      SCOPED_TRACE(row.names.front() + " in the run " + run + ": " + result.error);
      if (applicability.runs.contains(run)) {
        EXPECT_EQ(result.error, "");
        ++taken;
      } else {
        EXPECT_EQ(result.error.rfind(row.names.front() + " is for " + describeRuns(row.runs), 0), 0u);
        EXPECT_EQ(result.error.find('\n'), std::string::npos);
      }
    }
    EXPECT_EQ(taken, static_cast<int>(applicability.runs.size())) << row.names.front();
  }
}

// The refusal says what the option is for and what the command line chose
// instead: the frontend option as typed, else the export's format, else its
// frames.
TEST(OptionTable, ARefusalNamesWhatWasChosenInstead) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--headless", "--seconds", "5", "--dump-pages", "F"},
       "--seconds is for --export to .mp4 with --frames playback, not for --headless"},
      {{"--export", "a.png", "--every", "5"},
       "--every is for --export to .gif, .webp or .mp4 with --frames build, not for --export to .png"},
      {{"--export", "a.GIF", "--every", "5"},
       "--every is for --export to .gif, .webp or .mp4 with --frames build, not for --export to .gif with --frames "
       "playback"},
      {{"--export", "a.mp4", "--frames", "build", "--seconds", "5"},
       "--seconds is for --export to .mp4 with --frames playback, not for --export to .mp4 with --frames build"},
      {{"-root", "--scaling", "integer"}, "--scaling is for the window, not for -root"},
      {{"--restart-after", "5"}, "--restart-after is for the screensaver"},
      // The first row refused, in the table's order.
      {{"--page", "2", "--speed", "2", "--headless"},
       "--speed is for the window, the terminal or the screensaver, not for --headless"},
  };
  for (const auto& [line, refusal] : cases) EXPECT_EQ(parseOptions(line).error, refusal);
  // The export refuses a format it does not know, whatever the options.
  EXPECT_EQ(parseOptions({"--export", "a.jpg", "--every", "5", "--page", "2"}).error, "");
}

}  // namespace
}  // namespace lattice
