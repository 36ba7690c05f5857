#pragma once
// The PC keyboard's keys as the BIOS delivers them, the one table that the
// program's key tests, the key script, the window and the terminal all use.

#include <cstdint>

#include "platform/type_ahead_buffer.hpp"

namespace lattice {

// Keys with a character: the character code and the key's scan code.
inline constexpr KeyEntry kPcEnter{13, 0x1C};
inline constexpr KeyEntry kPcEsc{27, 0x01};
inline constexpr KeyEntry kPcBackspace{8, 0x0E};
inline constexpr KeyEntry kPcTab{9, 0x0F};
inline constexpr KeyEntry kPcSpace{' ', 0x39};
// Shift+Tab has no character; Ctrl+@ types a NUL with the scan code 3.
inline constexpr KeyEntry kPcShiftTab{0, 0x0F};
inline constexpr KeyEntry kPcNul{0, 0x03};

// The keys that have no character (extended codes: character 0 and the scan
// code) in their plain, Shift, Ctrl and Alt forms. Shift leaves the grey
// cursor keys as they are.
struct PcKey {
  std::uint8_t plain, shifted, control, alt;
};

inline constexpr PcKey kPcUp{0x48, 0x48, 0x8D, 0x98};
inline constexpr PcKey kPcDown{0x50, 0x50, 0x91, 0xA0};
inline constexpr PcKey kPcLeft{0x4B, 0x4B, 0x73, 0x9B};
inline constexpr PcKey kPcRight{0x4D, 0x4D, 0x74, 0x9D};
inline constexpr PcKey kPcHome{0x47, 0x47, 0x77, 0x97};
inline constexpr PcKey kPcEnd{0x4F, 0x4F, 0x75, 0x9F};
inline constexpr PcKey kPcPageUp{0x49, 0x49, 0x84, 0x99};
inline constexpr PcKey kPcPageDown{0x51, 0x51, 0x76, 0xA1};
inline constexpr PcKey kPcInsert{0x52, 0x52, 0x92, 0xA2};
inline constexpr PcKey kPcDelete{0x53, 0x53, 0x93, 0xA3};

// F1 to F12. F1 to F10 are consecutive in each form; F11 and F12 came later
// and sit elsewhere.
constexpr PcKey pcFunctionKey(int number) {
  if (number == 11) return {0x85, 0x87, 0x89, 0x8B};
  if (number == 12) return {0x86, 0x88, 0x8A, 0x8C};
  const auto offset = static_cast<std::uint8_t>(number - 1);
  return {static_cast<std::uint8_t>(0x3B + offset), static_cast<std::uint8_t>(0x54 + offset),
          static_cast<std::uint8_t>(0x5E + offset), static_cast<std::uint8_t>(0x68 + offset)};
}

}  // namespace lattice
