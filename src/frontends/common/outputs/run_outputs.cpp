#include "frontends/common/outputs/run_outputs.hpp"

#include "frontends/common/process/stop_signals.hpp"

namespace lattice {

std::optional<std::string> commitRunOutputs(const std::function<std::string()>& commit) {
  // A signal from here on either comes before the files are replaced, which
  // it then prevents, or lets the run complete.
  if (StopSignals::received() != 0) return std::nullopt;
  std::string error = commit();
  if (error.empty()) StopSignals::runComplete();
  return error;
}

}  // namespace lattice
