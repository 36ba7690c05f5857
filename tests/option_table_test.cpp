// The option table in process: the settings each frontend is handed, and
// what every row must do for the parser and --help, so that a row added
// without one of them fails here.

#include "cli/option_table.hpp"

#include <gtest/gtest.h>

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
  EXPECT_FALSE(exported.exportSettings.page);
  EXPECT_FALSE(exported.exportSettings.seconds);

  // What is not given is the settings struct's own default.
  const Options png = parsed({"--export", "a.png"});
  EXPECT_EQ(png.exportSettings.scale, ExportSettings().scale);
  EXPECT_EQ(png.exportSettings.every, ExportSettings().every);
  EXPECT_EQ(png.exportSettings.frames, ExportSettings().frames);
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

}  // namespace
}  // namespace lattice
