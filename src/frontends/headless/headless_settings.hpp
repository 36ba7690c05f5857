#pragma once
// What the command line may know of the headless run: its key script and
// where its page dump and plot trace go.

#include <optional>
#include <string>
#include <vector>

#include "frontends/common/hosts/key_script.hpp"

namespace lattice {

struct HeadlessOptions {
  std::vector<ScriptedKey> keys;
  std::optional<std::string> dumpPagesPath;
  std::optional<std::string> tracePlotsPath;
};

}  // namespace lattice
