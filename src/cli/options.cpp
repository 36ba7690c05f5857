#include "cli/options.hpp"

#include <algorithm>
#include <sstream>

#include "cli/option_table.hpp"
#include "frontends/common/process/command_name.hpp"
#include "frontends/common/process/failure_report.hpp"
#include "frontends/common/process/program_version.hpp"
#include "frontends/common/process/word_list.hpp"

namespace lattice {

namespace {

// The run that the whole command line chooses, as the rows name runs. A
// run without a frontend option is the window's where there is a display
// and the terminal's elsewhere, which only the start tells: the options of
// both are taken, and those of the one not chosen are left unused.
struct ChosenRun {
  std::vector<FrontendChoice> frontends{FrontendChoice::Window, FrontendChoice::Terminal};  // any of them
  std::optional<ExportFormat> format;  // an export's, when its extension names one
  std::optional<ExportFrames> frames;  // an animation's
};

ChosenRun chosenRun(const Options& options) {
  ChosenRun run;
  if (options.frontend != FrontendChoice::Automatic) run.frontends = {options.frontend};
  if (options.frontend != FrontendChoice::Export) return run;
  run.format = exportFormatOf(options.exportSettings.path);
  if (run.format && *run.format != ExportFormat::Png) run.frames = options.exportSettings.frames;
  return run;
}

template <class Choice>
bool among(const std::vector<Choice>& choices, Choice choice) {
  return choices.empty() || std::find(choices.begin(), choices.end(), choice) != choices.end();
}

// Why the option `name` of `row` does not apply to the run, in one line:
// what it is for and, where a frontend option was given, what it is not
// for. Empty when it applies. An export of an unknown format is refused by
// the export itself.
std::string refusal(const OptionRow& row, const std::string& name, const ChosenRun& run,
                    const std::string& frontendOption) {
  const OptionRuns& runs = row.runs;
  std::string notFor;
  if (std::none_of(run.frontends.begin(), run.frontends.end(),
                   [&](FrontendChoice frontend) { return among(runs.frontends, frontend); }))
    notFor = frontendOption;
  else if (run.format && !among(runs.formats, *run.format))
    notFor = describeRuns({.frontends = {FrontendChoice::Export}, .formats = {*run.format}});
  else if (run.frames && runs.frames && *runs.frames != *run.frames)
    notFor = describeRuns({.frontends = {FrontendChoice::Export}, .formats = {*run.format}, .frames = run.frames});
  else
    return "";
  return name + " is for " + describeRuns(runs) + (notFor.empty() ? "" : ", not for " + notFor);
}

const OptionRow* rowNamed(const std::string& name, bool hasInlineValue) {
  for (const OptionRow& row : optionTable()) {
    // An option without an argument takes no "=VALUE" either.
    if (hasInlineValue && row.argument.empty()) continue;
    if (std::find(row.names.begin(), row.names.end(), name) != row.names.end()) return &row;
  }
  return nullptr;
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  const std::vector<OptionRow>& table = optionTable();
  OptionParse parse{options, "", {}};
  std::vector<std::string> given(table.size());  // each option as last typed, empty when not given
  std::string frontendOption;                    // the option that chose the frontend
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> inlineValue;
    if (const std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const OptionRow* row = rowNamed(name, inlineValue.has_value());
    if (!row)
      return fail("unknown option " + quotedExcerpt(arguments[i]) + ", argument " + std::to_string(i + 1) +
                  " (try --help)");
    given[static_cast<std::size_t>(row - table.data())] = name;
    parse.name = name;
    // One frontend a run, whatever the order of the options.
    if (row->frontend) {
      if (!frontendOption.empty() && options.frontend != *row->frontend)
        return fail(frontendOption + " and " + name + " cannot be used together");
      options.frontend = *row->frontend;
      frontendOption = name;
    }
    std::optional<std::string> value;
    if (!row->argument.empty()) {
      if (inlineValue)
        value = inlineValue;
      else if (i + 1 < arguments.size())
        value = arguments[++i];
    }
    if (row->take) {
      if (std::string error = row->take(parse, value); !error.empty()) return fail(error);
    }
  }

  const ChosenRun run = chosenRun(options);
  for (std::size_t row = 0; row < table.size(); ++row) {
    if (given[row].empty()) continue;
    if (std::string why = refusal(table[row], given[row], run, frontendOption); !why.empty()) return fail(why);
  }
  if (options.frontend == FrontendChoice::Headless) options.headless.keys = std::move(parse.keys);
  if (options.frontend == FrontendChoice::Export) options.exportSettings.keys = std::move(parse.keys);
  return parsed;
}

std::string versionText() { return std::string(kCommandName) + " " + kProgramVersion + "\n"; }

namespace {

constexpr std::size_t kHelpWidth = 79;

// "      --speed FACTOR" or "  -h, --help": the long names line up; each
// spelling of an option with an argument shows it.
std::string optionColumn(const OptionRow& row) {
  std::string text = row.names.front().rfind("--", 0) == 0 ? "      " : "  ";
  for (std::size_t i = 0; i < row.names.size(); ++i) {
    text += (i ? ", " : "") + row.names[i];
    if (!row.argument.empty()) text += " " + row.argument;
  }
  return text;
}

// Options wider than this have their help on the next line.
constexpr std::size_t kWidestOptionColumn = 28;

// The words of `text` from column `column`, lines after the first from
// `column + hanging`; a '~' joins two words into one (a figure and its unit)
// and is shown as a space.
std::string wrapped(const std::string& text, std::size_t column, std::size_t hanging) {
  std::istringstream words(text);
  std::string out, word;
  std::size_t lineLength = column;
  bool lineStart = true;
  while (words >> word) {
    if (!lineStart && lineLength + 1 + word.size() > kHelpWidth) {
      out += '\n';
      out.append(column + hanging, ' ');
      lineLength = column + hanging;
      lineStart = true;
    }
    if (!lineStart) {
      out += ' ';
      ++lineLength;
    }
    out += word;
    lineLength += word.size();
    lineStart = false;
  }
  std::replace(out.begin(), out.end(), '~', ' ');
  return out;
}

std::string optionsHelp() {
  const std::vector<OptionRow>& table = optionTable();
  std::size_t column = 0;
  for (const OptionRow& row : table) {
    const std::size_t width = optionColumn(row).size() + 2;
    if (width <= kWidestOptionColumn) column = std::max(column, width);
  }
  const std::pair<OptionGroup, const char*> groups[] = {{OptionGroup::Display, "Display:\n"},
                                                        {OptionGroup::Window, "Window:\n"},
                                                        {OptionGroup::Screensaver,
                                                         "Screensaver (no keys; for XScreenSaver, which passes "
                                                         "--root):\n"},
                                                        {OptionGroup::Pace, "Pace:\n"},
                                                        {OptionGroup::Headless, "Headless:\n"},
                                                        {OptionGroup::Export, "Export:\n"},
                                                        {OptionGroup::General, ""}};
  std::string help;
  for (const auto& [group, heading] : groups) {
    help += std::string("\n") + heading;
    for (const OptionRow& row : table) {
      if (row.group != group) continue;
      std::string line = optionColumn(row);
      if (line.size() + 2 > column) {
        help += line + "\n";
        line.clear();
      }
      line += std::string(column - line.size(), ' ');
      const std::string text = row.help + (row.runs.frontends.empty() ? "" : "; for " + describeRuns(row.runs)) +
                               (row.shownDefault.empty() ? "" : " (default~" + row.shownDefault + ")");
      help += line + wrapped(text, column, 2) + "\n";
    }
  }
  return help;
}

// "--window, --terminal, --headless and --export".
std::string frontendOptions() {
  std::vector<std::string> names;
  for (const OptionRow& row : optionTable()) {
    if (row.frontend) names.push_back(row.names.back());
  }
  return wordList(names, "and");
}

}  // namespace

std::string helpText() {
  return R"(Usage: lattice-cartoon [OPTION]...
Draw the lattice cartoon point by point, then play it back.

With no option, lattice-cartoon opens a window; without a display it runs in
the terminal, when standard output is one. Started by XScreenSaver (which
sets XSCREENSAVER_WINDOW), it is a screensaver.

Keys: Enter starts playback while the scene is drawn; in playback the left
arrow slows it down, the right arrow speeds it up, and Enter or Esc ends it.
)" + optionsHelp() +
         "\n" +
         wrapped("One of " + frontendOptions() +
                     " at most; numbers are decimal digits, FACTOR with a decimal point if need be.",
                 0, 0) +
         R"(

Exit status: 0 when the cartoon ends (also after a run-time error report),
2 for a bad command line, an output file that cannot be written, no display
to show the cartoon on, or no window to draw in as a screensaver.

The manual page lattice-cartoon(1) describes the keys, the output files, the
environment and examples.
)";
}

}  // namespace lattice
