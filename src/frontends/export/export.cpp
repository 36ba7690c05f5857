#include "frontends/export/export.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "frontends/common/atomic_file.hpp"
#include "frontends/common/command_name.hpp"
#include "frontends/common/pace.hpp"
#include "frontends/common/stop_signals.hpp"
#include "frontends/export/gif_animation.hpp"
#include "frontends/export/png_page.hpp"
#include "frontends/export/progress_line.hpp"
#include "frontends/export/scene_capture.hpp"

namespace lattice {

namespace {

enum class ExportFormat { Gif, Png };

constexpr int kDefaultScale = 2;
constexpr int kDefaultPngPage = 1;
constexpr int kFirstFramePage = 1;
constexpr int kLastFramePage = 6;
// The build-up's last picture stays this long before the animation loops.
constexpr double kBuildFinalHoldSeconds = 3.0;

std::optional<ExportFormat> formatOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "gif") return ExportFormat::Gif;
  if (extension == "png") return ExportFormat::Png;
  return std::nullopt;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kCommandName, message.c_str());
  return 2;
}

// One export in progress: the drawing, the progress line, and the encoder
// that the chosen kind of file needs. Each write returns an error message,
// empty on success (or when a signal stopped it).
class Exporter {
 public:
  Exporter(const ExportSettings& options, std::FILE* out, ProgressLine& progress)
      : options_(options), out_(out), progress_(progress), scale_(options.scale.value_or(kDefaultScale)) {}

  std::string writePlayback() {
    const SceneCapture capture = draw([](const Page&, std::uint64_t) { return true; });
    if (!capture.pages) return "";
    GifAnimation gif(out_, scale_, kStandardPalette);
    // A frame of the default pace: the page copy and the wait's passes.
    const double frameSeconds = Pace::kPageCopySeconds + capture.framePasses * Pace::kWaitPassSeconds;
    double start = 0;
    for (int page = kFirstFramePage; page <= kLastFramePage && !stopped(); ++page, start += frameSeconds) {
      if (progress_.due()) progress_.show(label() + "writing frame page " + std::to_string(page));
      if (!gif.show((*capture.pages)[static_cast<std::size_t>(page)], start)) return gif.error();
    }
    if (stopped()) return "";
    if (!gif.finish(start)) return gif.error();
    frames_ = gif.framesWritten();
    return "";
  }

  std::string writeBuild() {
    GifAnimation gif(out_, scale_, kStandardPalette);
    if (gif.failed()) return gif.error();
    const auto every = static_cast<std::uint64_t>(options_.every);
    const SceneCapture capture = draw([&](const Page& visual, std::uint64_t commit) {
      return commit % every != 0 || gif.show(visual, secondsAtCommit(commit));
    });
    if (gif.failed()) return gif.error();
    if (!capture.pages) return "";
    const double end = secondsAtCommit(capture.commits);
    if (capture.commits % every != 0 && !gif.show((*capture.pages)[kDisplayPage], end)) return gif.error();
    if (!gif.finish(end + kBuildFinalHoldSeconds)) return gif.error();
    frames_ = gif.framesWritten();
    return "";
  }

  std::string writePng() {
    const SceneCapture capture = draw([](const Page&, std::uint64_t) { return true; });
    if (!capture.pages) return "";
    const int page = options_.page.value_or(kDefaultPngPage);
    std::string error;
    if (!writePagePng(out_, (*capture.pages)[static_cast<std::size_t>(page)], scale_, kStandardPalette, error))
      return error;
    frames_ = 1;
    return "";
  }

  int frames() const { return frames_; }

 private:
  static double secondsAtCommit(std::uint64_t commit) { return static_cast<double>(commit) * Pace::kPageCopySeconds; }
  static bool stopped() { return StopSignals::received() != 0; }
  std::string label() const { return std::string(kCommandName) + ": " + options_.path + ": "; }

  // Runs the drawing, with the progress line and the signals looked at
  // after every commit.
  SceneCapture draw(const CommitObserver& observe) {
    return captureScene(options_.keys, [&](const Page& visual, std::uint64_t commit) {
      if (stopped()) return false;
      if (progress_.due()) progress_.show(label() + "drawing, commit " + std::to_string(commit));
      return observe(visual, commit);
    });
  }

  const ExportSettings& options_;
  std::FILE* out_;
  ProgressLine& progress_;
  int scale_;
  int frames_ = 0;
};

}  // namespace

int runExport(const ExportSettings& options) {
  const std::string& target = options.path;
  const std::optional<ExportFormat> format = formatOf(target);
  if (!format) return fail(target + ": unknown export format (the file name must end in .gif or .png)");
  if (*format == ExportFormat::Png && options.frames == ExportFrames::Build)
    return fail("--frames build needs a .gif file");
  if (*format == ExportFormat::Gif && options.page) return fail("--page needs a .png file");
  if (options.page && (*options.page < 0 || *options.page >= kPageCount))
    return fail("page " + std::to_string(*options.page) + " does not exist (pages are 0 to 7)");

  StopSignals signals;
  ProgressLine progress;
  auto file = std::make_unique<AtomicFile>(target);
  if (!file->file()) return fail(file->error());

  Exporter exporter(options, file->file(), progress);
  std::string error;
  if (*format == ExportFormat::Png) error = exporter.writePng();
  else if (options.frames == ExportFrames::Build) error = exporter.writeBuild();
  else error = exporter.writePlayback();

  if (StopSignals::received()) {
    progress.end();
    file.reset();  // nothing of it stays behind
    signals.raiseAgain();
    return 2;
  }
  if (!error.empty()) error = target + ": cannot write file: " + error;
  else if (!file->commit()) error = file->error();
  if (!error.empty()) {
    progress.end();
    return fail(error);
  }
  progress.finish(std::string(kCommandName) + ": wrote " + target + " (" + std::to_string(exporter.frames()) +
                  (exporter.frames() == 1 ? " picture)" : " frames)"));
  return 0;
}

}  // namespace lattice
