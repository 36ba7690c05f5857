/*
 * Makes and slices the key strings of at most two bytes, raising a run-time error for an argument
 * out of range.
 */
#include "platform/key_string.hpp"

#include "platform/run_time_error.hpp"

namespace lattice {

KeyString KeyString::ofCode(int code) {
  if (code < 0 || code > 255) raiseRunTimeError(RunTimeFault::IllegalFunctionCall);
  return KeyString(1, static_cast<std::uint8_t>(code), 0);
}

KeyString KeyString::substring(int start, int count) const {
  if (start < 1 || count < 0) raiseRunTimeError(RunTimeFault::IllegalFunctionCall);
  if (start > size_) return KeyString();
  const int available = size_ - start + 1;
  // Size 2, start 2 and count 5 leave 1 available, so one byte is taken.
  const int taken = count < available ? count : available;
  const auto at = static_cast<std::size_t>(start - 1);
  // Testing `taken` first keeps `at + 1` inside the two-byte array.
  return KeyString(taken, taken >= 1 ? bytes_[at] : 0, taken >= 2 ? bytes_[at + 1] : 0);
}

std::string KeyString::text() const {
  // The explicit length keeps an extended key's leading 0 byte from ending the text.
  return std::string(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::size_t>(size_));
}

}  // namespace lattice
