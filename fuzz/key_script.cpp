// Key scripts (--keys, and the web page's #keys=): a refusal is one short
// line; the keys taken are in poll order, each poll from 1.

#include "frontends/common/hosts/key_script.hpp"

#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lattice;
  const KeyScriptResult result = parseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!result.error.empty()) {
    LATTICE_FUZZ_CHECK(result.error.find('\n') == std::string::npos);
    LATTICE_FUZZ_CHECK(result.error.size() < 300);
    return 0;
  }
  for (std::size_t i = 0; i < result.keys.size(); ++i) {
    LATTICE_FUZZ_CHECK(result.keys[i].poll >= 1);
    if (i > 0) LATTICE_FUZZ_CHECK(result.keys[i - 1].poll <= result.keys[i].poll);
  }
  return 0;
}
