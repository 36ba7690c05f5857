#pragma once
// What the command line may know of --export: the formats, told by the
// file's extension, and the settings of each.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/hosts/key_script.hpp"

namespace lattice {

enum class ExportFormat { Gif, Webp, Mp4, Png };
constexpr ExportFormat kExportFormats[] = {ExportFormat::Gif, ExportFormat::Webp, ExportFormat::Mp4, ExportFormat::Png};
enum class ExportFrames { Playback, Build };

// The format that the file name's extension names, in any case; none for
// another extension or none.
std::optional<ExportFormat> exportFormatOf(const std::string& path);
// ".gif", ".webp", ".mp4" or ".png".
std::string_view extensionOf(ExportFormat format);
// ".gif, .webp, .mp4 or .png", for messages.
std::string exportExtensions();

// Each setting applies to some formats only; the command line refuses one
// given for another, so the others' defaults go unused.
struct ExportSettings {
  std::string path;                              // ends in .gif, .webp, .mp4 or .png
  std::vector<ScriptedKey> keys;                 // the keyboard of the drawing
  int scale = 2;                                 // 1: the raw pages; N: 320N x 240N
  ExportFrames frames = ExportFrames::Playback;  // an animation's
  int every = 60;                                // commits between build-up frames
  int page = 1;                                  // the page of a PNG
  double seconds = 10;                           // how long an MP4 of the playback lasts
};

}  // namespace lattice
