#include "frontends/common/process/failure_report.hpp"

#include <algorithm>
#include <cstdio>

#include "frontends/common/process/command_name.hpp"
#include "frontends/common/process/stop_signals.hpp"

namespace lattice {

namespace {

// The length of the valid UTF-8 sequence of a printable character at
// text[at], or 0 for a control character or a byte that starts none.
std::size_t printableLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(at);
  if (lead < 0x80) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  const std::size_t length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at + i) & 0x3F);
  }
  // Overlong forms, surrogates and what lies past Unicode are not UTF-8.
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kShortest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return code >= 0x80 && code <= 0x9F ? 0 : length;  // C1 controls, such as CSI
}

}  // namespace

std::string printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t length = printableLength(text, at)) {
      shown.append(text.substr(at, length));
      at += length;
      continue;
    }
    // Byte by byte: the continuation bytes of a C1 control start nothing
    // either, so they are escaped in turn.
    const auto byte = static_cast<unsigned char>(text[at++]);
    shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
  }
  return shown;
}

std::string quotedExcerpt(std::string_view text) {
  // Forty characters as shown, an escaped byte counting four.
  constexpr std::size_t kLongest = 40;
  std::string shown = printable(text.substr(0, kLongest + 1));
  if (text.size() <= kLongest && shown.size() <= kLongest) return "'" + shown + "'";
  std::size_t cut = std::min(text.size(), kLongest);
  for (;; --cut) {
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    shown = printable(text.substr(0, cut));
    if (shown.size() <= kLongest || cut == 0) break;
  }
  return "'" + shown + "'... (" + std::to_string(text.size()) + " bytes)";
}

int reportFailure(std::string_view message) {
  // A run that a signal ends says nothing of its own: the signal is its
  // report (an interrupted open(), a reader gone).
  if (StopSignals::endTheProcess()) return 2;
  std::fprintf(stderr, "%s: %s\n", kCommandName, printable(message).c_str());
  return 2;
}

}  // namespace lattice
