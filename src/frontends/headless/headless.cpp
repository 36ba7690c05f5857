#include "frontends/headless/headless.hpp"

#include <cstdio>
#include <memory>

#include "app/program.hpp"
#include "frontends/common/atomic_file.hpp"
#include "frontends/common/failure_report.hpp"
#include "frontends/common/output_path.hpp"
#include "frontends/common/standard_output.hpp"
#include "frontends/common/stop_signals.hpp"
#include "frontends/headless/plot_trace.hpp"
#include "platform/program_end.hpp"
#include "scene/scene.hpp"

namespace lattice {

namespace {

// No pacing, no console: the standard streams never count as one here.
class HeadlessHost final : public Host {
 public:
  HeadlessHost(std::vector<ScriptedKey> keys, AtomicFile* dump, AtomicFile* trace)
      : feed_(std::move(keys)), dump_(dump), trace_(trace) {}

  void attach(Program& program) { program_ = &program; }

  void printLine(std::string_view) override {}
  void clear() override {}
  void collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) override {
    if (StopSignals::received() != 0) throw ProgramEnd{};
    feed_.collectKeys(buffer, pollNumber);
  }
  // The pages are read only when the drawing ends.
  bool watchesEveryStep() const override { return false; }
  bool playbackStarting() override {
    // Playback plots nothing: the trace is complete, and a run that plays
    // back until it is stopped has it whole by then.
    if (!finishTrace()) return false;
    if (!dump_) return true;
    for (int page = 0; page < kPageCount; ++page) {
      std::fwrite(program_->display().page(page).data(), 1, kPageBytes, dump_->file());
    }
    dumped_ = true;
    return false;
  }
  void writeStandardOutput(std::string_view text) override { writeToStandardOutput(text); }

  // Commits the trace, once; false when that failed.
  bool finishTrace() {
    if (trace_ && !traceFinished_) {
      program_->display().setObserver(nullptr);
      traceFinished_ = true;
      traceWritten_ = trace_->commit();
    }
    return !trace_ || traceWritten_;
  }

  bool dumped() const { return dumped_; }

 private:
  ScriptedKeyFeed feed_;
  AtomicFile* dump_;
  AtomicFile* trace_;
  Program* program_ = nullptr;
  bool dumped_ = false;
  bool traceFinished_ = false;
  bool traceWritten_ = false;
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
  auto program = std::make_unique<Program>(host, &DrawLattice);
  host.attach(*program);
  std::unique_ptr<PlotTrace> tracer;
  if (trace) {
    tracer = std::make_unique<PlotTrace>(*program, trace->file());
    program->display().setObserver(tracer.get());
  }
  const int status = program->run();
  if (StopSignals::received() != 0) return status;  // nothing is kept: the catcher ends the process

  // A run can end before playback: after a run-time error report.
  if (!host.finishTrace()) return reportFailure(trace->error());
  if (dump && host.dumped() && !dump->commit()) return reportFailure(dump->error());
  return status;
}

}  // namespace lattice
