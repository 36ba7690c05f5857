#include "frontends/common/scripted_host.hpp"

#include "frontends/common/standard_output.hpp"

namespace lattice {

int ScriptedHost::run(SceneEntry scene) {
  feed_.rewind();
  program_.reset();  // one program's pages at a time
  program_ = std::make_unique<Program>(*this, scene);
  return program_->run();
}

void ScriptedHost::writeStandardOutput(std::string_view text) { writeToStandardOutput(text); }

}  // namespace lattice
