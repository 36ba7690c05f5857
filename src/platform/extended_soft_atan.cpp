// Arctangent of the software Extended, to within a hair of the correctly
// rounded result. Above 1 the argument is replaced by its reciprocal,
// atan x = pi/2 - atan(1/x); in [0, 1] it is split into the nearest multiple
// c of 1/16 and the rest, atan v = atan c + atan((v - c) / (1 + v c)), whose
// second argument is at most 1/32, so that fourteen terms of the series reach
// 2^-128. Everything is done in 128-bit floats and rounded once.

#include <array>

#include "platform/extended_soft.hpp"
#include "platform/wide_float.hpp"

namespace lattice {
namespace {

constexpr WideFloat wide(std::uint64_t high, std::uint64_t low, int exponent) {
  return {false, exponent, (static_cast<UInt128>(high) << 64) | low};
}

// atan(j/16) for j = 0 to 16, rounded to 128 bits.
constexpr std::array<WideFloat, 17> kAtanOfSixteenths = {
    WideFloat{},
    wide(0xFFAADDB967EF4E36ULL, 0xCB2792DC0E2E0D51ULL, -5),
    wide(0xFEADD4D5617B6E32ULL, 0xC897989F3E888EF8ULL, -4),
    wide(0xBDCBDA5E72D81134ULL, 0x7B0B4F881C9C7488ULL, -3),
    wide(0xFADBAFC96406EB15ULL, 0x6DC79EF5F7A217E6ULL, -3),
    wide(0x9B13B9B83F5E5E69ULL, 0xC5ABB498D27AF328ULL, -2),
    wide(0xB7B0CA0F26F78473ULL, 0x8AA32122DCFE4483ULL, -2),
    wide(0xD327761E611FE5B6ULL, 0x427C95E9001E7136ULL, -2),
    wide(0xED63382B0DDA7B45ULL, 0x6FE445ECBC3A8D03ULL, -2),
    wide(0x832BF4A6D9867E2AULL, 0x4B6A09CB61A515C1ULL, -1),
    wide(0x8F005D5EF7F59F9BULL, 0x5C835E1665C43748ULL, -1),
    wide(0x9A2F80E671BDDA20ULL, 0x4226F8E2204FF3BDULL, -1),
    wide(0xA4BC7D1934F70924ULL, 0x19A87F2A457DAC9FULL, -1),
    wide(0xAEAC4C38B4D8C080ULL, 0x14725E2F3E52070AULL, -1),
    wide(0xB8053E2BC2319E73ULL, 0xCB2DA55210A4443DULL, -1),
    wide(0xC0CE85B8AC526640ULL, 0x89DD62C46E92FA25ULL, -1),
    wide(0xC90FDAA22168C234ULL, 0xC4C6628B80DC1CD1ULL, -1),
};
constexpr WideFloat kHalfPi = wide(0xC90FDAA22168C234ULL, 0xC4C6628B80DC1CD1ULL, 0);

constexpr int kLastTerm = 13;  // u^27 / 27 is the last term that matters

// 1, 1/3, 1/5, ..., 1/27.
const std::array<WideFloat, kLastTerm + 1>& oddReciprocals() {
  static const std::array<WideFloat, kLastTerm + 1> reciprocals = [] {
    std::array<WideFloat, kLastTerm + 1> r{};
    for (unsigned k = 0; k <= kLastTerm; ++k) r[k] = WideFloat::whole(1) / WideFloat::whole(2 * k + 1);
    return r;
  }();
  return reciprocals;
}

// atan u = u * (1 - u^2/3 + u^4/5 - ...) for |u| <= 1/32.
WideFloat seriesAtan(const WideFloat& u) {
  const auto& reciprocals = oddReciprocals();
  const WideFloat square = u * u;
  WideFloat sum = reciprocals[kLastTerm];
  for (int k = kLastTerm - 1; k >= 0; --k) sum = reciprocals[static_cast<std::size_t>(k)] - square * sum;
  return u * sum;
}

// atan v for v in [0, 1].
WideFloat atanOfUnitInterval(const WideFloat& v) {
  // j = round(16 v), from floor(32 v); below 1/32 the series needs no split.
  if (v.significand == 0 || v.exponent < -5) return seriesAtan(v);
  const auto thirtySeconds = static_cast<unsigned>(v.significand >> (122 - v.exponent));
  const unsigned j = (thirtySeconds + 1) >> 1;
  if (j == 0) return seriesAtan(v);
  const WideFloat c = WideFloat::whole(j) * wide(0x8000000000000000ULL, 0, -4);  // j/16, exact
  const WideFloat u = (v - c) / (WideFloat::whole(1) + v * c);
  return kAtanOfSixteenths[j] + seriesAtan(u);
}

}  // namespace

SoftExtended atan(SoftExtended a) {
  if (a.significand() == 0) return a;
  const WideFloat magnitude = WideFloat::from(abs(a));
  const bool inverted = abs(a) > SoftExtended(1);
  WideFloat angle =
      inverted ? kHalfPi - atanOfUnitInterval(WideFloat::whole(1) / magnitude) : atanOfUnitInterval(magnitude);
  angle.negative = a.negative();
  return angle.rounded();
}

}  // namespace lattice
