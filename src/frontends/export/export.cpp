#include "frontends/export/export.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "frontends/common/outputs/atomic_file.hpp"
#include "frontends/common/outputs/run_outputs.hpp"
#include "frontends/common/process/command_name.hpp"
#include "frontends/common/process/failure_report.hpp"
#include "frontends/common/process/optional_part.hpp"
#include "frontends/common/process/stop_signals.hpp"
#include "frontends/export/animation.hpp"
#include "frontends/export/gif_animation.hpp"
#include "frontends/export/page_scale.hpp"
#include "frontends/export/png_page.hpp"
#include "frontends/export/progress_line.hpp"
#include "frontends/export/scene_capture.hpp"
#include "frontends/export/timeline.hpp"
#include "frontends/export/video_part.hpp"
#include "frontends/export/webp_animation.hpp"

namespace lattice {

namespace {

// The hardware decoders of H.264 that phones, browsers and players use take
// pictures up to 4096 x 2304 (level 5.1) and often no larger; scale 10 would
// be 3200 x 2400, 16 5120 x 3840 (level 6).
constexpr int kLargestVideoScale = 8;

// The build-up's last picture stays this long before the animation loops.
constexpr Ticks kBuildFinalHoldTicks = 3 * kTicksPerSecond;

// Which options apply to which format is the command line's to check; what
// is left here depends on a value.
std::string misfit(const ExportSettings& options, ExportFormat format) {
  const int scale = options.scale;
  if (format != ExportFormat::Mp4) return "";
  if (scale > 1 && scale % 2 != 0)
    return "--scale " + std::to_string(scale) +
           ": an .mp4 needs scale 1 or an even scale, so that every pixel fills whole colour samples";
  if (scale > kLargestVideoScale) {
    const ImageSize largest = scaledSize(kLargestVideoScale);
    return "--scale " + std::to_string(scale) + ": an .mp4 takes scale " + std::to_string(kLargestVideoScale) +
           " at most (" + std::to_string(largest.width) + "x" + std::to_string(largest.height) +
           "), the largest picture that hardware H.264 decoders take";
  }
  return "";
}

// One export in progress: the drawing, the progress line, and the encoder
// that the chosen kind of file needs (an MP4's from the video part, loaded
// before). Each write returns an error message, empty on success (or when a
// signal stopped it).
class Exporter {
 public:
  Exporter(const ExportSettings& options, const VideoPart* video, std::FILE* out, ProgressLine& progress)
      : options_(options), video_(video), out_(out), progress_(progress), scale_(options.scale) {}

  // The frame pages in turn over and over, at the starting pace.
  std::string writePlayback(ExportFormat format) {
    const SceneCapture capture = draw([](const Page&, std::uint64_t) { return true; });
    if (!capture.pages) return "";
    const Ticks frame = playbackFrameTicks(capture.framePasses);
    const std::unique_ptr<FrameEncoder> encoder = makeEncoder(format, frame);
    if (encoder->failed()) return encoder->error();
    Animation animation(*encoder);
    const Ticks frames = playbackCycles(format, frame * kFramePageCount) * kFramePageCount;
    Ticks start = 0;
    for (Ticks shown = 0; shown < frames && !stopped(); ++shown, start += frame) {
      if (progress_.due())
        progress_.show(label() + "writing frame " + std::to_string(shown + 1) + " of " + std::to_string(frames));
      const auto page = static_cast<std::size_t>(kFirstFramePage + shown % kFramePageCount);
      if (!animation.show((*capture.pages)[page], start)) return encoder->error();
    }
    if (stopped()) return "";
    if (!animation.finish(start)) return encoder->error();
    frames_ = encoder->framesWritten();
    return "";
  }

  // Page 0 after every K-th commit and at the end, at the pace of the
  // drawing, the last picture held.
  std::string writeBuild(ExportFormat format) {
    const auto every = static_cast<std::uint64_t>(options_.every);
    const std::unique_ptr<FrameEncoder> encoder = makeEncoder(format, options_.every * kPageCopyTicks);
    if (encoder->failed()) return encoder->error();
    Animation animation(*encoder);
    const SceneCapture capture = draw([&](const Page& visual, std::uint64_t commit) {
      return commit % every != 0 || animation.show(visual, ticksAtCommit(commit));
    });
    if (encoder->failed()) return encoder->error();
    if (!capture.pages) return "";
    const Ticks end = ticksAtCommit(capture.commits);
    if (capture.commits % every != 0 && !animation.show((*capture.pages)[kDisplayPage], end)) return encoder->error();
    if (!animation.finish(end + kBuildFinalHoldTicks)) return encoder->error();
    frames_ = encoder->framesWritten();
    return "";
  }

