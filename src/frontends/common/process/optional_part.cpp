// What the parts' loaders of every OS share: the message of a part missing.

#include "frontends/common/process/optional_part.hpp"

#include "frontends/common/process/program_version.hpp"

namespace lattice {

// Puts the reason between two shared pieces, the need and the advice to install. What the
// problem's detail holds depends on its kind: a loader's text or a version.
std::string partMissing(std::string_view need, std::string_view name, std::string_view package,
                        const PartProblem& problem) {
  const std::string needs = std::string(need) + " needs the " + std::string(name) + " part";
  const std::string install = "install the package " + std::string(package);
  switch (problem.kind) {
    case PartProblem::Kind::Absent:
      return needs + ": " + install;
    case PartProblem::Kind::Unloadable:
      // The "re" runs into the shared advice to give "reinstall the package ...", since the
      // module's file is there already.
      return needs + ", which cannot be loaded (" + problem.detail + "): re" + install;
    case PartProblem::Kind::OtherVersion:
      break;
  }
  return needs + " of version " + kProgramVersion + ", but " + problem.path + " is of version " + problem.detail +
         ": " + install + " of version " + kProgramVersion;
}

}  // namespace lattice
