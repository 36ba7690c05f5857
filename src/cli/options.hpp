#pragma once
// The command line: which frontend runs, and its settings.

#include <optional>
#include <string>
#include <vector>

#include "frontends/export/export.hpp"
#include "frontends/headless/key_script.hpp"
#include "frontends/window/picture_placement.hpp"

namespace lattice {

enum class FrontendChoice { Automatic, Window, Terminal, Headless, Export };

struct Options {
  bool showHelp = false;
  bool showVersion = false;
  FrontendChoice frontend = FrontendChoice::Automatic;

  // Pace of the window and terminal.
  double speed = 1.0;        // --speed: multiplies the pace of drawing and playback
  bool fastDrawing = false;  // --fast: draw the scene as fast as the machine allows

  // The window.
  Scaling scaling = Scaling::Sharp;  // --scaling

  // Headless runs and export.
  std::vector<ScriptedKey> keys;
  std::optional<std::string> dumpPagesPath;
  std::optional<std::string> tracePlotsPath;

  // Export.
  std::optional<std::string> exportPath;
  std::optional<int> scale;
  ExportFrames frames = ExportFrames::Playback;
  int every = 60;
  std::optional<int> page;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
};

ParsedOptions parseOptions(const std::vector<std::string>& arguments);

std::string helpText();
std::string versionText();

}  // namespace lattice
