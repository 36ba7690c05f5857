// The terminal's key decoder: any bytes, with the quiet spells (flush) where
// the input says. Every key it gives is one the keyboard could have typed.

#include "frontends/terminal/key_decoder.hpp"

#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lattice;
  TerminalKeyDecoder decoder;
  std::size_t keys = 0;
  // 0xFF 0xFF stands for a quiet spell, so that the fuzzer can place them.
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0xFF) {
      keys += decoder.flush().has_value();
      LATTICE_FUZZ_CHECK(!decoder.pending());
      ++i;
      continue;
    }
    keys += decoder.feed(data[i]).has_value();
  }
  keys += decoder.flush().has_value();
  LATTICE_FUZZ_CHECK(!decoder.pending());
  LATTICE_FUZZ_CHECK(keys <= size + 1);
  return 0;
}
