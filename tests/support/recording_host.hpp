#pragma once
// A host for tests: keys from a script, and a record of what the program
// asked of its surroundings. It watches every step, as a frontend that shows
// the visual page does.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/hosts/scripted_host.hpp"
#include "platform/program_end.hpp"

namespace lattice::testing {

class RecordingHost : public ScriptedHost {
 public:
  explicit RecordingHost(const std::string& keyScript = "") : ScriptedHost(parse(keyScript)) {}

  void printLine(std::string_view text) override { textScreen += std::string(text) + "\n"; }
  void clear() override { textScreen += "<clear>"; }
  void collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) override {
    polls = pollNumber;
    ScriptedHost::collectKeys(buffer, pollNumber);
  }
  bool watchesEveryStep() const override { return true; }
  void stepCommitted(std::uint64_t commitNumber) override { commits = commitNumber; }
  bool playbackStarting() override {
    ++playbackStarts;
    return continueIntoPlayback;
  }
  void frameShown(Single frameDelay) override {
    frameDelays.push_back(frameDelay.value());
    // A scripted run that never ends is a broken test, not a hang.
    if (frameDelays.size() > kMostFrames) {
      ADD_FAILURE() << "playback did not end within " << kMostFrames << " frames";
      throw ProgramEnd{};
    }
  }
  void waitPasses(double passes) override { waits.push_back(passes); }
  void writeStandardOutput(std::string_view text) override { standardOutput += text; }
  void programEnded() override { ++endings; }

  static constexpr std::size_t kMostFrames = 5000;

  bool continueIntoPlayback = true;
  std::string textScreen;
  std::string standardOutput;
  std::uint64_t polls = 0;
  std::uint64_t commits = 0;
  int playbackStarts = 0;
  int endings = 0;
  std::vector<float> frameDelays;
  std::vector<double> waits;

 private:
  static std::vector<ScriptedKey> parse(const std::string& script) {
    return script.empty() ? std::vector<ScriptedKey>{} : parseKeyScript(script).keys;
  }
};

}  // namespace lattice::testing
