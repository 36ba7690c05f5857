#include "frontends/export/scene_capture.hpp"

#include "frontends/common/hosts/scripted_host.hpp"
#include "platform/program_end.hpp"

namespace lattice {

namespace {

// The scripted host that shows every commit to the observer and keeps the
// pages when playback would begin.
class CaptureHost final : public ScriptedHost {
 public:
  CaptureHost(std::vector<ScriptedKey> keys, const CommitObserver& onCommit, SceneCapture& capture)
      : ScriptedHost(std::move(keys)), onCommit_(onCommit), capture_(capture) {}

  // The observer samples the visual page after every commit.
  bool watchesEveryStep() const override { return true; }
  void stepCommitted(std::uint64_t commitNumber) override {
    if (!onCommit_(program().display().page(kDisplayPage), commitNumber)) throw ProgramEnd{};
  }
  bool playbackStarting() override {
    auto pages = std::make_unique<std::array<Page, kPageCount>>();
    for (int page = 0; page < kPageCount; ++page)
      (*pages)[static_cast<std::size_t>(page)] = program().display().page(page);
    capture_.pages = std::move(pages);
    capture_.commits = program().commitsDone();
    capture_.framePasses = waitPassCount(program().frameDelay);
    return false;
  }

 private:
  const CommitObserver& onCommit_;
  SceneCapture& capture_;
};

}  // namespace

SceneCapture captureScene(std::vector<ScriptedKey> keys, const CommitObserver& onCommit) {
  SceneCapture capture;
  CaptureHost host(std::move(keys), onCommit, capture);
  host.run();
  return capture;
}

}  // namespace lattice
