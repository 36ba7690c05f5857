#pragma once
// The id of an X window as XScreenSaver and users write it: hexadecimal with
// 0x (as xwininfo prints it) or decimal.

#include <optional>
#include <string_view>

namespace lattice {

// Nothing for text that is not a whole id above 0 that fits in 32 bits (X
// ids have at most 29).
std::optional<unsigned long> parseWindowId(std::string_view text);

}  // namespace lattice
