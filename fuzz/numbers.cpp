// The numbers of the command line and the web page: whole numbers, decimal
// factors and window ids. What is taken is what the text says, within range.

#include <cmath>

#include "frontends/common/hosts/decimal_number.hpp"
#include "frontends/common/hosts/speed_factor.hpp"
#include "frontends/window/window_settings.hpp"
#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lattice;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::uint64_t whole = 0;
  if (parseWholeNumber(text, whole)) LATTICE_FUZZ_CHECK(std::to_string(whole).size() <= text.size());
  int small = 0;
  if (parseWholeNumber(text, small)) LATTICE_FUZZ_CHECK(small >= 0);
  double decimal = 0;
  if (parseDecimalNumber(text, decimal)) LATTICE_FUZZ_CHECK(std::isfinite(decimal) && decimal >= 0);
  if (const auto speed = parseSpeedFactor(text)) LATTICE_FUZZ_CHECK(isSpeedFactor(*speed));
  if (const auto id = parseWindowId(text)) LATTICE_FUZZ_CHECK(*id != 0 && *id <= 0xFFFFFFFFu);
  return 0;
}
