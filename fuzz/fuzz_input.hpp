#pragma once
// What the fuzz targets share: the fuzzer's bytes taken apart into the
// values a target needs, and a check that aborts, so that the fuzzer
// records the input, when a promise of the code is broken.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace lattice::fuzz {

// Reads the input front to back; past its end every value is 0 or empty.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t byte() { return bytes_.empty() ? 0 : static_cast<std::uint8_t>(take(1)[0]); }
  // Four bytes as a signed number: every int, the hostile ones included.
  int integer() {
    std::uint32_t value = 0;
    for (const char c : take(4)) value = value << 8 | static_cast<std::uint8_t>(c);
    return static_cast<int>(value);
  }
  std::string_view bytes(std::size_t count) { return take(count); }
  std::string_view rest() { return take(bytes_.size()); }
  bool empty() const { return bytes_.empty(); }

 private:
  std::string_view take(std::size_t count) {
    const std::string_view taken = bytes_.substr(0, count);
    bytes_.remove_prefix(taken.size());
    return taken;
  }
  std::string_view bytes_;
};

// The input cut at each NUL byte: the words of a command line.
inline std::vector<std::string> wordsOf(std::string_view text, std::size_t most) {
  std::vector<std::string> words;
  while (words.size() < most) {
    const std::size_t end = text.find('\0');
    words.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return words;
}

[[noreturn]] inline void broken(const char* promise, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, promise);
  std::abort();
}

}  // namespace lattice::fuzz

#define LATTICE_FUZZ_CHECK(condition) ((condition) ? (void)0 : ::lattice::fuzz::broken(#condition, __FILE__, __LINE__))
