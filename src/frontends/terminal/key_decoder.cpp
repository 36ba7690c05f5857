#include "frontends/terminal/key_decoder.hpp"

#include <array>

#include "platform/pc_keys.hpp"

namespace lattice {

namespace {

constexpr std::uint8_t kEsc = 0x1B;

// The terminal's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4 + Meta 8.
// Only the plain, Shift and Ctrl forms have a PC scan code of their own; the
// rest are no key the program could know.
std::optional<KeyEntry> withModifier(PcKey key, int modifier) {
  switch (modifier) {
    case 1:
      return KeyEntry{0, key.plain};
    case 2:
      return KeyEntry{0, key.shifted};
    case 5:
      return KeyEntry{0, key.control};
    default:
      return std::nullopt;
  }
}

// Numeric parameters "n" or "n;m" of a sequence; anything else (private
// markers, intermediates, more parameters) is none that a key sends.
struct Parameters {
  int count = 0;
  std::array<int, 2> values{1, 1};
};

std::optional<Parameters> parseParameters(const char* body, int length) {
  Parameters parameters;
  if (length == 0) return parameters;
  bool digitSeen = false;
  int value = 0;
  for (int i = 0; i <= length; ++i) {
    const char c = i < length ? body[i] : ';';  // the end closes the last parameter
    if (c >= '0' && c <= '9') {
      if (value > 999) return std::nullopt;
      value = value * 10 + (c - '0');
      digitSeen = true;
    } else if (c == ';') {
      if (!digitSeen || parameters.count == 2) return std::nullopt;
      parameters.values[static_cast<std::size_t>(parameters.count++)] = value;
      value = 0;
      digitSeen = false;
    } else {
      return std::nullopt;
    }
  }
  return parameters;
}

std::optional<PcKey> letterKey(std::uint8_t final) {
  switch (final) {
    case 'A':
      return kPcUp;
    case 'B':
      return kPcDown;
    case 'C':
      return kPcRight;
    case 'D':
      return kPcLeft;
    case 'H':
      return kPcHome;
    case 'F':
      return kPcEnd;
    case 'P':
      return pcFunctionKey(1);
    case 'Q':
      return pcFunctionKey(2);
    case 'R':
      return pcFunctionKey(3);
    case 'S':
      return pcFunctionKey(4);
    default:
      return std::nullopt;
  }
}

// ESC [ n ~ : the editing keys and F1 to F12 (vt220 and xterm numbering).
std::optional<PcKey> tildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return kPcHome;
    case 2:
      return kPcInsert;
    case 3:
      return kPcDelete;
    case 4:
    case 8:
      return kPcEnd;
    case 5:
      return kPcPageUp;
    case 6:
      return kPcPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return pcFunctionKey(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return pcFunctionKey(number - 11);
    case 23:
    case 24:
      return pcFunctionKey(number - 12);
    default:
      return std::nullopt;
  }
}

bool isPrintable(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

}  // namespace

std::optional<KeyEntry> TerminalKeyDecoder::feed(std::uint8_t byte) {
  for (;;) {
    switch (state_) {
      case State::Ground:
        return ground(byte);

      case State::Escape:
        if (byte == '[' || byte == 'O') {
          state_ = byte == '[' ? State::ControlSequence : State::SingleShift;
          bodyLength_ = 0;
          bodyOverflow_ = false;
          return std::nullopt;
        }
        if (byte == kEsc) return kPcEsc;  // the first ESC stood alone; the second may start a sequence
        state_ = State::Ground;
        if (byte >= 0x80) continue;  // keep step with a UTF-8 character
        return std::nullopt;         // Alt with a key: no key of the program's

      case State::ControlSequence:
      case State::SingleShift:
        if (state_ == State::ControlSequence && bodyLength_ == 0 && !bodyOverflow_ && byte == '[') {
          state_ = State::LinuxFunction;
          return std::nullopt;
        }
        if (byte >= 0x20 && byte <= 0x3F) {
          if (bodyLength_ < kMaxBody)
            body_[bodyLength_++] = static_cast<char>(byte);
          else
            bodyOverflow_ = true;
          return std::nullopt;
        }
        if (byte >= 0x40 && byte <= 0x7E) {
          const State introducer = state_;
          state_ = State::Ground;
          if (bodyOverflow_) return std::nullopt;
          return introducer == State::ControlSequence ? finishControlSequence(byte) : finishSingleShift(byte);
        }
        state_ = State::Ground;  // a control or non-ASCII byte breaks the sequence off
        continue;

      case State::LinuxFunction:
        state_ = State::Ground;
        if (byte >= 'A' && byte <= 'E') return withModifier(pcFunctionKey(byte - 'A' + 1), 1);
        if (isPrintable(byte)) return std::nullopt;
        continue;

      case State::MouseReport:
        if (--bytesToSkip_ == 0) state_ = State::Ground;
        return std::nullopt;

      case State::Utf8:
        if ((byte & 0xC0) == 0x80) {
          if (--bytesToSkip_ == 0) state_ = State::Ground;
          return std::nullopt;
        }
        state_ = State::Ground;  // a truncated character: drop it, decode this byte afresh
        continue;
    }
  }
}

std::optional<KeyEntry> TerminalKeyDecoder::ground(std::uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::Escape;
    return std::nullopt;
  }
  if (byte == '\r') return kPcEnter;
  if (byte == 0x00) return kPcNul;
  if (byte == 0x7F) return kPcBackspace;  // what terminals send for the Backspace key
  if (byte < 0x80) return KeyEntry{byte, 0};
  const int continuation = byte >= 0xC2 && byte <= 0xDF   ? 1
                           : byte >= 0xE0 && byte <= 0xEF ? 2
                           : byte >= 0xF0 && byte <= 0xF4 ? 3
                                                          : 0;
  if (continuation > 0) {
    state_ = State::Utf8;
    bytesToSkip_ = continuation;
  }
  return std::nullopt;
}

