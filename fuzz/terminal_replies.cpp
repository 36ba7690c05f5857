// The terminal's answers among typed keys, cut into reads anywhere: the
// filter never gives more than it was given, holds no more than the
// longest answer, and what it believes of the text area is a real size.

#include "frontends/terminal/terminal_replies.hpp"

#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lattice;
  fuzz::FuzzInput input(data, size);
  ReplyFilter filter;
  std::string keys;
  std::size_t given = 0;
  while (!input.empty()) {
    // Each read: its length, then its bytes.
    const std::string_view read = input.bytes(input.byte() % 64 + 1);
    given += read.size();
    filter.feed(read, keys);
    LATTICE_FUZZ_CHECK(keys.size() <= given);
    if (input.byte() % 8 == 0) filter.flush(keys);
  }
  filter.flush(keys);
  LATTICE_FUZZ_CHECK(!filter.pending());
  LATTICE_FUZZ_CHECK(keys.size() <= given);
  if (const auto& area = filter.replies().textArea) LATTICE_FUZZ_CHECK(area->width > 0 && area->height > 0);
  return 0;
}
