#include "cli/options.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "cli/version.hpp"

namespace lattice {

namespace {

template <typename Number>
bool parseNumber(const std::string& text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && stop == end;
}

bool parsePositiveDouble(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value) && value > 0;
}

std::optional<Scaling> parseScaling(const std::optional<std::string>& text) {
  if (text == "sharp") return Scaling::Sharp;
  if (text == "integer") return Scaling::Integer;
  if (text == "stretch") return Scaling::Stretch;
  return std::nullopt;
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> inlineValue;
    if (const std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < arguments.size()) return arguments[++i];
      return std::nullopt;
    };
    auto takesNoValue = [&] { return !inlineValue; };

    if ((name == "--help" || name == "-h") && takesNoValue()) {
      options.showHelp = true;
    } else if ((name == "--version" || name == "-V") && takesNoValue()) {
      options.showVersion = true;
    } else if (name == "--headless" && takesNoValue()) {
      options.frontend = FrontendChoice::Headless;
    } else if (name == "--window" && takesNoValue()) {
      options.frontend = FrontendChoice::Window;
    } else if (name == "--terminal" && takesNoValue()) {
      options.frontend = FrontendChoice::Terminal;
    } else if (name == "--fast" && takesNoValue()) {
      options.fastDrawing = true;
    } else if (name == "--speed") {
      const auto text = value();
      if (!text || !parsePositiveDouble(*text, options.speed) || options.speed > 1000.0)
        return fail("--speed needs a factor above 0 and up to 1000");
    } else if (name == "--scaling") {
      const std::optional<Scaling> scaling = parseScaling(value());
      if (!scaling) return fail("--scaling needs 'sharp', 'integer' or 'stretch'");
      options.scaling = *scaling;
    } else if (name == "--keys") {
      const auto text = value();
      if (!text) return fail("--keys needs a script such as 644:enter");
      KeyScriptResult script = parseKeyScript(*text);
      if (!script.error.empty()) return fail(script.error);
      options.keys.insert(options.keys.end(), script.keys.begin(), script.keys.end());
    } else if (name == "--dump-pages") {
      const auto path = value();
      if (!path || path->empty()) return fail("--dump-pages needs a file name");
      options.dumpPagesPath = *path;
    } else if (name == "--trace-plots") {
      const auto path = value();
      if (!path || path->empty()) return fail("--trace-plots needs a file name");
      options.tracePlotsPath = *path;
    } else if (name == "--export") {
      const auto path = value();
      if (!path || path->empty()) return fail("--export needs a file name ending in .gif or .png");
      options.exportPath = *path;
      options.frontend = FrontendChoice::Export;
    } else if (name == "--scale") {
      const auto text = value();
      int scale = 0;
      if (!text || !parseNumber(*text, scale) || scale < 1 || scale > 16)
        return fail("--scale needs a whole number from 1 to 16");
      options.scale = scale;
    } else if (name == "--frames") {
      const auto text = value();
      if (text == "playback") options.frames = ExportFrames::Playback;
      else if (text == "build") options.frames = ExportFrames::Build;
      else return fail("--frames needs 'playback' or 'build'");
    } else if (name == "--every") {
      const auto text = value();
      if (!text || !parseNumber(*text, options.every) || options.every < 1)
        return fail("--every needs a whole number of commits from 1");
    } else if (name == "--page") {
      const auto text = value();
      int page = 0;
      if (!text || !parseNumber(*text, page) || page < 0 || page > 7)
        return fail("--page needs a page number from 0 to 7");
      options.page = page;
    } else {
      return fail("unknown option '" + arguments[i] + "' (try --help)");
    }
  }

  const bool headlessOutput = options.dumpPagesPath || options.tracePlotsPath;
  if (headlessOutput && options.frontend != FrontendChoice::Headless)
    return fail("--dump-pages and --trace-plots need --headless");
  if (!options.keys.empty() && options.frontend != FrontendChoice::Headless &&
      options.frontend != FrontendChoice::Export)
    return fail("--keys needs --headless or --export");
  return parsed;
}

std::string versionText() { return std::string("lattice ") + kLatticeVersion + "\n"; }

std::string helpText() {
  return R"(Usage: lattice [OPTION]...
Draw the lattice cartoon point by point, then play it back.

With no option, lattice opens a window; without a display it runs in the
terminal, when standard output is one.

Keys: Enter starts playback while the scene is drawn; in playback the left
arrow slows it down, the right arrow speeds it up, and Enter or Esc ends it.

Display:
      --window          show the cartoon in a window (default with a display)
      --terminal        show the cartoon in this terminal
                          (default without a display)

Window:
      --scaling HOW     how the picture fills the window: sharp (the 4:3
                          picture, as large as fits, in black bars), integer
                          (whole output pixels per pixel, larger bars) or
                          stretch (the whole window) (default sharp)

Pace:
      --speed FACTOR    run drawing and playback FACTOR times as fast
                          (default 1)
      --fast            draw the scene as fast as the machine allows, then
                          play it back at the normal pace

Headless:
      --headless        run with no display and no keyboard
      --keys SCRIPT     scripted keys, a comma-separated list of POLL:KEY;
                          POLL counts the polls of the keyboard from 1, KEY
                          is enter, esc, left, right, ctrl-break or one
                          printable character (default: no keys)
      --dump-pages FILE when the drawing ends, write the eight pages to FILE
                          (8 x 64000 bytes, one attribute a pixel) and stop
      --trace-plots FILE write every plotted point to FILE

Export:
      --export FILE     draw the scene and write FILE: .gif (the playback,
                          looping) or .png (one page)
      --frames WHICH    GIF frames: playback (the six frame pages, 25.3 ms
                          each) or build (the build-up on page 0, 19 ms a
                          commit, the last picture held 3 s) (default
                          playback); GIF delays are whole hundredths of a
                          second, so each frame's time is rounded (25.3 ms
                          to 30 ms)
      --every K         with --frames build, one frame every K commits
                          (default 60)
      --scale N         scale the 320x200 pages to 4:3, N=2 gives 640x480;
                          1 writes the raw pages (default 2)
      --page P          with .png, the page to write: 0 is the visual page
                          when the drawing ends, 1 to 6 the frame pages
                          (default 1)

  -h, --help            show this help and exit
  -V, --version         show the version and exit

Exit status: 0 when the cartoon ends (also after a run-time error report),
2 for a bad command line, an output file that cannot be written, or no
display to show the cartoon on.

The manual page lattice(1) describes the keys, the environment and examples.
)";
}

}  // namespace lattice
