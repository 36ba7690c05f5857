#include "cli/option_table.hpp"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "frontends/common/decimal_number.hpp"

namespace lattice {

namespace {

// A figure as the help writes it: rounded to `decimals` places, without
// trailing zeros.
std::string figure(double value, int decimals = 1) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string result = text;
  if (result.find('.') != std::string::npos) {
    while (result.back() == '0') result.pop_back();
    if (result.back() == '.') result.pop_back();
  }
  return result;
}

// Figures with their units, which --help keeps on one line ('~').
std::string milliseconds(double seconds) { return figure(seconds * 1000) + "~ms"; }

std::string minutesAndSeconds(double seconds) {
  const long whole = std::lround(seconds);
  return std::to_string(whole / 60) + "~minutes~" + std::to_string(whole % 60) + "~seconds";
}

std::string perSecond(double seconds, const std::string& what) {
  return figure(1 / seconds) + "~" + what + "~a~second";
}

constexpr std::pair<std::string_view, ExportFrames> kFrameChoices[] = {
    {"playback", ExportFrames::Playback},
    {"build", ExportFrames::Build},
};

std::string frameChoiceName(ExportFrames frames) {
  for (const auto& [name, choice] : kFrameChoices) {
    if (choice == frames) return std::string(name);
  }
  return "";
}

// An output's file: named, and given once.
std::string pathError(const OptionParse& parse, const std::optional<std::string>& value, bool given,
                      const std::string& needs) {
  if (!value || value->empty()) return parse.name + " needs " + needs;
  if (given) return parse.name + " is given twice";
  return "";
}

std::vector<OptionRow> makeTable() {
  const PaceSettings pace;
  const ExportSettings exportSettings;
  using G = OptionGroup;
  using S = OptionScope;
  using F = FrontendChoice;
  using Value = std::optional<std::string>;
  return {
      {{"--window"}, "", G::Display, S::Any, F::Window, "show the cartoon in a window (default with a display)", ""},
      {{"--terminal"},
       "",
       G::Display,
       S::Any,
       F::Terminal,
       "show the cartoon in this terminal (default without a display)",
       ""},

      {{"--speed"},
       "FACTOR",
       G::Pace,
       S::Paced,
       std::nullopt,
       "run drawing and playback FACTOR times as fast; at 1 a drawing step takes " +
           milliseconds(Pace::kPageCopySeconds) + ", the drawing about " + minutesAndSeconds(Pace::kBuildUpSeconds) +
           ", and playback shows " + perSecond(Pace::kStartingFrameSeconds, "frames"),
       figure(pace.speed),
       [](OptionParse& parse, const Value& value) -> std::string {
         double& speed = parse.options.pace.speed;
         if (!value || !parseDecimalNumber(*value, speed) || speed <= 0 || speed > 1000.0)
           return "--speed needs a factor above 0 and up to 1000";
         return "";
       }},
      {{"--fast"},
       "",
       G::Pace,
       S::Paced,
       std::nullopt,
       "draw the scene as fast as the machine allows, then play it back at the normal pace",
       "",
       [](OptionParse& parse, const Value&) -> std::string {
         parse.options.pace.fastDrawing = true;
         return "";
       }},

      {{"--headless"}, "", G::Headless, S::Any, F::Headless, "run with no display and no keyboard", ""},
      {{"--keys"},
       "SCRIPT",
       G::Headless,
       S::ScriptedKeys,
       std::nullopt,
       "scripted keys, a comma-separated list of POLL:KEY; POLL counts the polls of the keyboard from 1, KEY is "
       "enter, esc, left, right, ctrl-break or one printable character (default: no keys)",
       "",
       [](OptionParse& parse, const Value& value) -> std::string {
         if (!value) return "--keys needs a script such as 644:enter";
         KeyScriptResult script = parseKeyScript(*value);
         if (!script.error.empty()) return script.error;
         parse.keys.insert(parse.keys.end(), script.keys.begin(), script.keys.end());
         return "";
       }},
      {{"--dump-pages"},
       "FILE",
       G::Headless,
       S::HeadlessOutput,
       std::nullopt,
       "when the drawing ends, write the eight pages to FILE (8 x 64000 bytes, one attribute a pixel) and stop",
       "",
       [](OptionParse& parse, const Value& value) -> std::string {
         std::optional<std::string>& path = parse.options.headless.dumpPagesPath;
         if (auto error = pathError(parse, value, path.has_value(), "a file name"); !error.empty()) return error;
         path = *value;
         return "";
       }},
      {{"--trace-plots"},
       "FILE",
       G::Headless,
       S::HeadlessOutput,
       std::nullopt,
       "write every plotted point to FILE, complete when the drawing ends (for both, FILE - is standard output)",
       "",
       [](OptionParse& parse, const Value& value) -> std::string {
         std::optional<std::string>& path = parse.options.headless.tracePlotsPath;
         if (auto error = pathError(parse, value, path.has_value(), "a file name"); !error.empty()) return error;
         path = *value;
         return "";
       }},

      {{"--export"},
       "FILE",
       G::Export,
       S::Any,
       F::Export,
       "draw the scene and write FILE: .gif or .webp (the playback, looping), .mp4 (the playback as H.264 video) or "
       ".png (one page)",
       "",
       [](OptionParse& parse, const Value& value) -> std::string {
         std::string& path = parse.options.exportSettings.path;
         if (auto error = pathError(parse, value, !path.empty(), "a file name ending in .gif, .webp, .mp4 or .png");
             !error.empty())
           return error;
         path = *value;
         return "";
       }},
      {{"--frames"},
       "WHICH",
       G::Export,
       S::ExportOnly,
       std::nullopt,
       "animation frames: playback (the six frame pages, " + milliseconds(Pace::kStartingFrameSeconds) +
           " each) or build (the build-up on page 0, " + milliseconds(Pace::kPageCopySeconds) +
           " a commit, the last picture held 3 s); GIF delays are whole hundredths and WebP delays whole "
           "milliseconds, each frame ending at the one nearest its time",
       frameChoiceName(exportSettings.frames),
       [](OptionParse& parse, const Value& value) -> std::string {
         for (const auto& [name, choice] : kFrameChoices) {
           if (value == name) {
             parse.options.exportSettings.frames = choice;
             return "";
           }
         }
         return "--frames needs 'playback' or 'build'";
       }},
      {{"--every"},
       "K",
       G::Export,
       S::ExportOnly,
       std::nullopt,
       "with --frames build, one frame every K commits",
       std::to_string(exportSettings.every),
       [](OptionParse& parse, const Value& value) -> std::string {
         int& every = parse.options.exportSettings.every;
         if (!value || !parseWholeNumber(*value, every) || every < 1)
           return "--every needs a whole number of commits from 1";
         return "";
       }},
      // Taken whatever the frontend, as it always has been; the export
      // refuses it for anything but the video of the playback.
      {{"--seconds"},
       "S",
       G::Export,
       S::Any,
       std::nullopt,
       "the length of an .mp4 of the playback, to the nearest whole cycle",
       figure(ExportSettings::kDefaultSeconds),
       [](OptionParse& parse, const Value& value) -> std::string {
         double seconds = 0;
         if (!value || !parseDecimalNumber(*value, seconds) || seconds <= 0 || seconds > 3600.0)
           return "--seconds needs a number of seconds above 0 and up to 3600";
         parse.options.exportSettings.seconds = seconds;
         return "";
       }},
      {{"--scale"},
       "N",
       G::Export,
       S::ExportOnly,
       std::nullopt,
       "scale the 320x200 pages to 4:3, N=2 gives 640x480; 1 writes the raw pages; an .mp4 needs 1 or an even N",
       std::to_string(exportSettings.scale),
       [](OptionParse& parse, const Value& value) -> std::string {
         int scale = 0;
         if (!value || !parseWholeNumber(*value, scale) || scale < 1 || scale > 16)
           return "--scale needs a whole number from 1 to 16";
         parse.options.exportSettings.scale = scale;
         return "";
       }},
      {{"--page"},
       "P",
       G::Export,
       S::ExportOnly,
       std::nullopt,
       "with .png, the page to write: 0 is the visual page when the drawing ends, 1 to 6 the frame pages",
       std::to_string(ExportSettings::kDefaultPage),
       [](OptionParse& parse, const Value& value) -> std::string {
         int page = 0;
         if (!value || !parseWholeNumber(*value, page) || page < 0 || page > 7)
           return "--page needs a page number from 0 to 7";
         parse.options.exportSettings.page = page;
         return "";
       }},

      {{"-h", "--help"},
       "",
       G::General,
       S::Any,
       std::nullopt,
       "show this help and exit",
       "",
       [](OptionParse& parse, const Value&) -> std::string {
         parse.options.showHelp = true;
         return "";
       }},
      {{"-V", "--version"},
       "",
       G::General,
       S::Any,
       std::nullopt,
       "show the version and exit",
       "",
       [](OptionParse& parse, const Value&) -> std::string {
         parse.options.showVersion = true;
         return "";
       }},
  };
}

}  // namespace

const std::vector<OptionRow>& optionTable() {
  static const std::vector<OptionRow> table = makeTable();
  return table;
}

}  // namespace lattice
