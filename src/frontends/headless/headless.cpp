#include "frontends/headless/headless.hpp"

#include <cstdio>
#include <memory>

#include "app/program.hpp"
#include "frontends/common/atomic_file.hpp"
#include "frontends/common/command_name.hpp"
#include "frontends/common/standard_output.hpp"
#include "frontends/headless/plot_trace.hpp"
#include "scene/scene.hpp"

namespace lattice {

namespace {

// No pacing, no console: the standard streams never count as one here.
class HeadlessHost final : public Host {
 public:
  HeadlessHost(std::vector<ScriptedKey> keys, AtomicFile* dump) : feed_(std::move(keys)), dump_(dump) {}

  void attach(const Program& program) { program_ = &program; }

  void printLine(std::string_view) override {}
  void clear() override {}
  void collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) override {
    feed_.collectKeys(buffer, pollNumber);
  }
  bool playbackStarting() override {
    if (!dump_) return true;
    for (int page = 0; page < kPageCount; ++page) {
      std::fwrite(program_->display().page(page).data(), 1, kPageBytes, dump_->file());
    }
    dumped_ = true;
    return false;
  }
  void writeStandardOutput(std::string_view text) override { writeToStandardOutput(text); }

  bool dumped() const { return dumped_; }

 private:
  ScriptedKeyFeed feed_;
  AtomicFile* dump_;
  const Program* program_ = nullptr;
  bool dumped_ = false;
};

int fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kCommandName, message.c_str());
  return 2;
}

}  // namespace

int runHeadless(const HeadlessOptions& options) {
  std::unique_ptr<AtomicFile> dump;
  std::unique_ptr<AtomicFile> trace;
  if (options.dumpPagesPath) {
    dump = std::make_unique<AtomicFile>(*options.dumpPagesPath);
    if (!dump->file()) return fail(dump->error());
  }
  if (options.tracePlotsPath) {
    trace = std::make_unique<AtomicFile>(*options.tracePlotsPath);
    if (!trace->file()) return fail(trace->error());
  }

  HeadlessHost host(options.keys, dump.get());
  auto program = std::make_unique<Program>(host, &DrawLattice);
  host.attach(*program);
  std::unique_ptr<PlotTrace> tracer;
  if (trace) {
    tracer = std::make_unique<PlotTrace>(*program, trace->file());
    program->display().setObserver(tracer.get());
  }
  const int status = program->run();

  if (trace && !trace->commit()) return fail(trace->error());
  if (dump && host.dumped() && !dump->commit()) return fail(dump->error());
  return status;
}

}  // namespace lattice
