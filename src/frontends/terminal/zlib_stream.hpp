#pragma once
// A zlib stream (RFC 1950, 1951) of a picture's bytes, without the zlib
// library: one block of the fixed Huffman codes whose matches are only the
// repeats these pictures are made of, the pixel before (`unit` bytes back)
// and the row above (`stride` bytes back). A frame of a few lines on black
// shrinks to a few hundredths of its size.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace lattice {

std::string zlibStream(std::span<const std::uint8_t> bytes, std::size_t unit, std::size_t stride);

}  // namespace lattice
