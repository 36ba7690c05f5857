#pragma once
// lattice --export FILE: the cartoon drawn headlessly and written as an
// animation of the playback cycle or of the build-up (.gif and .webp, which
// loop, and .mp4, an H.264 video) or as one page in a PNG (.png).

#include "frontends/export/export_settings.hpp"

namespace lattice {

// Returns the exit status: 0 when the file was written, 2 (with a one-line
// message on standard error, and no file left behind) when it was not.
int runExport(const ExportSettings& settings);

}  // namespace lattice
