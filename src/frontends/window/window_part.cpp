// The entry of the window part, the one symbol that window.so exports.

#include "frontends/window/window_part.hpp"

#include "frontends/common/outputs/standard_output.hpp"
#include "frontends/common/process/program_version.hpp"
#include "frontends/window/screensaver.hpp"
#include "frontends/window/window.hpp"

namespace lattice {

namespace {

// The status stays empty when runWindow gives none, so that the caller can tell this from an exit
// status; standard output is then not checked.
std::optional<int> runCheckedWindow(PaceSettings pace, Scaling scaling, std::string& noDisplayReason) {
  const std::optional<int> status = runWindow(pace, scaling, noDisplayReason);
  return status ? std::optional<int>(checkedStandardOutput(*status)) : std::nullopt;
}

int runCheckedScreensaver(PaceSettings pace, const ScreensaverSettings& settings) {
  return checkedStandardOutput(runScreensaver(pace, settings));
}

}  // namespace

}  // namespace lattice

// The initialisers follow the order of WindowPart's fields. extern "C" keeps the name unmangled
// and gives this const external linkage, which a namespace-scope const otherwise lacks.
extern "C" [[gnu::visibility("default")]] const lattice::WindowPart lattice_part_entry{
    {lattice::kProgramVersion}, &lattice::runCheckedWindow, &lattice::runCheckedScreensaver};
