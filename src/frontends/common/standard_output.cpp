/*
 * Hands the text to stdio by length and flushes before returning.
 */
#include "frontends/common/standard_output.hpp"

#include <cstdio>

namespace lattice {

void writeToStandardOutput(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace lattice
