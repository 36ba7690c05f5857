#include "frontends/export/scene_capture.hpp"

#include "app/program.hpp"
#include "frontends/common/standard_output.hpp"
#include "platform/program_end.hpp"
#include "scene/scene.hpp"

namespace lattice {

namespace {

class CaptureHost final : public Host {
 public:
  CaptureHost(std::vector<ScriptedKey> keys, const CommitObserver& onCommit, SceneCapture& capture)
      : feed_(std::move(keys)), onCommit_(onCommit), capture_(capture) {}

  void attach(const Program& program) { program_ = &program; }

  void printLine(std::string_view) override {}
  void clear() override {}
  void collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) override {
    feed_.collectKeys(buffer, pollNumber);
  }
  void stepCommitted(std::uint64_t commitNumber) override {
    if (!onCommit_(program_->display().page(kDisplayPage), commitNumber)) throw ProgramEnd{};
  }
  bool playbackStarting() override {
    auto pages = std::make_unique<std::array<Page, kPageCount>>();
    for (int page = 0; page < kPageCount; ++page) (*pages)[static_cast<std::size_t>(page)] = program_->display().page(page);
    capture_.pages = std::move(pages);
    capture_.commits = program_->commitsDone();
    capture_.framePasses = waitPassCount(program_->frameDelay);
    return false;
  }
  void writeStandardOutput(std::string_view text) override { writeToStandardOutput(text); }

 private:
  ScriptedKeyFeed feed_;
  const CommitObserver& onCommit_;
  SceneCapture& capture_;
  const Program* program_ = nullptr;
};

}  // namespace

SceneCapture captureScene(std::vector<ScriptedKey> keys, const CommitObserver& onCommit) {
  SceneCapture capture;
  CaptureHost host(std::move(keys), onCommit, capture);
  auto program = std::make_unique<Program>(host, &DrawLattice);
  host.attach(*program);
  program->run();
  return capture;
}

}  // namespace lattice
