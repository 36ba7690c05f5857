#include "cli/options.hpp"

#include <set>

#include "cli/version.hpp"
#include "frontends/common/command_name.hpp"
#include "frontends/common/decimal_number.hpp"
#include "frontends/window/window_id.hpp"

namespace lattice {

namespace {

// Every number of the command line is read by these, one way: decimal digits.
template <typename Number>
bool parseNumber(const std::string& text, Number& value) {
  return parseWholeNumber(text, value);
}

bool parsePositiveDouble(const std::string& text, double& value) {
  return parseDecimalNumber(text, value) && value > 0;
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  std::set<std::string> given;
  std::string frontendOption;  // the option that chose the frontend
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> inlineValue;
    if (const std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    given.insert(name);
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < arguments.size()) return arguments[++i];
      return std::nullopt;
    };
    auto takesNoValue = [&] { return !inlineValue; };
    // One frontend a run, whatever the order of the options.
    auto choose = [&](FrontendChoice choice) {
      if (!frontendOption.empty() && options.frontend != choice) return false;
      options.frontend = choice;
      frontendOption = name;
      return true;
    };
    auto conflict = [&] { return fail(frontendOption + " and " + name + " cannot be used together"); };
    // An output's file, given once.
    auto takePath = [&](std::optional<std::string>& path, const std::string& needs) -> std::string {
      const auto text = value();
      if (!text || text->empty()) return name + " needs " + needs;
      if (path) return name + " is given twice";
      path = *text;
      return "";
    };

