#pragma once
// Every option of the command line, once: its spellings, its argument, its
// group, the runs it applies to, its help text with its default, and how it
// is taken. The parser and --help both come from this table, so an option is
// added as one row here and the field of its frontend's settings that the
// row fills.

#include <optional>
#include <string>
#include <vector>

#include "cli/options.hpp"

namespace lattice {

// The groups of --help, in its order.
enum class OptionGroup { Display, Window, Screensaver, Pace, Headless, Export, General };

// The runs an option applies to: the frontends, and for an export its
// formats and, for an animation, its frames. Given for another run, the
// option is refused once the whole command line is read. A run without a
// frontend option may be the window's or the terminal's: it takes the
// options of both.
struct OptionRuns {
  std::vector<FrontendChoice> frontends{};  // empty: every run
  std::vector<ExportFormat> formats{};      // with --export; empty: every format
  std::optional<ExportFrames> frames{};     // with an animation; none: either
};

// "the window, the terminal or the screensaver", "--export to .mp4 with
// --frames playback": what --help, the refusals and the manual page say.
std::string describeRuns(const OptionRuns& runs);

// One parse in progress: the options that the rows fill.
struct OptionParse {
  Options& options;
  std::string name;               // the option as typed, before any "=VALUE"
  std::vector<ScriptedKey> keys;  // for the frontend that the whole line chooses
};

struct OptionRow {
  std::vector<std::string> names{};  // as --help lists them: "-h", "--help"
  std::string argument{};            // "FACTOR"; empty for an option that takes none
  OptionGroup group = OptionGroup::General;
  OptionRuns runs{};
  std::optional<FrontendChoice> frontend{};  // the frontend the option chooses
  std::string help{};
  std::string shownDefault{};  // --help's "(default ...)"; empty for none
  // Takes the option and its value (none when it is missing) into the parse;
  // returns an error message, empty when the option is taken. Null for an
  // option that only chooses its frontend.
  std::string (*take)(OptionParse& parse, const std::optional<std::string>& value) = nullptr;
};

const std::vector<OptionRow>& optionTable();

}  // namespace lattice
