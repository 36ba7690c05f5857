/*
 * Breaks a notice into lines no wider than the screen, then centres the block and each line with
 * cursor moves. Widths are counted in bytes.
 */
#include "frontends/terminal/notice_text.hpp"

#include <algorithm>

namespace lattice {

std::vector<std::string> fitNotice(std::string_view text, int columns) {
  std::vector<std::string> fitted;
  const auto width = static_cast<std::size_t>(std::max(columns, 1));
  // An empty text, or one ending in '\n', still yields an empty last line, as start may equal the
  // size.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (line.size() > width) {
      // The space may sit just past the width: "ab cd" at width 2 gives "ab" and "cd". A space at
      // 0 is no break, as it would leave an empty line.
      std::size_t cut = line.rfind(' ', width);
      const bool atSpace = cut != std::string_view::npos && cut > 0;
      if (!atSpace) cut = width;
      fitted.emplace_back(line.substr(0, cut));
      line.remove_prefix(atSpace ? cut + 1 : cut);
    }
    fitted.emplace_back(line);
  }
  return fitted;
}

void appendNotice(std::string_view text, int columns, int rows, std::string_view sgr, std::string& out) {
  std::vector<std::string> fitted = fitNotice(text, columns);
  if (rows <= 0 || columns <= 0) return;
  if (fitted.size() > static_cast<std::size_t>(rows)) fitted.resize(static_cast<std::size_t>(rows));
  // Two lines on 25 rows give top 11, so the first goes to row 12.
  const int top = (rows - static_cast<int>(fitted.size())) / 2;
  out += "\x1b[";
  out += sgr;
  out += 'm';
  for (std::size_t i = 0; i < fitted.size(); ++i) {
    const int left = (columns - static_cast<int>(fitted[i].size())) / 2;
    out += "\x1b[" + std::to_string(top + static_cast<int>(i) + 1) + ';' + std::to_string(left + 1) + 'H';
    out += fitted[i];
  }
}

}  // namespace lattice
