#pragma once
// The command line: which frontend runs, and its settings, held in the
// frontends' own settings structs.

#include <string>
#include <vector>

#include "frontends/common/hosts/pace.hpp"
#include "frontends/export/export_settings.hpp"
#include "frontends/headless/headless_settings.hpp"
#include "frontends/terminal/terminal_settings.hpp"
#include "frontends/window/window_settings.hpp"

namespace lattice {

enum class FrontendChoice { Automatic, Window, Terminal, Headless, Export, Screensaver };

struct Options {
  bool showHelp = false;
  bool showVersion = false;
  FrontendChoice frontend = FrontendChoice::Automatic;

  PaceSettings pace;                                    // the window and the terminal
  Scaling scaling = Scaling::Sharp;                     // --scaling: how the picture fills the window
  GraphicsChoice graphics = GraphicsChoice::Automatic;  // --graphics: how the terminal shows it
  HeadlessOptions headless;                             // --headless
  ExportSettings exportSettings;                        // --export
  ScreensaverSettings screensaver;                      // --root, --window-id
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
};

ParsedOptions parseOptions(const std::vector<std::string>& arguments);

std::string helpText();
std::string versionText();

}  // namespace lattice
