#pragma once
// lattice --export FILE: the cartoon drawn headlessly and written as an
// animation of the playback cycle or of the build-up (.gif and .webp, which
// loop, and .mp4, an H.264 video) or as one page in a PNG (.png).

#include <optional>
#include <string>
#include <vector>

#include "frontends/common/key_script.hpp"

namespace lattice {

enum class ExportFrames { Playback, Build };

struct ExportSettings {
  // What a PNG and a video get when no page or length is given.
  static constexpr int kDefaultPage = 1;
  static constexpr double kDefaultSeconds = 10;

  std::string path;               // ends in .gif, .webp, .mp4 or .png
  std::vector<ScriptedKey> keys;  // the keyboard of the drawing
  int scale = 2;                  // 1: the raw pages; N: 320N x 240N
  ExportFrames frames = ExportFrames::Playback;
  int every = 60;                 // commits between build-up frames
  std::optional<int> page;        // the page of a PNG
  std::optional<double> seconds;  // how long an MP4 of the playback lasts
};

// Returns the exit status: 0 when the file was written, 2 (with a one-line
// message on standard error, and no file left behind) when it was not.
int runExport(const ExportSettings& settings);

}  // namespace lattice
