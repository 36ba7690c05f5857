#include "frontends/headless/headless.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "frontends/common/hosts/scripted_host.hpp"
#include "frontends/common/outputs/atomic_file.hpp"
#include "frontends/common/outputs/output_path.hpp"
#include "frontends/common/outputs/run_outputs.hpp"
#include "frontends/common/process/failure_report.hpp"
#include "frontends/common/process/stop_signals.hpp"
#include "frontends/headless/plot_trace.hpp"
#include "platform/program_end.hpp"

namespace lattice {

namespace {

// The scripted host that dumps the pages when the drawing ends and traces
// the plots while it lasts.
class HeadlessHost final : public ScriptedHost {
 public:
  HeadlessHost(std::vector<ScriptedKey> keys, AtomicFile* dump, AtomicFile* trace)
      : ScriptedHost(std::move(keys)), dump_(dump), trace_(trace) {}

  void programStarting(DisplaySurface& display, TypeAheadBuffer&) override {
    if (!trace_) return;
    tracer_.emplace(program(), trace_->file());
    display.setObserver(&*tracer_);
  }
  // A signal ends the run at its next keyboard poll.
  void collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) override {
    if (StopSignals::received() != 0) throw ProgramEnd{};
    ScriptedHost::collectKeys(buffer, pollNumber);
    // Playback with no key left to come or to take: nothing but a signal
    // can end it, and nothing changes until then, so it waits for one
    // instead of spinning through frames that nobody sees.
    if (playingBack_ && !keysLeft() && buffer.size() == 0) {
      StopSignals::waitForOne();
      throw ProgramEnd{};
    }
  }
  bool playbackStarting() override {
    // Playback plots nothing, so the trace is complete: a run that plays
    // back until it is stopped has it whole by then. With a dump the trace
    // waits for the run's end, to be replaced together with the dump.
    if (!dump_) {
      playingBack_ = true;
      return finishTrace();
    }
    program().display().setObserver(nullptr);
    for (int page = 0; page < kPageCount; ++page) {
      const std::size_t written = std::fwrite(program().display().page(page).data(), 1, kPageBytes, dump_->file());
      if (written != kPageBytes) break;  // the commit says why
    }
    dumped_ = true;
    return false;
  }

  // Commits the trace, once; false when that failed.
  bool finishTrace() {
    if (trace_ && !traceFinished_) {
      program().display().setObserver(nullptr);
      traceFinished_ = true;
      traceWritten_ = trace_->commit();
    }
    return !trace_ || traceWritten_;
  }

  bool dumped() const { return dumped_; }

 private:
  AtomicFile* dump_;
  AtomicFile* trace_;
  std::optional<PlotTrace> tracer_;
  bool dumped_ = false;
  bool traceFinished_ = false;
  bool traceWritten_ = false;
  bool playingBack_ = false;
};

}  // namespace

int runHeadless(const HeadlessOptions& options) {
  if (options.dumpPagesPath && options.tracePlotsPath &&
      sameOutputFile(*options.dumpPagesPath, *options.tracePlotsPath))
    return reportFailure("--dump-pages and --trace-plots name the same file, " + *options.tracePlotsPath);
  // A signal ends the run at the next keyboard poll; the files are then
  // abandoned, and the catcher, destroyed last, ends the process by it.
  StopSignals signals(StopSignals::Interrupts::EndTheProcess);
  std::unique_ptr<AtomicFile> dump;
  std::unique_ptr<AtomicFile> trace;
  if (options.dumpPagesPath) {
    dump = std::make_unique<AtomicFile>(*options.dumpPagesPath);
    if (!dump->file()) return reportFailure(dump->error());
  }
  if (options.tracePlotsPath) {
    trace = std::make_unique<AtomicFile>(*options.tracePlotsPath);
    if (!trace->file()) return reportFailure(trace->error());
  }

  HeadlessHost host(options.keys, dump.get(), trace.get());
  host.run();
  const std::optional<std::string> failure = commitRunOutputs([&]() -> std::string {
    // A stream first: what it was sent cannot be taken back, and a file is
    // replaced only once the stream has had everything. A run can end
    // before playback, after a run-time error report, with nothing dumped.
    const bool streamFirst = dump && dump->isStream();
    const auto commitDump = [&] { return !dump || !host.dumped() || dump->commit(); };
    if (streamFirst && !commitDump()) return dump->error();
    if (!host.finishTrace()) return trace->error();
    if (!streamFirst && !commitDump()) return dump->error();
    return "";
  });
  // Stopped by a signal, nothing is kept: the catcher ends the process.
  return failure && !failure->empty() ? reportFailure(*failure) : 0;
}

}  // namespace lattice
