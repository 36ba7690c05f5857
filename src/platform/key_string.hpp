#pragma once
// Key strings: what a poll of the keyboard returns. Empty when no key waits,
// one character for an ordinary key, code 0 and the scan code for an
// extended key. Fixed storage: polling never allocates.

#include <array>
#include <cstdint>
#include <string>

#include "platform/pc_keys.hpp"

namespace lattice {

class KeyString {
 public:
  constexpr KeyString() = default;
  // The one-character string of a code; a code outside 0 to 255 is an
  // argument error.
  static KeyString ofCode(int code);
  static constexpr KeyString extended(std::uint8_t scanCode) { return KeyString(2, 0, scanCode); }

  // The characters from position `start` (counted from 1) on, at most
  // `count` of them; empty when `start` lies beyond the end.
  KeyString substring(int start, int count) const;
  KeyString secondCharacter() const { return substring(2, 1); }

  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string text() const;

  friend bool operator==(const KeyString& a, const KeyString& b) {
    return a.size_ == b.size_ && (a.size_ < 1 || a.bytes_[0] == b.bytes_[0]) &&
           (a.size_ < 2 || a.bytes_[1] == b.bytes_[1]);
  }

 private:
  constexpr KeyString(int size, std::uint8_t first, std::uint8_t second)
      : size_(static_cast<std::uint8_t>(size)), bytes_{first, second} {}

  std::uint8_t size_ = 0;
  std::array<std::uint8_t, 2> bytes_{};
};

inline constexpr std::uint8_t kEnterCode = kPcEnter.character;
inline constexpr std::uint8_t kEscCode = kPcEsc.character;
inline constexpr std::uint8_t kLeftArrowScan = kPcLeft.plain;    // "K"
inline constexpr std::uint8_t kRightArrowScan = kPcRight.plain;  // "M"

}  // namespace lattice
