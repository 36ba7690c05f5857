#pragma once
// Turns the bytes a terminal sends for typed keys into keyboard buffer
// entries, the way a PC keyboard would deliver the same keys: Enter, Esc,
// the cursor and function keys with their scan codes, printable characters
// and control codes.
//
// Esc and the start of an escape sequence share a byte, so a lone ESC stays
// pending until either more bytes arrive or the caller, after a short quiet
// spell (kLoneEscTimeout), calls flush(). Unknown and malformed sequences are
// dropped whole: none of their bytes ever comes out as a key. Non-ASCII
// characters (UTF-8) are dropped whole too; the program only ever acts on
// Enter, Esc and the arrows.

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/type_ahead_buffer.hpp"

namespace lattice {

class TerminalKeyDecoder {
 public:
  static constexpr std::chrono::milliseconds kLoneEscTimeout{50};

  // Takes one byte; returns the key it completes, if any.
  std::optional<KeyEntry> feed(std::uint8_t byte);
  // The input has gone quiet: a pending lone ESC is the Esc key, anything
  // else half-received is dropped.
  std::optional<KeyEntry> flush();
  // True while bytes of an unfinished key are held.
  bool pending() const { return state_ != State::Ground; }

 private:
  enum class State { Ground, Escape, ControlSequence, SingleShift, LinuxFunction, MouseReport, Utf8 };
  static constexpr int kMaxBody = 16;

  std::optional<KeyEntry> finishControlSequence(std::uint8_t final);
  std::optional<KeyEntry> finishSingleShift(std::uint8_t final);
  std::optional<KeyEntry> ground(std::uint8_t byte);

  State state_ = State::Ground;
  char body_[kMaxBody] = {};
  int bodyLength_ = 0;
  bool bodyOverflow_ = false;
  int bytesToSkip_ = 0;
};

}  // namespace lattice
