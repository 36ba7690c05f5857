#pragma once
// The keyboard's type-ahead buffer: keys wait here in the order typed until a
// poll takes them. Like the PC BIOS's, it holds 15 keys; a key typed into a
// full buffer is lost.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace lattice {

// One buffer entry as the keyboard delivers it: a character code and a scan
// code. An extended key has character code 0; Ctrl+Break is the entry 0, 0.
struct KeyEntry {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;
  friend bool operator==(const KeyEntry&, const KeyEntry&) = default;
};

inline constexpr KeyEntry kCtrlBreakEntry{0, 0};

class TypeAheadBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  // Returns false when the buffer was full and the key was dropped.
  bool push(KeyEntry entry);
  std::optional<KeyEntry> pop();
  void clear() { head_ = count_ = 0; }
  std::size_t size() const { return count_; }

 private:
  std::array<KeyEntry, kCapacity> entries_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace lattice
