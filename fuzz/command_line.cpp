// The command line: any words, up to a few dozen of them. A refusal is one
// line; what is taken is within the options' bounds.

#include "cli/options.hpp"
#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lattice;
  const std::vector<std::string> arguments =
      fuzz::wordsOf(std::string_view(reinterpret_cast<const char*>(data), size), 64);
  const ParsedOptions parsed = parseOptions(arguments);
  if (!parsed.error.empty()) {
    LATTICE_FUZZ_CHECK(parsed.error.find('\n') == std::string::npos);
    // The words are quoted short, however long they are.
    LATTICE_FUZZ_CHECK(parsed.error.size() < 400);
  } else {
    LATTICE_FUZZ_CHECK(parsed.options.pace.speed >= 0.01 && parsed.options.pace.speed <= 1000);
  }
  return 0;
}
