#pragma once
// The end of a run that writes files (the headless run's page dump and plot
// trace, the export's file), once its drawing is over. A signal that came
// before the files are replaced stops the run with the files as they were;
// once they are replaced, a signal ends the process with status 0
// (StopSignals::runComplete).

#include <functional>
#include <optional>
#include <string>

namespace lattice {

// Calls `commit`, which replaces the run's files in their order and returns
// why one could not be, or "" when all were; then a signal from then on lets
// the run complete. Returns nothing, having called nothing, when a signal
// has already come (the catcher then ends the process); else what `commit`
// returned.
std::optional<std::string> commitRunOutputs(const std::function<std::string()>& commit);

}  // namespace lattice
