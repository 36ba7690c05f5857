#pragma once
// The host of a run that nobody watches: keys from a script, no text screen,
// no pacing, and the run-time error report on standard output, which never
// counts as a console (the report asks for no key). The headless run, the
// export's drawing, the benchmark and the tests build on it, each adding
// what it does with the pages.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "app/program.hpp"
#include "frontends/common/hosts/key_script.hpp"
#include "platform/host.hpp"
#include "scene/scene.hpp"

namespace lattice {

class ScriptedHost : public Host {
 public:
  explicit ScriptedHost(std::vector<ScriptedKey> keys = {}) : feed_(std::move(keys)) {}

  // Makes a program on this host and runs it from StartUp to its end, the
  // script from its first key. The program stays until the next run, for
  // program().
  void run(SceneEntry scene = DrawLattice);

  // The program of the run in progress, or of the last run.
  Program& program() { return *program_; }
  const Program& program() const { return *program_; }

  void printLine(std::string_view) override {}
  void clear() override {}
  void collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) override {
    feed_.collectKeys(buffer, pollNumber);
  }
  // True while the script has keys to come.
  bool keysLeft() const { return !feed_.finished(); }
  // Nothing looks at the visual page between two commits.
  bool watchesEveryStep() const override { return false; }
  void writeStandardOutput(std::string_view text) override;

 private:
  ScriptedKeyFeed feed_;
  std::unique_ptr<Program> program_;
};

}  // namespace lattice
