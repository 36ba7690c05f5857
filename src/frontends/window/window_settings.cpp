/*
 * Parses a window id in one pass, its prefix choosing the base.
 */
#include "frontends/window/window_settings.hpp"

#include <charconv>
#include <cstdint>

namespace lattice {

std::optional<unsigned long> parseWindowId(std::string_view text) {
  int base = 10;
  // from_chars takes no 0x itself. A bare "0x" stays decimal, stops at the x and is refused below.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t id = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, id, base);
  if (text.empty() || ec != std::errc() || stop != end || id == 0) return std::nullopt;
  return id;
}

}  // namespace lattice