  std::string writePng() {
    const SceneCapture capture = draw([](const Page&, std::uint64_t) { return true; });
    if (!capture.pages) return "";
    std::string error;
    if (!writePagePng(out_, (*capture.pages)[static_cast<std::size_t>(options_.page)], scale_, kStandardPalette, error))
      return error;
    frames_ = 1;
    return "";
  }

  int frames() const { return frames_; }

 private:
  static Ticks ticksAtCommit(std::uint64_t commit) { return static_cast<Ticks>(commit) * kPageCopyTicks; }
  static bool stopped() { return StopSignals::received() != 0; }
  std::string label() const { return std::string(kCommandName) + ": " + printable(options_.path) + ": "; }

  // A video samples the timeline once every `videoFrameTicks`.
  std::unique_ptr<FrameEncoder> makeEncoder(ExportFormat format, Ticks videoFrameTicks) const {
    switch (format) {
      case ExportFormat::Webp:
        return std::make_unique<WebpAnimation>(out_, scale_, kStandardPalette);
      case ExportFormat::Mp4:
        return video_->makeMp4Video(out_, scale_, kStandardPalette, videoFrameTicks);
      case ExportFormat::Gif:
      case ExportFormat::Png:  // one page, written by writePng
        break;
    }
    return std::make_unique<GifAnimation>(out_, scale_, kStandardPalette);
  }

  // The cycles of the playback in the file: a looping animation holds as
  // many as it takes for their length to come out even in its delays (five
  // of 152 ms for a GIF's hundredths, one for WebP's milliseconds), so its
  // loop keeps the program's pace; a video lasts --seconds, to the nearest
  // whole cycle, so that a player that loops it loops smoothly.
  Ticks playbackCycles(ExportFormat format, Ticks cycle) const {
    switch (format) {
      case ExportFormat::Webp:
        return cyclesToComeOutEven(cycle, kTicksPerMillisecond);
      case ExportFormat::Mp4:
        return std::max<Ticks>(1, roundToUnits(std::llround(options_.seconds * kTicksPerSecond), cycle));
      case ExportFormat::Gif:
      case ExportFormat::Png:
        break;
    }
    return cyclesToComeOutEven(cycle, kTicksPerHundredth);
  }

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
  const VideoPart* video_;
  std::FILE* out_;
  ProgressLine& progress_;
  int scale_;
  int frames_ = 0;
};

}  // namespace

int runExport(const ExportSettings& options) {
  const std::string& target = options.path;
  const std::optional<ExportFormat> format = exportFormatOf(target);
  if (!format)
    return reportFailure(target + ": unknown export format (the file name must end in " + exportExtensions() + ")");
  if (const std::string why = misfit(options, *format); !why.empty()) return reportFailure(why);
  // Before the file is touched: without the part there is nothing to write.
  const VideoPart* video = nullptr;
  if (*format == ExportFormat::Mp4) {
    PartProblem problem;
    video = loadPart<VideoPart>(kVideoPartName, problem);
    if (!video) return reportFailure(partMissing("an .mp4", kVideoPartName, kVideoPackage, problem));
  }

  // Destroyed last: after the temporary file has gone, it ends the process
  // by the signal that stopped the export.
  StopSignals signals(StopSignals::Interrupts::EndTheProcess);
  ProgressLine progress;
  auto file = std::make_unique<AtomicFile>(target);
  if (!file->file()) return reportFailure(file->error());
  // The MP4 writer goes back into the file to finish it.
  if (*format == ExportFormat::Mp4 && file->isStream() && ftello(file->file()) < 0)
    return reportFailure(target +
                         ": an .mp4 file cannot be written to a pipe or FIFO (it is finished by going back into it)");

  Exporter exporter(options, video, file->file(), progress);
  std::string error;
  if (*format == ExportFormat::Png)
    error = exporter.writePng();
  else if (options.frames == ExportFrames::Build)
    error = exporter.writeBuild(*format);
  else
    error = exporter.writePlayback(*format);

  const std::optional<std::string> failure = commitRunOutputs([&]() -> std::string {
    if (!error.empty()) return target + ": cannot write file: " + error;
    return file->commit() ? "" : file->error();
  });
  if (!failure) {
    progress.end();
    return 2;  // the file is abandoned, and the signal ends the process
  }
  if (!failure->empty()) {
    progress.end();
    return reportFailure(*failure);
  }
  progress.finish(std::string(kCommandName) + ": wrote " + printable(target) + " (" +
                  std::to_string(exporter.frames()) + (exporter.frames() == 1 ? " picture)" : " frames)"));
  return 0;
}

}  // namespace lattice
