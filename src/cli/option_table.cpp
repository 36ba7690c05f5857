/*
 * Builds the table that the parser, the help and the manual page read, and puts an option's runs
 * into words. Each row joins its texts to a function that checks the typed value and stores it in
 * the parse in progress, or returns an error message. Most of these functions hand the value to a
 * shared helper, which writes the field only once the value has passed. Rows do not check whether
 * their option suits the run, since the frontend, format or frames may come later on the line;
 * they only state it in their runs. The table is built on the first call of optionTable and shared
 * from then on.
 */
#include "cli/option_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>

#include "app/program.hpp"
#include "frontends/common/hosts/decimal_number.hpp"
#include "frontends/common/hosts/speed_factor.hpp"
#include "frontends/common/process/word_list.hpp"
#include "frontends/window/window_settings.hpp"

namespace lattice {

namespace {

// A figure as the help writes it: rounded to `decimals` places, without
// trailing zeros.
std::string figure(double value, int decimals = 1) {
  // Room enough for the figures written here; snprintf would cut a longer one short rather than
  // write past the end.
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string result = text;
  // Zeros are stripped only after a decimal point, so a whole "10" keeps its own. With one
  // decimal, 10 becomes "10.0", then "10.", then "10"; the point also stops the loop.
  if (result.find('.') != std::string::npos) {
    while (result.back() == '0') result.pop_back();
    if (result.back() == '.') result.pop_back();
  }
  return result;
}

// Figures with their units, which --help keeps on one line ('~').
std::string milliseconds(double seconds) { return figure(seconds * 1000) + "~ms"; }

// Rounds to whole seconds before splitting, so that 119.6 gives 2 minutes 0 seconds and never 1
// minute 60.
std::string minutesAndSeconds(double seconds) {
  const long whole = std::lround(seconds);
  return std::to_string(whole / 60) + "~minutes~" + std::to_string(whole % 60) + "~seconds";
}

// The rate is the reciprocal of the time one item takes, which must not be zero: 0.25 seconds a
// frame gives "4~frames~a~second".
std::string perSecond(double seconds, const std::string& what) {
  return figure(1 / seconds) + "~" + what + "~a~second";
}

// Names are compared whole and in lower case as written here, and their order is the order in
// which takeChoice lists them in its error.
constexpr std::pair<std::string_view, Scaling> kScalingChoices[] = {
    {"sharp", Scaling::Sharp},
    {"integer", Scaling::Integer},
    {"stretch", Scaling::Stretch},
};

// The row of --graphics gives its default as the literal "auto", so renaming that entry means
// changing the row too.
constexpr std::pair<std::string_view, GraphicsChoice> kGraphicsChoices[] = {
    {"auto", GraphicsChoice::Automatic},
    {"kitty", GraphicsChoice::Kitty},
    {"sixel", GraphicsChoice::Sixel},
    {"cells", GraphicsChoice::Cells},
};

// Read both ways: takeChoice goes from the name to the value, frameChoiceName from the value back
// to the name.
constexpr std::pair<std::string_view, ExportFrames> kFrameChoices[] = {
    {"playback", ExportFrames::Playback},
    {"build", ExportFrames::Build},
};

// A value without an entry in kFrameChoices gives an empty name, which would leave describeRuns
// ending in a bare "--frames ", so a new value needs its entry there.
std::string frameChoiceName(ExportFrames frames) {
  for (const auto& [name, choice] : kFrameChoices) {
    if (choice == frames) return std::string(name);
  }
  return "";
}

// An output's file: named, and given once.
std::string pathError(const OptionParse& parse, const std::optional<std::string>& value, bool given,
                      const std::string& needs) {
  // An empty value counts as none, so "--export=" is told that it needs a file name. This test
  // comes first, so a missing name is reported even when the option was given before.
  if (!value || value->empty()) return parse.name + " needs " + needs;
  if (given) return parse.name + " is given twice";
  return "";
}

// The path itself records that the option was given: an empty name is refused, so a path that is
// set came from an earlier use. A second use is an error here, while a repeated --speed or --scale
// just replaces the first value.
std::string takeHeadlessOutput(const OptionParse& parse, const std::optional<std::string>& value,
                               std::optional<std::string>& path) {
  if (auto error = pathError(parse, value, path.has_value(), "a file name"); !error.empty()) return error;
  path = *value;
  return "";
}

// One of the named choices into `field`, or what the option needs: "--frames
// needs 'playback' or 'build'".
template <typename Choice, std::size_t N>
std::string takeChoice(const OptionParse& parse, const std::optional<std::string>& value,
                       const std::pair<std::string_view, Choice> (&choices)[N], Choice& field) {
  // Collects the quoted names passed over so far. They serve only the error message and are
  // dropped when a choice matches.
  std::vector<std::string> names;
  for (const auto& [name, choice] : choices) {
    // An optional without a value equals no name, so a missing argument runs through the whole
    // list and ends in the error below.
    if (value == name) {
      field = choice;
      return "";
    }
    // Starts the entry with one quote, then adds the name and the closing quote in place, giving
    // 'sharp'. The reference holds because nothing else is added to the vector until it is done
    // with.
    std::string& quoted = names.emplace_back(1, '\'');
    quoted.append(name).push_back('\'');
  }
  return parse.name + " needs " + wordList(names);
}

// A whole number from `low` to `high` (no bound above at the largest int)
// into `field`, or what the option needs, the bounds said as they are
// checked: "--scale needs a whole number from 1 to 16".
std::string takeWholeNumber(const OptionParse& parse, const std::optional<std::string>& value, std::string_view what,
                            int low, int high, int& field) {
  // Parsed into a local, so a refused value leaves the field at its earlier value or default.
  int number = 0;
  if (!value || !parseWholeNumber(*value, number) || number < low || number > high) {
    std::string needs = parse.name + " needs " + std::string(what) + " from " + std::to_string(low);
    // With the largest int as bound the message stops early: "--every needs a whole number of
    // commits from 1".
    if (high != std::numeric_limits<int>::max()) needs += " to " + std::to_string(high);
    return needs;
  }
  field = number;
  return "";
}

// A decimal number above 0 and up to `high` into `field`, or what the option
// needs: "--seconds needs a number of seconds above 0 and up to 3600".
std::string takePositiveNumber(const OptionParse& parse, const std::optional<std::string>& value, std::string_view what,
                               double high, double& field) {
  double number = 0;
  // The upper bound itself is accepted: for --seconds 3600 passes and 3600.5 does not, nor does 0.
  // The message writes the bound with up to six decimals, so a bound such as 0.25 would not be
  // rounded to one place and misstate the check.
  if (!value || !parseDecimalNumber(*value, number) || number <= 0 || number > high)
    return parse.name + " needs " + std::string(what) + " above 0 and up to " + figure(high, 6);
  field = number;
  return "";
}

// The largest values the options take.
constexpr double kLongestRestartMinutes = 24 * 60;
constexpr double kLongestVideoSeconds = 60 * 60;
// The row of --scale checks this bound alone. The narrower rule for an .mp4 in its help text is
// not checked there, as the file name may still follow on the line.
constexpr int kLargestExportScale = 16;

// The order of rows matters: the help lists a group's rows in it, and the parser takes the first
// row that has the typed spelling, so a spelling belongs to one row. The take functions are plain
// function pointers, so their lambdas cannot capture the locals below; what they need comes from
// the parse or from constants.
std::vector<OptionRow> makeTable() {
  // These three are default settings, read only for the defaults that the help shows. Changing a
  // default in its settings type changes the help along with it.
  const PaceSettings pace;
  const ExportSettings exportSettings;
  const ScreensaverSettings screensaver;
  using G = OptionGroup;
  using F = FrontendChoice;
  using X = ExportFormat;
  using Value = std::optional<std::string>;
  // A run without a frontend option counts as the window's or the terminal's, so it takes these
  // options too; a headless run or an export refuses them.
  const OptionRuns paced{.frontends = {F::Window, F::Terminal, F::Screensaver}};
  const OptionRuns headless{.frontends = {F::Headless}};
  const OptionRuns exported{.frontends = {F::Export}};
  // The formats that have frames to choose. A .png is one page, so --frames and --every are
  // refused for it.
  const std::vector<ExportFormat> animations = {X::Gif, X::Webp, X::Mp4};
  return {
      {.names = {"--window"},
       .group = G::Display,
       .frontend = F::Window,
       .help = "show the cartoon in a window (default with a display)"},
      {.names = {"--terminal"},
       .group = G::Display,
       .frontend = F::Terminal,
       .help = "show the cartoon in this terminal (default without a display)"},
      {.names = {"--graphics"},
       .argument = "HOW",
       .group = G::Display,
       .runs = {.frontends = {F::Terminal}},
       .help = "how the terminal shows the picture: kitty or sixel graphics, or cells (coloured characters, "
               "on any terminal); auto takes the graphics the terminal says it has, else cells",
       .shownDefault = "auto",
       .take = [](OptionParse& parse,
                  const Value& value) { return takeChoice(parse, value, kGraphicsChoices, parse.options.graphics); }},

      {.names = {"--scaling"},
       .argument = "HOW",
       .group = G::Window,
       .runs = {.frontends = {F::Window}},
       .help = "how the picture fills the window: sharp (the 4:3 picture, as large as fits, in black bars), "
               "integer (whole output rows per pixel, larger bars) or stretch (the whole window)",
       .shownDefault = "sharp",
       .take = [](OptionParse& parse,
                  const Value& value) { return takeChoice(parse, value, kScalingChoices, parse.options.scaling); }},

      // XScreenSaver's command lines spell these the X toolkit's way, with
      // one dash.
      {.names = {"--root", "-root"},
       .group = G::Screensaver,
       .frontend = F::Screensaver,
       .help = "draw in XScreenSaver's window (XSCREENSAVER_WINDOW), else on the root window",
       .take = [](OptionParse& parse, const Value&) -> std::string {
         // Forgets an id from an earlier --window-id. Both options choose the same frontend and
         // may stand on one line, and the later one wins.
         parse.options.screensaver.windowId.reset();
         return "";
       }},
      {.names = {"--window-id", "-window-id"},
       .argument = "ID",
       .group = G::Screensaver,
       .frontend = F::Screensaver,
       .help = "draw into the X window ID, 0x hexadecimal or decimal",
       .take = [](OptionParse& parse, const Value& value) -> std::string {
         // A missing value and one that does not parse both leave the id unset, so the one test
         // below covers both.
         parse.options.screensaver.windowId = value ? parseWindowId(*value) : std::nullopt;
         // The message gives the same id in both accepted forms: 0x1e00004 is 31457284.
         if (!parse.options.screensaver.windowId)
           return parse.name + " needs the id of an X window, such as 0x1e00004 or 31457284";
         return "";
       }},
      {.names = {"--restart-after"},
       .argument = "MINUTES",
       .group = G::Screensaver,
       .runs = {.frontends = {F::Screensaver}},
       .help = "start the drawing over after MINUTES of playback",
       .shownDefault = figure(screensaver.restartMinutes),
       .take =
           [](OptionParse& parse, const Value& value) {
             // The limit is 24 * 60, so 1440 minutes is accepted and 1441 refused with "above 0
             // and up to 1440".
             return takePositiveNumber(parse, value, "a number of minutes", kLongestRestartMinutes,
                                       parse.options.screensaver.restartMinutes);
           }},

      {.names = {"--speed"},
       .argument = "FACTOR",
       .group = G::Pace,
       .runs = paced,
       .help = "run drawing and playback FACTOR times as fast; at 1 a drawing step takes " +
               milliseconds(Pace::kPageCopySeconds) + ", the drawing about " +
               minutesAndSeconds(Pace::kBuildUpSeconds) + ", and playback shows " +
               perSecond(Pace::kStartingFrameSeconds, "frames"),
       .shownDefault = figure(pace.speed),
       .take = [](OptionParse& parse, const Value& value) -> std::string {
         // The factor has a parser of its own, and the text of its range comes from kSpeedRange
         // instead of bounds kept here. No value and a refused value end in the same message.
         const auto speed = value ? parseSpeedFactor(*value) : std::nullopt;
         if (!speed) return "--speed needs " + std::string(kSpeedRange);
         parse.options.pace.speed = *speed;
         return "";
       }},
      {.names = {"--fast"},
       .group = G::Pace,
       .runs = paced,
       .help = "draw the scene as fast as the machine allows, then play it back at the normal pace",
       .take = [](OptionParse& parse, const Value&) -> std::string {
         // Leaves the speed alone, so --fast and --speed can be given together in either order.
         parse.options.pace.fastDrawing = true;
         return "";
       }},

      {.names = {"--headless"},
       .group = G::Headless,
       .frontend = F::Headless,
       .help = "run with no display and no keyboard"},
      {.names = {"--keys"},
       .argument = "SCRIPT",
       .group = G::Headless,
       .runs = {.frontends = {F::Headless, F::Export}},
       .help = "scripted keys, a comma-separated list of POLL:KEY; POLL counts the polls of the keyboard from 1, "
               "KEY is enter, esc, left, right, ctrl-break or one printable character (default: no keys)",
       .take = [](OptionParse& parse, const Value& value) -> std::string {
         if (!value) return "--keys needs a script such as 644:enter";
         KeyScriptResult script = parseKeyScript(*value);
         // The script's error is passed on as it is, and before any key is added, so a faulty
         // script adds none.
         if (!script.error.empty()) return script.error;
         // Keys wait in the parse because --headless or --export may come later; parseOptions
         // moves them into the chosen frontend's settings at the end. A second --keys adds to the
         // first: "--keys 1:enter --keys 5:esc" gives both keys.
         parse.keys.insert(parse.keys.end(), script.keys.begin(), script.keys.end());
         return "";
       }},
      {.names = {"--dump-pages"},
       .argument = "FILE",
       .group = G::Headless,
       .runs = headless,
       .help = "when the drawing ends, write the eight pages to FILE (8 x 64000 bytes, one attribute a pixel) and "
               "stop",
       .take =
           [](OptionParse& parse, const Value& value) {
             // Each of the two headless outputs has its own path, so both can be asked for in one
             // run. A "-" is stored like any other name.
             return takeHeadlessOutput(parse, value, parse.options.headless.dumpPagesPath);
           }},
      {.names = {"--trace-plots"},
       .argument = "FILE",
       .group = G::Headless,
       .runs = headless,
       .help = "write every plotted point to FILE, complete when the drawing ends (for both, FILE - is standard "
               "output)",
       .take =
           [](OptionParse& parse, const Value& value) {
             return takeHeadlessOutput(parse, value, parse.options.headless.tracePlotsPath);
           }},

      {.names = {"--export"},
       .argument = "FILE",
       .group = G::Export,
       .frontend = F::Export,
       .help = "draw the scene and write FILE: .gif or .webp (the playback, looping), .mp4 (the playback as H.264 "
               "video) or .png (one page)",
       .take = [](OptionParse& parse, const Value& value) -> std::string {
         std::string& path = parse.options.exportSettings.path;
         // An empty path means not given yet, which holds because pathError lets no empty name
         // through. The extensions appear only in the message: a name with another ending is
         // stored here all the same.
         if (auto error = pathError(parse, value, !path.empty(), "a file name ending in " + exportExtensions());
             !error.empty())
           return error;
         path = *value;
         return "";
       }},
      {.names = {"--frames"},
       .argument = "WHICH",
       .group = G::Export,
       .runs = {.frontends = {F::Export}, .formats = animations},
       .help = "animation frames: playback (the six frame pages, " + milliseconds(Pace::kStartingFrameSeconds) +
               " each) or build (the build-up on page 0, " + milliseconds(Pace::kPageCopySeconds) +
               " a commit, the last picture held 3 s); GIF delays are whole hundredths and WebP delays whole "
               "milliseconds, each frame ending at the one nearest its time",
       .shownDefault = frameChoiceName(exportSettings.frames),
       .take =
           [](OptionParse& parse, const Value& value) {
             // This field also decides which other options apply: once the whole line is read,
             // --every is refused for an animation with playback frames and --seconds for one with
             // build frames.
             return takeChoice(parse, value, kFrameChoices, parse.options.exportSettings.frames);
           }},
      {.names = {"--every"},
       .argument = "K",
       .group = G::Export,
       .runs = {.frontends = {F::Export}, .formats = animations, .frames = ExportFrames::Build},
       .help = "one frame every K commits",
       .shownDefault = std::to_string(exportSettings.every),
       .take =
           [](OptionParse& parse, const Value& value) {
             return takeWholeNumber(parse, value, "a whole number of commits", 1, std::numeric_limits<int>::max(),
                                    parse.options.exportSettings.every);
           }},
      {.names = {"--seconds"},
       .argument = "S",
       .group = G::Export,
       .runs = {.frontends = {F::Export}, .formats = {X::Mp4}, .frames = ExportFrames::Playback},
       .help = "the length of the video, to the nearest whole cycle",
       .shownDefault = figure(exportSettings.seconds),
       .take =
           [](OptionParse& parse, const Value& value) {
             // Stores the number as typed; the rounding to whole cycles that the help speaks of is
             // not done here.
             return takePositiveNumber(parse, value, "a number of seconds", kLongestVideoSeconds,
                                       parse.options.exportSettings.seconds);
           }},
      {.names = {"--scale"},
       .argument = "N",
       .group = G::Export,
       .runs = exported,
       .help = "scale the 320x200 pages to 4:3, N=2 gives 640x480; 1 writes the raw pages; an .mp4 needs 1 or an "
               "even N up to 8",
       .shownDefault = std::to_string(exportSettings.scale),
       .take =
           [](OptionParse& parse, const Value& value) {
             return takeWholeNumber(parse, value, "a whole number", 1, kLargestExportScale,
                                    parse.options.exportSettings.scale);
           }},
      {.names = {"--page"},
       .argument = "P",
       .group = G::Export,
       .runs = {.frontends = {F::Export}, .formats = {X::Png}},
       .help = "the page to write: 0 is the visual page when the drawing ends, " + std::to_string(kFirstFramePage) +
               " to " + std::to_string(kLastFramePage) + " the frame pages",
       .shownDefault = std::to_string(exportSettings.page),
       .take =
           [](OptionParse& parse, const Value& value) {
             // Pages count from 0, so the last is one below the count: with eight pages, 7 is
             // accepted and 8 refused.
             return takeWholeNumber(parse, value, "a page number", 0, kPageCount - 1,
                                    parse.options.exportSettings.page);
           }},

      {.names = {"-h", "--help"},
       .group = G::General,
       .help = "show this help and exit",
       .take = [](OptionParse& parse, const Value&) -> std::string {
         // Sets a flag and no more. The parser reads on, so an unknown option after --help still
         // gives an error.
         parse.options.showHelp = true;
         return "";
       }},
      {.names = {"-V", "--version"},
       .group = G::General,
       .help = "show the version and exit",
       .take = [](OptionParse& parse, const Value&) -> std::string {
         parse.options.showVersion = true;
         return "";
       }},
  };
}

}  // namespace

// Names the frontends in the fixed order of the list below, whatever their order in the runs. For
// --every the parts join to "--export to .gif, .webp or .mp4 with --frames build". With no
// frontends the text has no subject, so the help and the manual page call this only for rows that
// list some.
std::string describeRuns(const OptionRuns& runs) {
  std::vector<std::string> frontends;
  // The first pair is spelled out to give the list its element type; the braces after it follow
  // that type. Automatic has no entry and so would add no words.
  for (const auto& [frontend, name] : {std::pair{FrontendChoice::Window, "the window"},
                                       {FrontendChoice::Terminal, "the terminal"},
                                       {FrontendChoice::Screensaver, "the screensaver"},
                                       {FrontendChoice::Headless, "--headless"},
                                       {FrontendChoice::Export, "--export"}}) {
    if (std::find(runs.frontends.begin(), runs.frontends.end(), frontend) != runs.frontends.end())
      frontends.emplace_back(name);
  }
  std::string text = wordList(frontends);
  std::vector<std::string> extensions;
  for (const ExportFormat format : runs.formats) extensions.emplace_back(extensionOf(format));
  if (!extensions.empty()) text += " to " + wordList(extensions);
  // The manual page's runsOf searches for "--frames playback" or "--frames build" in this text to
  // set both words in bold, so a new or renamed choice must be added to its pattern as well.
  if (runs.frames) text += " with --frames " + frameChoiceName(*runs.frames);
  return text;
}

const std::vector<OptionRow>& optionTable() {
  // Built once, on the first call, and const afterwards. Callers rely on its rows staying in
  // place: the parser works out a row's index from its address, and the manual page keeps pointers
  // to rows.
  static const std::vector<OptionRow> table = makeTable();
  return table;
}

}  // namespace lattice