    if ((name == "--help" || name == "-h") && takesNoValue()) {
      options.showHelp = true;
    } else if ((name == "--version" || name == "-V") && takesNoValue()) {
      options.showVersion = true;
    } else if (name == "--headless" && takesNoValue()) {
      if (!choose(FrontendChoice::Headless)) return conflict();
    } else if (name == "--window" && takesNoValue()) {
      if (!choose(FrontendChoice::Window)) return conflict();
    } else if (name == "--terminal" && takesNoValue()) {
      if (!choose(FrontendChoice::Terminal)) return conflict();
    } else if ((name == "--root" || name == "-root") && takesNoValue()) {
      // XScreenSaver's command lines spell these the X toolkit's way, with one dash.
      if (!choose(FrontendChoice::Screensaver)) return conflict();
      options.windowId.reset();
    } else if (name == "--window-id" || name == "-window-id") {
      if (!choose(FrontendChoice::Screensaver)) return conflict();
      const auto text = value();
      options.windowId = text ? parseWindowId(*text) : std::nullopt;
      if (!options.windowId) return fail("--window-id needs the id of an X window, such as 0x1e00004 or 31457284");
    } else if (name == "--restart-after") {
      double minutes = 0;
      const auto text = value();
      if (!text || !parsePositiveDouble(*text, minutes) || minutes > 1440.0)
        return fail("--restart-after needs a number of minutes above 0 and up to 1440");
      options.restartMinutes = minutes;
    } else if (name == "--fast" && takesNoValue()) {
      options.fastDrawing = true;
    } else if (name == "--speed") {
      const auto text = value();
      if (!text || !parsePositiveDouble(*text, options.speed) || options.speed > 1000.0)
        return fail("--speed needs a factor above 0 and up to 1000");
    } else if (name == "--keys") {
      const auto text = value();
      if (!text) return fail("--keys needs a script such as 644:enter");
      KeyScriptResult script = parseKeyScript(*text);
      if (!script.error.empty()) return fail(script.error);
      options.keys.insert(options.keys.end(), script.keys.begin(), script.keys.end());
    } else if (name == "--dump-pages") {
      if (auto error = takePath(options.dumpPagesPath, "a file name"); !error.empty()) return fail(error);
    } else if (name == "--trace-plots") {
      if (auto error = takePath(options.tracePlotsPath, "a file name"); !error.empty()) return fail(error);
    } else if (name == "--export") {
      if (!choose(FrontendChoice::Export)) return conflict();
      if (auto error = takePath(options.exportPath, "a file name ending in .gif, .webp, .mp4 or .png");
          !error.empty())
        return fail(error);
    } else if (name == "--scale") {
      const auto text = value();
      int scale = 0;
      if (!text || !parseNumber(*text, scale) || scale < 1 || scale > 16)
        return fail("--scale needs a whole number from 1 to 16");
      options.scale = scale;
    } else if (name == "--frames") {
      const auto text = value();
      if (text == "playback")
        options.frames = ExportFrames::Playback;
      else if (text == "build")
        options.frames = ExportFrames::Build;
      else
        return fail("--frames needs 'playback' or 'build'");
    } else if (name == "--every") {
      const auto text = value();
      if (!text || !parseNumber(*text, options.every) || options.every < 1)
        return fail("--every needs a whole number of commits from 1");
    } else if (name == "--seconds") {
      const auto text = value();
      double seconds = 0;
      if (!text || !parsePositiveDouble(*text, seconds) || seconds > 3600.0)
        return fail("--seconds needs a number of seconds above 0 and up to 3600");
      options.seconds = seconds;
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
  if (options.restartMinutes && options.frontend != FrontendChoice::Screensaver)
    return fail("--restart-after needs --root or --window-id");
  if (!options.keys.empty() && options.frontend != FrontendChoice::Headless &&
      options.frontend != FrontendChoice::Export)
    return fail("--keys needs --headless or --export");
  for (const std::string option : {"--frames", "--every", "--scale", "--page"}) {
    if (given.count(option) && options.frontend != FrontendChoice::Export) return fail(option + " needs --export");
  }
  if (options.frontend == FrontendChoice::Headless || options.frontend == FrontendChoice::Export) {
    for (const std::string option : {"--speed", "--fast"}) {
      if (given.count(option)) return fail(option + " does not apply to " + frontendOption);
    }
  }
  return parsed;
}

std::string versionText() { return std::string(kCommandName) + " " + kLatticeVersion + "\n"; }

std::string helpText() {
  return R"(Usage: lattice-cartoon [OPTION]...
Draw the lattice cartoon point by point, then play it back.

With no option, lattice-cartoon opens a window; without a display it runs in
the terminal, when standard output is one. Started by XScreenSaver (which
sets XSCREENSAVER_WINDOW), it is a screensaver.

Keys: Enter starts playback while the scene is drawn; in playback the left
arrow slows it down, the right arrow speeds it up, and Enter or Esc ends it.

Display:
      --window          show the cartoon in a window (default with a display)
      --terminal        show the cartoon in this terminal
                          (default without a display)

Screensaver (no keys; for XScreenSaver, which passes --root):
      --root, -root     draw in XScreenSaver's window (XSCREENSAVER_WINDOW),
                          else on the root window
      --window-id ID, -window-id ID
                        draw into the X window ID, 0x hexadecimal or decimal
      --restart-after MINUTES
                        start the drawing over after MINUTES of playback
                          (default 2)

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
      --trace-plots FILE write every plotted point to FILE, complete when
                          the drawing ends (for both, FILE - is standard
                          output)

Export:
      --export FILE     draw the scene and write FILE: .gif or .webp (the
                          playback, looping), .mp4 (the playback as H.264
                          video) or .png (one page)
      --frames WHICH    animation frames: playback (the six frame pages,
                          25.3 ms each) or build (the build-up on page 0,
                          19 ms a commit, the last picture held 3 s)
                          (default playback); GIF delays are whole
                          hundredths and WebP delays whole milliseconds, each
                          frame ending at the one nearest its time
      --every K         with --frames build, one frame every K commits
                          (default 60)
      --seconds S       the length of an .mp4 of the playback, to the
                          nearest whole cycle (default 10)
      --scale N         scale the 320x200 pages to 4:3, N=2 gives 640x480;
                          1 writes the raw pages (default 2); an .mp4 needs
                          1 or an even N
      --page P          with .png, the page to write: 0 is the visual page
                          when the drawing ends, 1 to 6 the frame pages
                          (default 1)

  -h, --help            show this help and exit
  -V, --version         show the version and exit

One of --window, --terminal, --headless and --export at most; numbers are
decimal digits, FACTOR with a decimal point if need be.

Exit status: 0 when the cartoon ends (also after a run-time error report),
2 for a bad command line, an output file that cannot be written, or no
display to show the cartoon on.

The manual page lattice-cartoon(1) describes the keys, the output files, the
environment and examples.
)";
}

}  // namespace lattice
