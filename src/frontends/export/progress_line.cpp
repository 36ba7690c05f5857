#include "frontends/export/progress_line.hpp"

#include <unistd.h>

#include <cstdio>

namespace lattice {

namespace {
constexpr std::chrono::milliseconds kInterval{100};
}

ProgressLine::ProgressLine() : enabled_(isatty(STDERR_FILENO) == 1) {}

bool ProgressLine::due() {
  if (!enabled_) return false;
  const auto now = std::chrono::steady_clock::now();
  if (shown_ && now - last_ < kInterval) return false;
  last_ = now;
  return true;
}

void ProgressLine::show(const std::string& text) {
  if (!enabled_) return;
  // Back to the start of the line, the text, and the rest of the old text
  // erased.
  std::fprintf(stderr, "\r%s\033[K", text.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void ProgressLine::finish(const std::string& text) {
  if (!enabled_) return;
  show(text);
  end();
}

void ProgressLine::end() {
  if (!shown_) return;
  std::fputc('\n', stderr);
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace lattice
