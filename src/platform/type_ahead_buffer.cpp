/*
 * Keeps the waiting keys in a ring: head_ is the oldest entry, and a push lands count_ places
 * after it, wrapping round.
 */
#include "platform/type_ahead_buffer.hpp"

namespace lattice {

bool TypeAheadBuffer::push(KeyEntry entry) {
  if (count_ == kCapacity) return false;
  entries_[(head_ + count_) % kCapacity] = entry;
  ++count_;
  return true;
}

std::optional<KeyEntry> TypeAheadBuffer::pop() {
  if (count_ == 0) return std::nullopt;
  const KeyEntry entry = entries_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return entry;
}

}  // namespace lattice
