#include "platform/keyboard.hpp"

namespace lattice {

KeyString Keyboard::PollKey() {
  ++polls_;
  feed_.collectKeys(buffer_, polls_);
  while (const auto entry = buffer_.pop()) {
    if (*entry == kCtrlBreakEntry) continue;  // Ctrl+Break leaves this mark; it is no key
    if (entry->character == 0) return KeyString::extended(entry->scanCode);
    return KeyString::ofCode(entry->character);
  }
  return KeyString();
}

}  // namespace lattice
