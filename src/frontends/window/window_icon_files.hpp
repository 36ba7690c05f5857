#pragma once
// The PNG files of the desktop icons (packaging/icons), one a size, built
// into the program by cmake/EmbedIcons.cmake.

#include <span>

namespace lattice {

std::span<const std::span<const unsigned char>> windowIconPngs();

}  // namespace lattice
