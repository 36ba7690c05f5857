#include "frontends/common/hosts/scripted_host.hpp"

#include "frontends/common/outputs/standard_output.hpp"

namespace lattice {

void ScriptedHost::run(SceneEntry scene) {
  feed_.rewind();
  program_.reset();  // one program's pages at a time
  program_ = std::make_unique<Program>(*this, scene);
  program_->run();
}

void ScriptedHost::writeStandardOutput(std::string_view text) { writeToStandardOutput(text); }

}  // namespace lattice
