/*
 * Packs bytes into a zlib stream: a two-byte header, one deflate block with the fixed Huffman
 * codes, and an Adler-32 checksum. Instead of searching for repeats, zlibStream() tries two
 * distances at each position, `unit` and `stride`, and takes the longer match or else writes one
 * literal byte. Both go through BitWriter, which appends to the output string, so header, block
 * and checksum have to be written in that order.
 */
#include "frontends/terminal/zlib_stream.hpp"

#include <algorithm>
#include <array>

namespace lattice {

namespace {

constexpr std::size_t kShortestMatch = 3;
constexpr std::size_t kLongestMatch = 258;
constexpr std::size_t kFarthestMatch = 32768;

// Entry i belongs to symbol 257 + i, and its extra bits count up from the base: 19 with 2 extra
// bits covers 19 to 22. Length 258 has an entry of its own.
constexpr std::array<int, 29> kLengthBases = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBases = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtraBits = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Bytes fill from the lowest bit up, and used_ is below 8 between calls. From an empty byte,
// code(0x30, 8) sends 0, 0, 1, 1, 0, 0, 0, 0 and so stores 0x0C.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  // `count` bits of `value`, lowest first.
  void bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bit((value >> i) & 1);
  }
  // A Huffman code: its highest bit first.
  void code(std::uint32_t value, int length) {
    for (int i = length - 1; i >= 0; --i) bit((value >> i) & 1);
  }
  // Pads the last byte with zero bits; without this the checksum would not start on a byte
  // boundary.
  void finish() {
    if (used_ != 0) out_ += static_cast<char>(byte_);
    byte_ = used_ = 0;
  }

 private:
  void bit(std::uint32_t b) {
    byte_ |= b << used_;
    if (++used_ == 8) {
      out_ += static_cast<char>(byte_);
      byte_ = used_ = 0;
    }
  }
  std::string& out_;
  std::uint32_t byte_ = 0;
  int used_ = 0;
};

// The fixed literal/length code of a symbol, 0 to 287.
void literalLength(BitWriter& writer, int symbol) {
  if (symbol < 144)
    writer.code(static_cast<std::uint32_t>(0x30 + symbol), 8);
  else if (symbol < 256)
    writer.code(static_cast<std::uint32_t>(0x190 + symbol - 144), 9);
  else if (symbol < 280)
    writer.code(static_cast<std::uint32_t>(symbol - 256), 7);
  else
    writer.code(static_cast<std::uint32_t>(0xC0 + symbol - 280), 8);
}

// The index of the last base not above `value`.
template <std::size_t N>
std::size_t slot(const std::array<int, N>& bases, int value) {
  // `value` must not be below the first base, or the index would wrap; match() gets lengths from 3
  // and distances from 1.
  return static_cast<std::size_t>(std::upper_bound(bases.begin(), bases.end(), value) - bases.begin() - 1);
}

// Length 20 at distance 300 becomes symbol 269 (base 19) with 1 in 2 extra bits, then distance
// code 16 (base 257) with 43 in 7 extra bits.
void match(BitWriter& writer, int length, int distance) {
  const std::size_t l = slot(kLengthBases, length);
  literalLength(writer, 257 + static_cast<int>(l));
  writer.bits(static_cast<std::uint32_t>(length - kLengthBases[l]), kLengthExtraBits[l]);
  const std::size_t d = slot(kDistanceBases, distance);
  writer.code(static_cast<std::uint32_t>(d), 5);
  writer.bits(static_cast<std::uint32_t>(distance - kDistanceBases[d]), kDistanceExtraBits[d]);
}

std::size_t matchLength(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t distance) {
  // A source before the start of the data gives no match, so the first row has none at `stride`; a
  // distance of 0 or beyond the window gives none either.
  if (distance == 0 || distance > at || distance > kFarthestMatch) return 0;
  const std::size_t limit = std::min(kLongestMatch, bytes.size() - at);
  // The length may exceed the distance, as the decoder copies bytes it has just written: ten equal
  // 3-byte pixels are one pixel of literals and a match of 27 at distance 3.
  std::size_t length = 0;
  while (length < limit && bytes[at + length] == bytes[at + length - distance]) ++length;
  return length;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : bytes) {
    // Reducing at every byte keeps both sums below 65521, so each fits its 16-bit half of the
    // result. Empty input gives 1.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

}  // namespace

std::string zlibStream(std::span<const std::uint8_t> bytes, std::size_t unit, std::size_t stride) {
  std::string out = "\x78\x01";  // deflate, 32 KiB window, no dictionary
  BitWriter writer(out);
  writer.bits(1, 1);  // the last block
  writer.bits(1, 2);  // fixed Huffman codes
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t byPixel = matchLength(bytes, at, unit), byRow = matchLength(bytes, at, stride);
    const std::size_t length = std::max(byPixel, byRow);
    if (length >= kShortestMatch) {
      // The distance has to be the one that gave the longer length; on a tie either would do, and
      // the row is taken.
      match(writer, static_cast<int>(length), static_cast<int>(byRow >= byPixel ? stride : unit));
      at += length;
    } else {
      literalLength(writer, bytes[at++]);
    }
  }
  // Written for empty input too, where it is all that the block holds.
  literalLength(writer, 256);  // the end of the block
  writer.finish();
  const std::uint32_t check = adler32(bytes);
  // The checksum covers the bytes before compression and goes out highest byte first, unlike the
  // bits of the block.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(check >> shift & 0xFF);
  return out;
}

}  // namespace lattice
