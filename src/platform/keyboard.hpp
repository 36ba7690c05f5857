#pragma once
// PollKey: one look at the keyboard that never waits. A frontend feeds the
// type-ahead buffer through KeyFeed, which is asked for keys just before every
// poll; the poll is the buffer's only reader.

#include <cstdint>

#include "platform/key_string.hpp"
#include "platform/type_ahead_buffer.hpp"

namespace lattice {

class KeyFeed {
 public:
  virtual ~KeyFeed() = default;
  // Called just before poll number `pollNumber` (counted from 1 over the
  // whole run) looks at the buffer: the moment to hand over typed keys.
  virtual void collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) = 0;
};

class Keyboard {
 public:
  explicit Keyboard(KeyFeed& feed) : feed_(feed) {}

  KeyString PollKey();

  TypeAheadBuffer& buffer() { return buffer_; }
  std::uint64_t pollCount() const { return polls_; }

 private:
  KeyFeed& feed_;
  TypeAheadBuffer buffer_;
  std::uint64_t polls_ = 0;
};

}  // namespace lattice
