// What the user typed, shown in a message: never a control byte, never a
// byte of broken UTF-8, and an excerpt never longer than a glance.

#include "frontends/common/process/failure_report.hpp"
#include "fuzz/fuzz_input.hpp"

namespace {

// Valid UTF-8 without C0 or C1 controls or DEL.
bool printableUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F) return false;
      ++at;
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i)
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
    if (lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) return false;  // C1
    at += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lattice;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string shown = printable(text);
  LATTICE_FUZZ_CHECK(printableUtf8(shown));
  LATTICE_FUZZ_CHECK(shown.size() <= 4 * text.size());
  const std::string excerpt = quotedExcerpt(text);
  LATTICE_FUZZ_CHECK(printableUtf8(excerpt));
  LATTICE_FUZZ_CHECK(excerpt.size() <= 2 + 40 + std::string("... (").size() + 20 + std::string(" bytes)").size());
  return 0;
}
