#pragma once
// Numbers as the command line takes them, one way for every option: decimal
// digits only. No sign, no spaces, no hexadecimal, no exponent, no "inf".

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace lattice {

// One or more digits, within the range of Number.
template <typename Number>
bool parseWholeNumber(std::string_view text, Number& value) {
  static_assert(std::is_integral_v<Number>);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Digits with at most one decimal point among them: 2, 0.5, .5 or 2.
inline bool isDecimalNumber(std::string_view text) {
  const std::size_t point = text.find('.');
  const bool digitsOnly = text.find_first_not_of("0123456789.") == std::string_view::npos;
  const bool onePoint = point == std::string_view::npos || text.find('.', point + 1) == std::string_view::npos;
  return digitsOnly && onePoint && text.find_first_of("0123456789") != std::string_view::npos;
}

// A decimal number and its value, the nearest double.
inline bool parseDecimalNumber(std::string_view text, double& value) {
  if (!isDecimalNumber(text)) return false;
  // strtod rather than from_chars, which not every C++ library this builds
  // with has for doubles; the program never changes the C locale, so the
  // point is '.'.
  const std::string digits(text);
  char* end = nullptr;
  value = std::strtod(digits.c_str(), &end);
  return end == digits.c_str() + digits.size() && std::isfinite(value);
}

}  // namespace lattice