std::optional<KeyEntry> TerminalKeyDecoder::finishControlSequence(std::uint8_t final) {
  if (final == 'M' && bodyLength_ == 0) {  // an X10 mouse report: three raw bytes follow
    state_ = State::MouseReport;
    bytesToSkip_ = 3;
    return std::nullopt;
  }
  if (final == 'Z' && bodyLength_ == 0) return kPcShiftTab;
  const auto parameters = parseParameters(body_, bodyLength_);
  if (!parameters) return std::nullopt;
  if (final == '~') {
    if (parameters->count < 1) return std::nullopt;
    const auto key = tildeKey(parameters->values[0]);
    return key ? withModifier(*key, parameters->values[1]) : std::nullopt;
  }
  const auto key = letterKey(final);
  if (!key || parameters->values[0] != 1) return std::nullopt;
  return withModifier(*key, parameters->values[1]);
}

std::optional<KeyEntry> TerminalKeyDecoder::finishSingleShift(std::uint8_t final) {
  const auto parameters = parseParameters(body_, bodyLength_);
  if (!parameters || parameters->count > 1) return std::nullopt;
  const int modifier = parameters->values[0];
  if (final == 'M' || final == 'X' || (final >= 'j' && final <= 'y')) {
    // The keypad in application mode: Enter, '=' and the digits and signs.
    if (parameters->count != 0) return std::nullopt;
    if (final == 'M') return kPcEnter;
    return KeyEntry{static_cast<std::uint8_t>(final == 'X' ? '=' : final - 0x40), 0};
  }
  const auto key = letterKey(final);
  return key ? withModifier(*key, modifier) : std::nullopt;
}

std::optional<KeyEntry> TerminalKeyDecoder::flush() {
  const bool loneEsc = state_ == State::Escape;
  state_ = State::Ground;
  if (loneEsc) return kPcEsc;
  return std::nullopt;
}

}  // namespace lattice
